#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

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
        cc->center = Vector3(0, 1, 0);
        return cc;
    }
    // Walks at velocity (m/s) under gravity for the given seconds, one move per frame.
    void Walk(CharacterController* cc, const Vector3& v, float seconds) {
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            cc->Move((v + Vector3(0, -2.0f, 0)) * kFrame);
            Step(1);
        }
    }
    GameObject* Ramp(float degrees) {
        GameObject* g = Box("Ramp", Vector3(0), Vector3(4, 0.2f, 8), false);
        g->transform().SetRotation(Quat::Euler(-degrees, 0, 0));
        // Its top face starts at z = 1 on the floor and rises along +z.
        const Vector3 lowEdge = g->transform().TransformPoint(Vector3(0, 0.1f, -4));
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
    GameObject* zone = Box("Zone", Vector3(0, 1, 2), Vector3(2), false);
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    CharacterController* cc = Player(Vector3(0, 0.05f, 0));
    Walk(cc, Vector3(0, 0, 1), 2.5f);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Player"), 1);
    // Triggers don't block the capsule.
    EXPECT_GT(cc->transform().Position().z, 2.0f);
    GameObject* crate = Box("Crate", cc->transform().Position() + Vector3(0, 3, 0), Vector3(0.5f), true);
    auto* crateLog = crate->AddComponent<ContactLog>();
    Walk(cc, Vector3(0), 1.0f);
    EXPECT_EQ(crateLog->Count("CollisionEnter:Player"), 1);
    EXPECT_GT(crate->transform().Position().y, 2.0f);  // resting on the player's head
}

}  // namespace
}  // namespace tarn::test
