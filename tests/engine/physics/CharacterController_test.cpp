/*
 * Drives a character capsule through small scenes and checks where it ends up, whether it is
 * grounded and what it reports hitting. Ground and obstacles are boxes, a mesh or child colliders;
 * the capsule then moves through Move, mostly by a helper that presses it down and runs a physics
 * step after each move. Tests that loop over a table share one world between rows, so they destroy
 * what they built before the next row starts; a leftover floor or wall would change its result.
 */
#include <functional>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

// Keeps the name of the object hit, one entry per callback with repeats, so a test can check how
// many hits a run of moves gave.
class HitLog : public Behaviour {
public:
    std::vector<std::string> hits;
    void OnControllerColliderHit(const ControllerColliderHit& h) override {
        hits.push_back(h.collider->gameObject().name);
    }
};

class CharacterControllerTest : public PhysicsTest {
protected:
    // A 2 m capsule standing with its feet at the object's origin.
    CharacterController* Player(const Vector3& feet) {
        GameObject* g = Make("Player");
        g->transform().SetPosition(feet);
        auto* cc = g->AddComponent<CharacterController>();
        // Raises the capsule by half its height, so the object's position is that of the feet and
        // can be compared directly with the top of the ground.
        cc->center = Vector3(0, 1, 0);
        return cc;
    }
    // Walks at velocity (m/s) under gravity for the given seconds, one move per frame.
    void Walk(CharacterController* cc, const Vector3& v, float seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            // The downward part is a constant 2 m/s that does not build up: a start 1 m up lands
            // after half a second. A downward part in v adds to it.
            cc->Move((v + Vector3(0, -2.0f, 0)) * kFrame);
            Step(1);
        }
    }
    GameObject* Ramp(float degrees) {
        GameObject* g = Box("Ramp", Vector3(0), Vector3(4, 0.2f, 8), false);
        g->transform().SetRotation(Quat::Euler(-degrees, 0, 0));
        // Its top face starts at z = 1 on the floor and rises along +z.
        const Vector3 lowEdge = g->transform().TransformPoint(Vector3(0, 0.1f, -4));
        // The edge was measured with the object at the origin, so subtracting it shifts the edge
        // to (0, 0, 1). Its 0.1 and 4 are half the box's thickness and length, which holds while
        // the object's scale is one.
        g->transform().SetPosition(Vector3(0, 0, 1) - lowEdge);
        return g;
    }
};

TEST_F(CharacterControllerTest, FallsToTheFloorAndIsGrounded) {
    Floor();
    CharacterController* cc = Player(Vector3(0, 1, 0));
    Walk(cc, Vector3(0), 1.0f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().Position().y, 0.0f, cc->skinWidth + 0.01f);
    EXPECT_TRUE(HasFlag(cc->Move(Vector3(0, -0.01f, 0)), CollisionFlags::Below));
}

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
    Floor();
    // The near face is at z = 2 - 0.5 = 1.5. Without the wall this walk would end near z = 2.
    Box("Wall", Vector3(0, 1, 2), Vector3(20, 2, 1), false);
    CharacterController* cc = Player(Vector3(0, 0.05f, 0));
    auto* log = cc->gameObject().AddComponent<HitLog>();
    Walk(cc, Vector3(1, 0, 1), 2.0f);
    const Vector3 p = cc->transform().Position();
    EXPECT_LE(p.z, 1.5f - cc->radius + 1e-3f);
    EXPECT_GT(p.z, 0.8f);
    EXPECT_GT(p.x, 1.8f);  // kept nearly all of its sideways speed
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_NE(std::find(log->hits.begin(), log->hits.end(), "Wall"), log->hits.end());
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToItsStepOffset) {
    struct Case {
        float height;
        bool climbs;
    } cases[] = {{0.1f, true}, {0.25f, true}, {0.4f, false}, {0.6f, false}};
    // The step's front is at z = 2 and a free walk of 3 m ends on its top, which runs to z = 4. A
    // blocked capsule stops with its centre about a radius short, near 1.5. The rows place the
    // step limit between 0.25 and 0.4 m.
    for (const Case& c : cases) {
        GameObject* floor = Floor();
        GameObject* step = Box("Step", Vector3(0, c.height * 0.5f, 3), Vector3(4, c.height, 2), false);
        CharacterController* cc = Player(Vector3(0, 0.05f, 0));
        Walk(cc, Vector3(0, 0, 1.5f), 2.0f);
        const Vector3 p = cc->transform().Position();
        if (c.climbs) {
            EXPECT_GT(p.z, 2.5f) << c.height;
            EXPECT_NEAR(p.y, c.height, cc->skinWidth + 0.02f) << c.height;
        } else {
            EXPECT_LT(p.z, 1.6f) << c.height;  // its rounded foot may overhang the edge a little
            EXPECT_LT(p.y, 0.1f) << c.height;
        }
        DestroyImmediate(&cc->gameObject());
        DestroyImmediate(step);
        DestroyImmediate(floor);
    }
}

TEST_F(CharacterControllerTest, WalksUpGentleSlopesAndStopsOnSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{20, true}, {40, true}, {55, false}, {70, false}};
    // A free walk covers 4.5 m, 3.5 of it past the ramp's low edge at z = 1. At 20 degrees that
    // run rises about 1.27 m, so the 0.5 asked for allows for lost speed.
    for (const Case& c : cases) {
        GameObject* floor = Floor();
        GameObject* ramp = Ramp(c.degrees);
        CharacterController* cc = Player(Vector3(0, 0.05f, 0));
        Walk(cc, Vector3(0, 0, 1.5f), 3.0f);
        const float y = cc->transform().Position().y;
        if (c.climbs)
            EXPECT_GT(y, 0.5f) << c.degrees;
        else
            EXPECT_LT(y, 0.35f) << c.degrees;  // no more than one step's worth
        DestroyImmediate(&cc->gameObject());
        DestroyImmediate(ramp);
        DestroyImmediate(floor);
    }
}

TEST_F(CharacterControllerTest, TeleportWhileDisabledIsHonoured) {
    Floor();
    CharacterController* cc = Player(Vector3(0, 0.05f, 0));
    Walk(cc, Vector3(0), 0.2f);
    cc->SetEnabled(false);
    // The object moves while its controller is off. Once enabled, the controller must start from
    // here; one that kept its former place would walk on from near the origin, and its velocity
    // must not include the 10 m jump.
    cc->transform().SetPosition(Vector3(10, 0.05f, 10));
    Step(1);
    cc->SetEnabled(true);
    Walk(cc, Vector3(1, 0, 0), 0.5f);
    EXPECT_NEAR(cc->transform().Position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(cc->transform().Position().x, 10.5f, 0.05f);
    EXPECT_NEAR(cc->velocity().x, 1.0f, 0.05f);
}

TEST_F(CharacterControllerTest, RaisesTriggersAndMeetsRigidbodies) {
    Floor();
    // Spans z = 1 to 3. The walk ends near z = 2.5, so the capsule spends many frames inside, yet
    // one enter is expected.
    GameObject* zone = Box("Zone", Vector3(0, 1, 2), Vector3(2), false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    CharacterController* cc = Player(Vector3(0, 0.05f, 0));
    Walk(cc, Vector3(0, 0, 1), 2.5f);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Player"), 1);
    // Triggers don't block the capsule.
    EXPECT_GT(cc->transform().Position().z, 2.0f);
    // The crate's underside is 2.75 m above the feet, so it drops 0.75 m to the head at 2 m and
    // rests with its centre near 2.25. Had it fallen through to the floor, the centre would be
    // near 0.25.
    GameObject* crate = Box("Crate", cc->transform().Position() + Vector3(0, 3, 0), Vector3(0.5f), true);
    auto* crateLog = crate->AddComponent<ContactLog>();
    Walk(cc, Vector3(0), 1.0f);
    EXPECT_EQ(crateLog->Count("CollisionEnter:Player"), 1);
    EXPECT_GT(crate->transform().Position().y, 2.0f);  // resting on the player's head
}

TEST_F(CharacterControllerTest, MovesWithItsCurrentSizeAtOnce) {
    // A bar 1.3 m up across the path and a wall to the left: what gets through depends on the size
    // set just before the move, with no physics step in between.
    struct Case {
        const char* what;
        float height, radius, centerY;
        Vector3 motion;
        float expectX, expectZ;
    } cases[] = {
        {"crouched under the bar", 1.0f, 0.45f, 0.5f, {0, 0, 2}, 0.0f, 2.0f},
        {"thinner along the wall", 1.4f, 0.2f, 0.7f, {-1, 0, 0}, -1.0f, 0.0f},
        {"taller, stopped by the bar", 2.0f, 0.5f, 1.0f, {0, 0, 2}, 0.0f, 1.4f - 0.5f - 0.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* floor = Floor();
        // Spans y = 1.3 to 1.8 with its near face at z = 1.4, so a capsule 1 m tall passes below
        // it and one of 1.4 m does not.
        GameObject* bar = Box("Bar", Vector3(0, 1.55f, 1.5f), Vector3(10, 0.5f, 0.2f), false);
        // Its face is at x = -1.4. A move of 1 m to the left takes a radius of 0.2 to -1.2, which
        // is clear; a radius of 0.45 would reach -1.45.
        GameObject* wall = Box("Wall", Vector3(-1.5f, 1, 0), Vector3(0.2f, 2, 10), false);
        CharacterController* cc = Player(Vector3(0, 0.05f, 0));
        // Settling at this size first makes a stale one show in each row. In the last, the old
        // radius would stop the capsule at 1.4 - 0.45 - 0.08 = 0.87 instead of 0.82, which is
        // outside the 0.03 allowed.
        cc->height = 1.4f;
        cc->radius = 0.45f;
        cc->center = Vector3(0, 0.7f, 0);
        Walk(cc, Vector3(0), 0.2f);
        cc->height = c.height;
        cc->radius = c.radius;
        cc->center = Vector3(0, c.centerY, 0);
        EXPECT_NEAR(cc->bounds().extents.y, c.height * 0.5f, 1e-3f);
        EXPECT_NEAR(cc->bounds().extents.x, c.radius, 1e-3f);
        cc->Move(c.motion);
        const Vector3 p = cc->transform().Position();
        EXPECT_NEAR(p.x, c.expectX, 0.03f);
        EXPECT_NEAR(p.z, c.expectZ, 0.03f);
        DestroyImmediate(&cc->gameObject());
        DestroyImmediate(wall);
        DestroyImmediate(bar);
        DestroyImmediate(floor);
    }
}

TEST_F(CharacterControllerTest, LandsOnThinFloorsHoweverTheirSizeIsGiven) {
    // A 0.1 m slab with its top at y = 0, made by the collider's size or by the object's scale; the
    // capsule starts on it or above it and moves down in the same frame.
    struct Case {
        // Walk adds its own 2 m/s, so the last row falls at 32 m/s. In a frame longer than about 3
        // ms that is further than the slab is thick, and a test of the end position alone would
        // miss it.
        float above, fallSpeed;
    } cases[] = {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.2f, 30.0f}};
    for (const bool scaled : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scaled ? "scaled " : "sized ") + std::to_string(c.above));
            GameObject* slab = Make("Slab");
            slab->transform().SetPosition(Vector3(0, -0.05f, 0));
            // Relies on a collider size of one: 1 x 0.1 gives the same 0.1 m thickness as the
            // sized slab, with the top at -0.05 + 0.05 = 0.
            if (scaled) slab->transform().SetLocalScale(Vector3(10, 0.1f, 10));
            auto* box = slab->AddComponent<BoxCollider>();
            if (!scaled) box->size = Vector3(10, 0.1f, 10);
            CharacterController* cc = Player(Vector3(0, c.above, 0));
            Walk(cc, Vector3(0.5f, -c.fallSpeed, 0), 1.0f);
            EXPECT_TRUE(cc->isGrounded());
            EXPECT_NEAR(cc->transform().Position().y, 0.0f, cc->skinWidth + 0.01f);
            DestroyImmediate(&cc->gameObject());
            DestroyImmediate(slab);
        }
}

TEST_F(CharacterControllerTest, PushesItselfOutOfWhatItWasPlacedIn) {
    // Ground with its top at y = 0 and a wall whose face is at x = 1.
    struct Ground {
        const char* what;
        std::function<GameObject*()> make;
    };
    const Ground grounds[] = {
        {"box", [this] { return Floor(); }},
        {"mesh",
         [this] {
             GameObject* g = Make("Floor");
             auto mesh = std::make_shared<PhysicsMesh>();
             // With this winding the edge cross products of both triangles point up. The sheet has
             // no volume, so a sunk capsule overlaps just a surface and must be brought back to
             // its upper side.
             mesh->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
             mesh->indices = {0, 2, 1, 0, 3, 2};
             g->AddComponent<MeshCollider>()->sharedMesh = mesh;
             return g;
         }},
        {"kinematic body of two boxes",
         [this] {
             GameObject* g = Make("Floor");
             // The parts meet at x = 0 with their tops at y = 0. A capsule sunk at x = 0.3 with a
             // radius of 0.5 overlaps both, and must still rise by the depth once.
             for (const float x : {-10.0f, 10.0f}) {
                 GameObject* part = Make("Part", &g->transform());
                 part->transform().SetPosition(Vector3(x, -0.5f, 0));
                 part->AddComponent<BoxCollider>()->size = Vector3(20, 1, 20);
             }
             g->AddComponent<Rigidbody>()->isKinematic = true;
             return g;
         }},
    };
    struct Case {
        const char* what;
        Vector3 feet, motion;
        Vector3 expect;  // feet afterwards, give or take the skin
    } cases[] = {
        {"sunk into the ground", {0.3f, -0.3f, 0}, {0, -0.05f, 0}, {0.3f, 0, 0}},
        {"sunk deep, moving sideways", {0.3f, -0.45f, 0}, {0.1f, -0.05f, 0}, {0.4f, 0, 0}},
        {"into a wall", {0.8f, 0.05f, 0}, {0, -0.05f, 0}, {0.5f, 0, 0}},
        {"into the wall and the ground", {0.7f, -0.2f, 0}, {0, -0.05f, 0}, {0.5f, 0, 0}},
    };
    for (const Ground& ground : grounds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ground.what) + ": " + c.what);
            GameObject* floor = ground.make();
            GameObject* wall = Box("Wall", Vector3(1.5f, 1, 0), Vector3(1, 2, 10), false);
            CharacterController* cc = Player(c.feet);
            // One Move, with no physics step before it, has to undo the overlap, apply the motion
            // and find the ground. Starting at x = 0.8 with a radius of 0.5, the capsule is 0.3 m
            // into the wall and must come back to 0.5; the sideways row must still gain its 0.1.
            cc->Move(c.motion);
            const Vector3 p = cc->transform().Position();
            EXPECT_NEAR(p.x, c.expect.x, 0.03f);
            EXPECT_NEAR(p.y, c.expect.y, cc->skinWidth + 0.02f);
            EXPECT_GE(p.y, -1e-3f);
            EXPECT_TRUE(cc->isGrounded());
            DestroyImmediate(&cc->gameObject());
            DestroyImmediate(wall);
            DestroyImmediate(floor);
        }
}

TEST_F(CharacterControllerTest, StaysGroundedWhileShiftingAFewMillimetresOnLevelGround) {
    // The head-following shuffle of a standing player: small sideways moves between presses down.
    for (const float skin : {0.001f, 0.08f}) {
        SCOPED_TRACE(skin);
        GameObject* floor = Floor();
        CharacterController* cc = Player(Vector3(0, 0.2f, 0));
        cc->skinWidth = skin;
        Walk(cc, Vector3(0), 0.5f);
        ASSERT_TRUE(cc->isGrounded());
        for (int i = 0; i < 30; ++i) {
            // Even frames go -1.5 mm and odd ones +2 mm in x. Nothing here presses down, yet the
            // ground must still be reported, whether the move is longer than the skin (1 mm) or
            // far shorter (80 mm).
            cc->Move(Vector3(i % 2 ? 0.002f : -0.0015f, 0, 0.001f));
            EXPECT_TRUE(cc->isGrounded()) << i;
            cc->Move(Vector3(0, -0.0012f, 0));
            EXPECT_TRUE(cc->isGrounded()) << i;
            Step(1);
        }
        EXPECT_NEAR(cc->transform().Position().y, 0.0f, skin + 0.01f);
        DestroyImmediate(&cc->gameObject());
        DestroyImmediate(floor);
    }
}

TEST_F(CharacterControllerTest, ShufflesOntoAShallowStepAndOffALedge) {
    // Sideways moves of a few millimetres with no fall in them, then a press down, frame after frame
    // (a head-following body): the ground under the capsule's new place decides.
    struct Case {
        const char* what;
        float stepHeight;  // the ground from x = 0.3 on, relative to the floor
        float expectY;
    } cases[] = {
        {"up a 5 cm step", 0.05f, 0.05f},
        {"level ground", 0.0f, 0.0f},
        {"off a 20 cm ledge", -0.2f, -0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* near = Box("Near", Vector3(-5, -0.5f, 0), Vector3(10.6f, 1, 4), false);
        GameObject* far = Box("Far", Vector3(5.3f, c.stepHeight - 0.5f, 0), Vector3(10, 1, 4), false);
        CharacterController* cc = Player(Vector3(0, 0.05f, 0));
        // A thin skin keeps the height tolerance at 2 cm, enough to tell the 5 cm step from level
        // ground.
        cc->skinWidth = 0.01f;
        Walk(cc, Vector3(0), 0.3f);
        ASSERT_TRUE(cc->isGrounded());
        // 150 moves of 6 mm make 0.9 m. The capsule's trailing side clears the ledge at x = 0.3 +
        // 0.5 = 0.8, which leaves about 16 presses of 2 cm, or 0.32 m, for the 20 cm drop.
        for (int i = 0; i < 150; ++i) {
            cc->Move(Vector3(0.006f, 0, 0));
            cc->Move(Vector3(0, -0.02f, 0));
            Step(1);
        }
        EXPECT_GT(cc->transform().Position().x, 0.85f);
        EXPECT_NEAR(cc->transform().Position().y, c.expectY, cc->skinWidth + 0.01f);
        EXPECT_TRUE(cc->isGrounded());
        DestroyImmediate(&cc->gameObject());
        DestroyImmediate(far);
        DestroyImmediate(near);
    }
}

TEST_F(CharacterControllerTest, StandingStillNoticesWhenTheGroundChanges) {
    // The capsule stands still on a slab whose top is at y = 0, its feet a little above it, pressing
    // down every frame; then something happens to the slab and nothing to the capsule: the next two
    // presses of 5 cm must see it.
    struct Case {
        const char* what;
        std::function<void(GameObject& slab, CharacterController& cc)> change;
        float drop;  // how far the two presses take the feet down
        bool grounded;
    } cases[] = {
        {"nothing", [](GameObject&, CharacterController&) {}, 0.0f, true},
        {"slab disabled",
         [](GameObject& s, CharacterController&) { s.GetComponent<BoxCollider>()->SetEnabled(false); }, 0.1f,
         false},
        {"slab deactivated", [](GameObject& s, CharacterController&) { s.SetActive(false); }, 0.1f, false},
        {"slab destroyed", [](GameObject& s, CharacterController&) { DestroyImmediate(&s); }, 0.1f, false},
        {"slab lowered",
         [](GameObject& s, CharacterController&) { s.transform().SetPosition(Vector3(0, -1, 0)); }, 0.1f,
         false},
        {"slab made thinner from the top, landed on again",
         [](GameObject& s, CharacterController&) {
             // The box now spans -0.05 to -0.03 in the slab's own space, so its top sinks from 0
             // to -0.08. The feet were standing about 0.02 up, inside the 0.08 skin; landing anew
             // stops them a full skin above the top, at about 0, hence a drop of 0.02 and not
             // 0.08.
             auto* box = s.GetComponent<BoxCollider>();
             box->size = Vector3(10, 0.02f, 10);
             box->center = Vector3(0, -0.04f, 0);
         },
         0.02f, true},
        {"collisions ignored",
         [](GameObject& s, CharacterController& cc) {
             Physics::IgnoreCollision(s.GetComponent<BoxCollider>(), &cc, true);
         },
         0.1f, false},
        {"slab turned into a trigger",
         [](GameObject& s, CharacterController&) { s.GetComponent<BoxCollider>()->isTrigger = true; }, 0.1f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* slab = Box("Slab", Vector3(0, -0.05f, 0), Vector3(10, 0.1f, 10), false);
        // Turns false once the object is destroyed, which one row does itself, so the cleanup
        // below does not destroy the slab twice.
        const Ref<GameObject> alive(slab);
        CharacterController* cc = Player(Vector3(0, 0.02f, 0));
        auto* log = cc->gameObject().AddComponent<HitLog>();
        Walk(cc, Vector3(0), 0.3f);
        ASSERT_TRUE(cc->isGrounded());
        // Drops are measured from here, since the skin lets the feet rest somewhat above the slab.
        const float standing = cc->transform().Position().y;
        log->hits.clear();
        for (int i = 0; i < 5; ++i) cc->Move(Vector3(0, -0.01f, 0));
        EXPECT_EQ(log->hits, std::vector<std::string>(5, "Slab"));  // every press touches the ground
        EXPECT_NEAR(cc->transform().Position().y, standing, 1e-4f);
        c.change(*slab, *cc);
        Step(1);
        // Most rows leave the capsule alone, so an answer remembered from the earlier presses
        // would still say grounded at the old height.
        cc->Move(Vector3(0, -0.05f, 0));
        cc->Move(Vector3(0, -0.05f, 0));
        EXPECT_EQ(cc->isGrounded(), c.grounded);
        EXPECT_NEAR(cc->transform().Position().y, standing - c.drop, 2e-3f);
        DestroyImmediate(&cc->gameObject());
        if (alive) DestroyImmediate(alive.Get());
    }
}

}  // namespace
}  // namespace tarn::test
