/*
 * Checks rays, sweeps, overlaps and closest points against scenes whose answers can be worked out
 * by hand, then against random clutter where different forms of one query must agree. The fixtures
 * build their scene in SetUp() and run one step, so colliders are registered before the test body
 * starts. Many tests then edit, move or destroy colliders and query again without a step, since a
 * query has to see the scene as it is at that moment. Misses are part of the expected results as
 * much as hits.
 */
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class QueriesTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger at 2 m, a solid on layer 2 ("Ignore Raycast") at 4 m, a
    // solid on layer 8 at 6 m.
    void SetUp() override {
        // The boxes are 1 m deep, so their near faces are at z = 1.5, 3.5 and 5.5; the expected
        // distances below count from these.
        Box("Trigger", Vector3(0, 0, 2), Vector3(1), false)->GetComponent<BoxCollider>()->isTrigger = true;
        Box("Hidden", Vector3(0, 0, 4), Vector3(1), false)->layer = 2;
        Box("Wall", Vector3(0, 0, 6), Vector3(1), false)->layer = 8;
        Steps(1);
    }
};

std::string Name(const RaycastHit& h) {
    // A default-constructed hit has no collider and reads "none", which lets a table of expected
    // names include misses.
    return h.collider ? h.collider->gameObject().name : "none";
}

TEST_F(QueriesTest, MasksAndTriggerFlagsDecideWhatEveryQueryHits) {
    // The first name is the nearest box that the mask and trigger setting let through. The global
    // flag counts only under UseGlobal; the Ignore and Collide rows that follow set it the other
    // way round to show that they override it.
    struct Case {
        int mask;
        QueryTriggerInteraction q;
        bool globalTriggers;
        const char* first;
    } cases[] = {
        {LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, "Trigger"},
        {LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, "Wall"},
        {LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, "Wall"},
        {LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, "Trigger"},
        {~0, QueryTriggerInteraction::Ignore, true, "Hidden"},
        {1 << 8, QueryTriggerInteraction::Collide, true, "Wall"},
        {1 << 3, QueryTriggerInteraction::Collide, true, "none"},
    };
    const Vector3 o(0, 0, -1), fwd(0, 0, 1);
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        const std::string label = std::to_string(c.mask) + "/" + std::to_string(static_cast<int>(c.q)) +
                                  (c.globalTriggers ? "/global" : "");
        RaycastHit hit;
        Physics::Raycast(o, fwd, hit, 100, c.mask, c.q);
        EXPECT_EQ(Name(hit), c.first) << "ray " << label;
        // Cleared before each query, so that a miss reads "none" and not the collider of the query
        // before.
        hit = {};
        Physics::SphereCast(o, 0.2f, fwd, hit, 100, c.mask, c.q);
        EXPECT_EQ(Name(hit), c.first) << "sphere " << label;
        hit = {};
        Physics::CapsuleCast(o - Vector3(0, 0.2f, 0), o + Vector3(0, 0.2f, 0), 0.1f, fwd, hit, 100, c.mask,
                             c.q);
        EXPECT_EQ(Name(hit), c.first) << "capsule " << label;
        hit = {};
        Physics::BoxCast(o, Vector3(0.1f), fwd, hit, Quaternion(1, 0, 0, 0), 100, c.mask, c.q);
        EXPECT_EQ(Name(hit), c.first) << "box " << label;
        hit = {};
        Physics::Linecast(o, Vector3(0, 0, 10), hit, c.mask, c.q);
        EXPECT_EQ(Name(hit), c.first) << "line " << label;
        const auto all = Physics::RaycastAll(o, fwd, 100, c.mask, c.q);
        // An empty list has no front element, so it is turned into "none" before the first hit is
        // read.
        EXPECT_EQ(all.empty() ? "none" : Name(all.front()), c.first) << "all " << label;
        std::string overlap = "none";
        for (const char* n : {"Trigger", "Hidden", "Wall"}) {
            // Probes the centre of each box. The sphere overlap serves as the reference with which
            // the box, capsule and check forms must agree.
            const Vector3 at = GameObject::Find(n)->transform().Position();
            const bool inMask = !Physics::OverlapSphere(at, 0.1f, c.mask, c.q).empty();
            EXPECT_EQ(inMask,
                      !Physics::OverlapBox(at, Vector3(0.1f), Quaternion(1, 0, 0, 0), c.mask, c.q).empty());
            EXPECT_EQ(inMask, Physics::CheckSphere(at, 0.1f, c.mask, c.q));
            EXPECT_EQ(inMask,
                      !Physics::OverlapCapsule(at, at + Vector3(0, 0.1f, 0), 0.1f, c.mask, c.q).empty());
            // The names are tried from near to far, so the first one found is also the one a ray
            // should meet first.
            if (inMask && overlap == "none") overlap = n;
        }
        EXPECT_EQ(overlap, c.first) << "overlap " << label;
    }
}

TEST_F(QueriesTest, HitsReportPointNormalDistanceAndStopAtMaxDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, 1), hit, 100,
                                 LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // From z = -1 to the wall's near face at 5.5. The trigger is ignored and the box between them
    // is on a layer outside the default mask.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // A reach of 6.4 ends 0.1 m short of the face, so the same ray must now miss.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, 1), 6.4f, LayerMask::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, -1), 0.5f, Vector3(0, 0, 1), hit, 100,
                                    LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // The sphere's front is 0.5 ahead of its centre, so the centre travels 6.5 - 0.5 = 6 m before
    // touching.
    EXPECT_NEAR(hit.distance, 6.0f, 0.02f);
}

TEST_F(QueriesTest, RaysFromInsideAndSweepsFromOverlapsSkipThatCollider) {
    RaycastHit hit;
    // Starts at the centre of the trigger, which must not be reported. The next box is on the
    // layer that default rays skip, so the wall comes first.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 2), Vector3(0, 0, 1), hit));
    EXPECT_EQ(Name(hit), "Wall");
    // The trigger ends at z = 2.5 and a 0.3 m sphere at 2.4 already overlaps it, so it is skipped.
    // With all layers in the mask the next box counts this time.
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 2.4f), 0.3f, Vector3(0, 0, 1), hit, 100, ~0));
    EXPECT_EQ(Name(hit), "Hidden");
    // A collider's own ray test too.
    auto* wall = GameObject::Find("Wall")->GetComponent<BoxCollider>();
    // From the wall's own centre its ray test finds nothing, while from z = 0 it meets the near
    // face at 5.5.
    EXPECT_FALSE(wall->Raycast(Ray(Vector3(0, 0, 6), Vector3(0, 0, 1)), hit, 10));
    ASSERT_TRUE(wall->Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), hit, 10));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(QueriesTest, ColliderGeometryFollowsScaleAndCenter) {
    GameObject* g = Make("Scaled");
    g->transform().SetPosition(Vector3(10, 0, 0));
    g->transform().SetLocalScale(Vector3(2));
    auto* sphere = g->AddComponent<SphereCollider>();
    // The scale of 2 applies to the centre offset and the radius alike: the offset of 1 becomes 2
    // and the default radius of 0.5 becomes 1, so the top is at y = 3.
    sphere->center = Vector3(0, 1, 0);
    Steps(1);
    EXPECT_NEAR(sphere->bounds().center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(sphere->bounds().extents.x, 1.0f, 1e-3f);
    EXPECT_NEAR(sphere->ClosestPoint(Vector3(10, 10, 0)).y, 3.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    // The world radius is now 2 around y = 2, which puts the top at 4.
    sphere->radius = 1.0f;
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
}

TEST_F(QueriesTest, NonFiniteRaysAndReachesHitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row spoils one input and leaves the others usable. The plain ray would hit a box, so a
    // miss can come only from the bad value.
    const struct {
        const char* what;
        Vector3 origin, direction;
        float distance;
    } cases[] = {
        {"NaN reach", {0, 0, -1}, {0, 0, 1}, nan},
        {"negative infinite reach", {0, 0, -1}, {0, 0, 1}, -inf},
        {"NaN origin", {nan, 0, -1}, {0, 0, 1}, 100},
        {"infinite origin", {0, 0, -inf}, {0, 0, 1}, 100},
        {"NaN direction", {0, 0, -1}, {0, nan, 1}, 100},
        {"infinite direction", {0, 0, -1}, {0, 0, inf}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The mask takes in all layers, so no box in the ray's path is left out for another
        // reason.
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance, ~0));
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.distance, ~0).empty());
        EXPECT_FALSE(Physics::SphereCast(c.origin, 0.2f, c.direction, hit, c.distance, ~0));
        EXPECT_TRUE(Physics::SphereCastAll(c.origin, 0.2f, c.direction, c.distance, ~0).empty());
    }
    // An unbounded reach is still a reach.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, 1), inf, ~0));
}

TEST_F(QueriesTest, EditsReachQueriesInTheSameFrame) {
    // A 1 m box at x = 20 (top at y = 0.5); each edit covers x = 21.5 or hides the box, and the very
    // next query must see it.
    struct Case {
        const char* what;
        bool hasBox, kinematic;
        // Runs after the step and right before the queries. No step follows it, so what it changes
        // must reach the queries without one.
        std::function<void(GameObject&)> edit;
        float probeX;
        bool hits;
    };
    // A 4 m box at x = 20 reaches from 18 to 22, and a 1 m box whose centre is moved by 1.5
    // reaches from 21 to 22. Both cover the probe at 21.5, which the unedited box (19.5 to 20.5)
    // does not.
    const Case cases[] = {
        {"added and sized", false, false,
         [](GameObject& g) { g.AddComponent<BoxCollider>()->size = Vector3(4, 1, 1); }, 21.5f, true},
        {"resized", true, false,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->size = Vector3(4, 1, 1); }, 21.5f, true},
        {"recentred", true, false,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->center = Vector3(1.5f, 0, 0); }, 21.5f, true},
        {"moved", true, false, [](GameObject& g) { g.transform().SetPosition(Vector3(21.5f, 0, 0)); }, 21.5f,
         true},
        {"scaled", true, false, [](GameObject& g) { g.transform().SetLocalScale(Vector3(4, 1, 1)); }, 21.5f,
         true},
        {"resized on a kinematic body", true, true,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->size = Vector3(4, 1, 1); }, 21.5f, true},
        {"turned into a trigger", true, false,
         [](GameObject& g) { g.GetComponent<BoxCollider>()->isTrigger = true; }, 20.0f, false},
        {"put on an unseen layer", true, false, [](GameObject& g) { g.layer = 2; }, 20.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = Make("Edited");
        g->transform().SetPosition(Vector3(20, 0, 0));
        // The first case starts with no collider at all; its edit adds one.
        if (c.hasBox) g->AddComponent<BoxCollider>();
        if (c.kinematic) g->AddComponent<Rigidbody>()->isKinematic = true;
        Steps(1);
        c.edit(*g);
        // The rays start well above the box. The overlap point at y = 0.4 is just under the top at
        // 0.5, inside the box if the edit was seen.
        const Vector3 above(c.probeX, 5, 0), at(c.probeX, 0.4f, 0);
        // Triggers are ignored, so a box turned into a trigger has to disappear from these
        // queries.
        const auto ignore = QueryTriggerInteraction::Ignore;
        const int mask = LayerMask::DefaultRaycastLayers;
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(above, Vector3(0, -1, 0), hit, 10, mask, ignore), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
        }
        EXPECT_EQ(Physics::SphereCast(above, 0.05f, Vector3(0, -1, 0), hit, 10, mask, ignore), c.hits);
        EXPECT_EQ(!Physics::OverlapSphere(at, 0.05f, mask, ignore).empty(), c.hits);
        // The collider's own test must see the edit as well. It is asked only where a hit is
        // expected.
        if (auto* box = g->GetComponent<BoxCollider>(); box && c.hits) {
            EXPECT_TRUE(box->Raycast(Ray(above, Vector3(0, -1, 0)), hit, 10));
        }
        // Each case reuses x = 20, so a box left behind would answer for the next one.
        DestroyImmediate(g);
    }
}

TEST_F(QueriesTest, EditsReachQueriesWhateverTheColliderWentThroughBefore) {
    // A collider at x = 20 (a 1 m box unless the case builds another), stepped once, then put
    // through something (re-registered, copied, handed odd values, swapped) and edited; each probe
    // looks straight down at x and must meet the top the last edit gave, or nothing.
    const float miss = std::numeric_limits<float>::quiet_NaN();
    // A short ray through empty space whose result is ignored. It puts a query between two edits,
    // so that the first is taken in before the second is made.
    auto sync = [] { Physics::Raycast(Vector3(0, 50, 90), Vector3(0, -1, 0), 1); };
    auto box = [](GameObject& g) { return g.GetComponent<BoxCollider>(); };
    // A trigger and back, re-registered each time.
    auto retrigger = [&](GameObject& g) {
        // Each change is followed by a query, so the collider is taken through both states and
        // does not simply end where it began.
        box(g)->isTrigger = true;
        sync();
        box(g)->isTrigger = false;
        sync();
    };
    struct Probe {
        float x, top;
    };
    struct Case {
        const char* what;
        // Both run on the object at x = 20: build before the step, edit after it. A null build
        // means a plain 1 m box.
        std::function<void(GameObject&)> build, edit;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"a trigger and back, then resized",
         nullptr,
         [&](GameObject& g) {
             retrigger(g);
             // A 3 m tall box centred at y = 0 has its top at 1.5; the cases that resize to this
             // height share that number.
             box(g)->size = Vector3(1, 3, 1);
         },
         {{20, 1.5f}}},
        {"a trigger and back, then on an unseen layer",
         nullptr,
         [&](GameObject& g) {
             retrigger(g);
             // Puts the box on a layer outside the default mask, so the probe has to miss even
             // after the trigger round trip.
             g.layer = 2;
         },
         {{20, miss}}},
        {"resized while disabled, enabled, resized again",
         nullptr,
         [&](GameObject& g) {
             box(g)->SetEnabled(false);
             // Changed while the collider is out of the scene, so enabling it must bring in the
             // new size, and the later resize must still be noticed.
             box(g)->size = Vector3(1, 2, 1);
             box(g)->SetEnabled(true);
             sync();
             box(g)->size = Vector3(1, 3, 1);
         },
         {{20, 1.5f}}},
        {"reparented, then resized",
         nullptr,
         [&](GameObject& g) {
             // The box keeps its world position at x = 20 under the new parent, so only the later
             // resize should change what the probe finds.
             g.transform().SetParent(&Make("Parent")->transform(), true);
             sync();
             box(g)->size = Vector3(1, 3, 1);
         },
         {{20, 1.5f}}},
        {"copied, and the copy resized at once",
         nullptr,
         [&](GameObject& g) {
             GameObject* copy = Instantiate(g, Vector3(25, 0, 0), Quaternion(1, 0, 0, 0));
             // Edits the copy before any query has seen it. The copy's top ends at 1 + 1.5 = 2.5,
             // while the original must still read 0.5, so the two may not share a shape.
             box(*copy)->size = Vector3(1, 3, 1);
             sync();
             box(*copy)->center = Vector3(0, 1, 0);
         },
         {{20, 0.5f}, {25, 2.5f}}},
        {"a centre of -0, then resized",
         nullptr,
         [&](GameObject& g) {
             // -0 equals 0 when compared as numbers but has different bits, so a comparison by
             // value and one by bytes disagree here. The resize that follows must get through
             // either way.
             box(g)->center = Vector3(-0.0f, 0, -0.0f);
             sync();
             box(g)->size = Vector3(1, 3, 1);
         },
         {{20, 1.5f}}},
        {"reparented, its parent moved, queried, moved again",
         nullptr,
         [&](GameObject& g) {
             Transform& parent = Make("Parent")->transform();
             g.transform().SetParent(&parent, true);
             sync();
             // The box itself is not touched; it moves because its parent does. Two moves with a
             // query between them take it to 22 and then 24, and both earlier places must be
             // empty.
             parent.SetPosition(Vector3(2, 0, 0));
             sync();
             parent.SetPosition(Vector3(4, 0, 0));
         },
         {{24, 0.5f}, {20, miss}, {22, miss}}},
        {"a trigger and back, then moved",
         nullptr,
         [&](GameObject& g) {
             retrigger(g);
             // The old place is probed too, since a stale copy left at x = 20 would otherwise go
             // unnoticed.
             g.transform().SetPosition(Vector3(23, 0, 0));
         },
         {{23, 0.5f}, {20, miss}}},
        {"moved while disabled, enabled, moved again",
         nullptr,
         [&](GameObject& g) {
             box(g)->SetEnabled(false);
             // Moved while disabled, so x = 22 is where it comes back. The second move must clear
             // that place as well.
             g.transform().SetPosition(Vector3(22, 0, 0));
             box(g)->SetEnabled(true);
             sync();
             g.transform().SetPosition(Vector3(24, 0, 0));
         },
         {{24, 0.5f}, {22, miss}}},
        {"copied, and the copy moved",
         nullptr,
         [&](GameObject& g) {
             GameObject* copy = Instantiate(g, Vector3(25, 0, 0), Quaternion(1, 0, 0, 0));
             sync();
             // The copy leaves 25 for 27, and the original at 20 must neither follow it nor
             // vanish.
             copy->transform().SetPosition(Vector3(27, 0, 0));
         },
         {{20, 0.5f}, {25, miss}, {27, 0.5f}}},
        {"a body's part moved, then the body teleported",
         [&](GameObject& g) {
             // The body has no collider of its own; its child carries the box. The probe at the
             // body's new place, x = 21, therefore has to miss.
             g.AddComponent<Rigidbody>()->isKinematic = true;
             GameObject* part = Make("Part");
             part->transform().SetParent(&g.transform(), false);
             part->AddComponent<BoxCollider>();
         },
         [](GameObject& g) {
             g.transform().GetChild(0)->SetLocalPosition(Vector3(3, 0, 0));
             // The part sits 3 m from a body that is now at 21, so the box is at 24. Finding it at
             // 23 would mean that the part moved but the body did not.
             g.GetComponent<Rigidbody>()->SetPosition(Vector3(21, 0, 0));
         },
         {{24, 0.5f}, {21, miss}, {23, miss}}},
        {"a NaN radius, then a real one",
         [](GameObject& g) { g.AddComponent<SphereCollider>(); },
         [&](GameObject& g) {
             // NaN is not equal to anything, itself included, so a check for changed values
             // behaves oddly around it. The real radius set afterwards must still take effect.
             g.GetComponent<SphereCollider>()->radius = std::numeric_limits<float>::quiet_NaN();
             sync();
             g.GetComponent<SphereCollider>()->radius = 1.5f;
         },
         {{20, 1.5f}}},
        {"a capsule laid along x",
         [](GameObject& g) { g.AddComponent<CapsuleCollider>()->height = 4; },
         [](GameObject& g) { g.GetComponent<CapsuleCollider>()->direction = 0; },
         {{20, 0.5f}, {21.2f, 0.5f}}},
        {"a character capsule raised",
         [](GameObject& g) { g.AddComponent<CharacterController>(); },
         [](GameObject& g) { g.GetComponent<CharacterController>()->center = Vector3(0, 1, 0); },
         {{20, 2.0f}}},
        {"a mesh swapped for a taller one",
         [](GameObject& g) { g.AddComponent<MeshCollider>()->sharedMesh = CubeMesh(); },
         [](GameObject& g) {
             auto tall = CubeMesh();
             // The cube's corners at y = 0.5 go to 1.5. A separate mesh is built, so the change
             // the collider sees is a new pointer and not edited vertices.
             for (Vector3& v : tall->vertices) v.y *= 3;
             g.GetComponent<MeshCollider>()->sharedMesh = tall;
         },
         {{20, 1.5f}}},
    };
    // Lists the objects without a parent. Destroying one takes its children along, so a list
    // holding children too would contain pointers to objects already gone.
    auto roots = [] {
        std::set<GameObject*> out;
        for (Transform* t : FindObjectsOfType<Transform>())
            if (!t->Parent()) out.insert(&t->gameObject());
        return out;
    };
    // Taken before the first case, so the clean-up can tell the fixture's own objects from the
    // parents and copies the cases create.
    const std::set<GameObject*> fixture = roots();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = Make("Edited");
        g->transform().SetPosition(Vector3(20, 0, 0));
        // Calling an empty std::function throws, so a null build is caught here and replaced by
        // the plain box.
        if (c.build)
            c.build(*g);
        else
            g->AddComponent<BoxCollider>();
        Steps(1);
        c.edit(*g);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(p.x);
            RaycastHit hit;
            const bool hits =
                Physics::Raycast(Vector3(p.x, 5, 0), Vector3(0, -1, 0), hit, 10,
                                 LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
            // Checks hits and misses alike. The height is compared only after a hit, as a miss has
            // none.
            EXPECT_EQ(hits, !std::isnan(p.top));
            if (hits) {
                EXPECT_NEAR(hit.point.y, p.top, 1e-3f);
            }
        }
        // An edit may have made a parent or a copy that the test has no pointer to, so everything
        // that was not there before is removed.
        for (GameObject* o : roots())
            if (!fixture.count(o)) DestroyImmediate(o);
    }
}

TEST_F(QueriesTest, MovesReachQueriesWhileBodiesFallAndEarlierCollidersGo) {
    // Colliders registered before a falling body go away; the body's colliders then move with the
    // simulator every step, and a static box after them moves by code a different number of times
    // between queries. Every query must find the box where it is.
    std::vector<GameObject*> early;
    // Created first, so that they are registered ahead of the falling bodies, and destroyed later
    // to leave gaps in front of them.
    for (int i = 0; i < 3; ++i)
        early.push_back(Box("Early", Vector3(40 + 2.0f * i, 0, 0), Vector3(1), false));
    // Started 50 m up, they keep moving through all nine steps without coming near the rays.
    for (int i = 0; i < 2; ++i) Box("Falling", Vector3(60 + 2.0f * i, 50, 0), Vector3(1), true);
    GameObject* moved = Box("Moved", Vector3(20, 0, 0), Vector3(1), false);
    Steps(1);
    for (GameObject* g : early) DestroyImmediate(g);
    float x = 20;
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE(round);
        Steps(1);
        // Moves 1, 2, 3, 0, 1, 2, 3 and 0 times in the eight rounds, 2 m each, ending at x = 44.
        // The rounds without a move check that the box is still found where it was.
        for (int k = 0; k < round % 4; ++k) moved->transform().SetPosition(Vector3(x += 2, 0, 0));
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 5, 0), Vector3(0, -1, 0), hit, 10));
        EXPECT_EQ(hit.collider->gameObject().name, "Moved");
    }
}

namespace {
// Moves the marker when its body lands: game code that runs inside the step, after the simulator
// has moved the bodies.
class MoveOnLanding : public Behaviour {
public:
    Transform* marker = nullptr;
    Vector3 to{0.0f};
    // Sets a fixed place instead of adding an offset, so a second landing leaves the marker where
    // it is.
    void OnCollisionEnter(const Collision&) override { marker->SetPosition(to); }
};
}  // namespace

TEST_F(QueriesTest, MovesMadeByContactCallbacksReachTheNextQuery) {
    Floor();
    GameObject* marker = Box("Marker", Vector3(30, 0, 0), Vector3(1), false);
    GameObject* dropped = Box("Dropped", Vector3(0, 1, 0), Vector3(1), true);
    auto* mover = dropped->AddComponent<MoveOnLanding>();
    mover->marker = &marker->transform();
    mover->to = Vector3(34, 0, 0);
    RaycastHit hit;
    // The box's underside starts 0.5 m above the floor. The loop ends as soon as the marker has
    // moved, or after 100 steps (2 s) if it does not. Comparing floats exactly works because 34 is
    // assigned and not computed.
    for (int i = 0; i < 100 && marker->transform().Position().x != 34; ++i) Steps(1);
    ASSERT_EQ(marker->transform().Position().x, 34);
    // No step runs after the one in which the callback moved the marker. The floor ends at x = 20,
    // so it cannot be what this ray meets.
    ASSERT_TRUE(Physics::Raycast(Vector3(34, 5, 0), Vector3(0, -1, 0), hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Marker");
    EXPECT_FALSE(Physics::Raycast(Vector3(30, 5, 0), Vector3(0, -1, 0), hit, 4));
}

TEST_F(QueriesTest, RaysFromJustOutsideASurfaceReportTheTrueDistance) {
    // Surfaces at y = 0 (and a wall face at x = 40.5), rays from a little way off.
    Box("Slab", Vector3(30, -0.5f, 0), Vector3(10, 1, 10), false);
    Box("Face", Vector3(41, 5, 0), Vector3(1, 10, 10), false);
    const Quaternion tilt = Quat::Euler(0, 20, 30);
    // The tilted box checks a face that lies along no world axis; its target point and direction
    // are turned by the same rotation.
    Box("Tilted", Vector3(80, 0, 0), Vector3(2), false)->transform().SetRotation(tilt);
    GameObject* ball = Make("Ball");
    // A default sphere of radius 0.5 centred at -0.5 has its top at y = 0; the default capsule at
    // -1 reaches 1 m up to the same height.
    ball->transform().SetPosition(Vector3(50, -0.5f, 0));
    ball->AddComponent<SphereCollider>();
    GameObject* pill = Make("Pill");
    pill->transform().SetPosition(Vector3(60, -1, 0));
    pill->AddComponent<CapsuleCollider>();
    Steps(1);
    struct Target {
        const char* name;
        Vector3 surface, outward;
    } targets[] = {
        {"Slab", {30, 0, 0}, {0, 1, 0}},
        {"Face", {40.5f, 2, 1}, {-1, 0, 0}},
        {"Ball", {50, 0, 0}, {0, 1, 0}},
        {"Pill", {60, 0, 0}, {0, 1, 0}},
        {"Tilted", Vector3(80, 0, 0) + tilt * Vector3(0.3f, 1, -0.2f), tilt * Vector3(0, 1, 0)},
    };
    for (const Target& t : targets)
        for (const float gap : {2e-3f, 1e-3f, 5e-4f, 1e-4f, 0.3f}) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(gap));
            // Starts the ray the given gap off the surface and looks straight back at it, so the
            // gap is also the exact distance to expect.
            const Vector3 origin = t.surface + t.outward * gap;
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(origin, -t.outward, hit, 10));
            EXPECT_EQ(Name(hit), t.name);
            // The tolerance is a fifth of the smallest gap, so an answer of 0 or one rounded up to
            // some minimum distance would fail.
            EXPECT_NEAR(hit.distance, gap, 2e-5f);
            EXPECT_NEAR(Vec3::Distance(hit.point, t.surface), 0.0f, 2e-5f);
            EXPECT_GT(Vec3::Dot(hit.normal, t.outward), 0.999f);
            // The collider's own ray test is held to the same distance as the query over the whole
            // scene.
            auto* own = GameObject::Find(t.name)->GetComponent<Collider>();
            hit = {};
            EXPECT_TRUE(own->Raycast(Ray(origin, -t.outward), hit, 10));
            EXPECT_NEAR(hit.distance, gap, 2e-5f);
            // Just inside it the ray does not hit it.
            const Vector3 inside = t.surface - t.outward * gap;
            // From the same gap beneath the surface the ray looks further in. The list form is
            // used so that the collider would show up even behind another hit.
            for (const RaycastHit& h : Physics::RaycastAll(inside, -t.outward, 0.05f))
                EXPECT_NE(Name(h), t.name);
        }
}

TEST_F(QueriesTest, NonFiniteMeshCornersAreDroppedWithOneWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto mesh = std::make_shared<PhysicsMesh>();
    // A 2 m square at y = 0 and two broken triangles.
    mesh->vertices = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {nan, 0, 0}, {1, inf, 1}};
    // The first two triangles form the square and face up, towards the rays. The third uses the
    // NaN corner and the fourth the infinite one, and those two have to be dropped.
    mesh->indices = {0, 2, 1, 0, 3, 2, 0, 4, 1, 3, 5, 2};
    for (const bool convex : {false, true}) {
        SCOPED_TRACE(convex ? "convex" : "triangles");
        // Cleared for each kind, so the count at the end covers this collider alone. Both kinds
        // share one mesh, and each is expected to give its own warning.
        log.Clear();
        GameObject* g = Make("Broken");
        g->transform().SetPosition(Vector3(70, 0, 0));
        auto* mc = g->AddComponent<MeshCollider>();
        mc->convex = convex;
        mc->sharedMesh = mesh;
        Steps(1);
        const Bounds b = mc->bounds();
        // One sum tests all six values: a NaN or an infinity in any of them leaves the sum
        // non-finite.
        const float corners = b.Min().x + b.Min().y + b.Min().z + b.Max().x + b.Max().y + b.Max().z;
        EXPECT_TRUE(std::isfinite(corners));
        // The square is 2 m wide and starts at x = 70. The corner at y = infinity must not stretch
        // the bounds either.
        EXPECT_NEAR(b.Max().x, 72.0f, 0.1f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(71, 1, 1), Vector3(0, -1, 0), hit, 5));
        EXPECT_NEAR(hit.distance, 1.0f, 0.05f);
        g->transform().SetLocalScale(Vector3(2));  // a rebuild does not warn again
        Steps(1);
        // At twice the scale the square reaches x = 74. A hit at 73, outside the old size, proves
        // that the shape was rebuilt, so the single warning counted next covers a real second
        // build.
        EXPECT_TRUE(Physics::Raycast(Vector3(73, 1, 1), Vector3(0, -1, 0), hit, 5));
        EXPECT_EQ(log.Matching("non-finite").size(), 1u);
        DestroyImmediate(g);
    }
}

TEST_F(QueriesTest, OverlapsByDefaultSkipIgnoreRaycastLikeEveryOtherQuery) {
    using Overlap = std::function<bool(const Vector3&)>;
    // Each query is called without a mask, so these lambdas test the default arguments. They
    // return a plain bool to let one loop treat them alike.
    const std::pair<const char*, Overlap> queries[] = {
        {"sphere", [](const Vector3& at) { return !Physics::OverlapSphere(at, 0.1f).empty(); }},
        {"box", [](const Vector3& at) { return !Physics::OverlapBox(at, Vector3(0.1f)).empty(); }},
        {"capsule",
         [](const Vector3& at) {
             return !Physics::OverlapCapsule(at, at + Vector3(0, 0.1f, 0), 0.1f).empty();
         }},
        {"check", [](const Vector3& at) { return Physics::CheckSphere(at, 0.1f); }},
        {"ray",
         [](const Vector3& at) {
             // Starts 0.9 m before the centre and reaches 0.5 m, which crosses the near face, 0.5
             // m before the centre, by 0.1 m.
             return Physics::Raycast(at - Vector3(0, 0, 0.9f), Vector3(0, 0, 1), 0.5f);
         }},
    };
    for (const auto& [name, overlaps] : queries) {
        // Layer 2 is outside the default mask and layer 8 inside it. The second check shows that
        // the first miss is not simply a query that finds nothing.
        EXPECT_FALSE(overlaps(Vector3(0, 0, 4))) << name << " found the layer-2 collider";
        EXPECT_TRUE(overlaps(Vector3(0, 0, 6))) << name << " missed the layer-8 collider";
    }
}

TEST_F(QueriesTest, MeshClosestPointIsOnTheMeshNotItsBounds) {
    // A diamond of corners one unit out on each axis, scaled by 2, turned and moved.
    auto diamond = std::make_shared<PhysicsMesh>();
    diamond->vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    diamond->indices = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    const float third = 1.0f / 3.0f;
    struct Case {
        // The two answers differ only for a point inside: a convex shape is solid and gives the
        // point back, while a triangle mesh has only its surface. From (0.1, 0.1, 0.1) the nearest
        // face is x + y + z = 1, met at a third on each axis.
        Vector3 at, convexNearest, surfaceNearest;  // in the diamond's own space
    } cases[] = {
        {{1, 1, 1}, {third, third, third}, {third, third, third}},        // off a face
        {{0.6f, 0.6f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},              // inside the bounds, off an edge
        {{3, 0.2f, -0.1f}, {1, 0, 0}, {1, 0, 0}},                         // off a corner
        {{0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, {third, third, third}},  // inside
    };
    for (const bool convex : {true, false}) {
        GameObject* g = Make("Diamond");
        g->transform().SetPositionAndRotation(Vector3(10, 3, -2), Quat::Euler(20, 45, 0));
        g->transform().SetLocalScale(Vector3(2));
        auto* mesh = g->AddComponent<MeshCollider>();
        mesh->sharedMesh = diamond;
        mesh->convex = convex;
        Steps(1);
        for (const Case& c : cases) {
            // Nearest points worked out in the diamond's own space stay nearest after turning,
            // moving and scaling by the same factor on each axis. A scale that differed by axis
            // would break this.
            const Vector3 want = g->transform().TransformPoint(convex ? c.convexNearest : c.surfaceNearest);
            const Vector3 got = mesh->ClosestPoint(g->transform().TransformPoint(c.at));
            EXPECT_LT(Vec3::Distance(got, want), 1e-3f)
                << (convex ? "convex " : "triangles ") << c.at.x << "," << c.at.y << "," << c.at.z;
        }
        DestroyImmediate(g);
    }
}

TEST_F(QueriesTest, RaysMeetMeshesAtTheSurfaceClosestPointReports) {
    // Covers three ways a mesh can be set up. The plain and trigger kinds are both left
    // non-convex, and all three have to give the same surface.
    struct Kind {
        const char* name;
        bool convex, trigger;
    } kinds[] = {{"convex", true, false}, {"trigger", false, true}, {"triangles", false, false}};
    struct Case {
        // The cube's faces are 0.5 from its centre, so a ray from 2 m out travels 1.5. The
        // slanting ray goes down 1 m and across 1 m, which is the root of 2.
        Vector3 from, direction;  // in the cube's own space
        float distance;
    } cases[] = {
        {{0.1f, 2, 0.1f}, {0, -1, 0}, 1.5f},           // onto the middle of a face
        {{0.49f, 2, -0.49f}, {0, -1, 0}, 1.5f},        // just inside a corner
        {{-2, -0.3f, 0.2f}, {1, 0, 0}, 1.5f},          // from the side
        {{-1, 1.5f, 0}, {1, -1, 0}, std::sqrt(2.0f)},  // slanting onto the top
    };
    const auto cube = PhysicsTest::CubeMesh();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        GameObject* g = Make("Cube");
        g->transform().SetPositionAndRotation(Vector3(30, 1, 0), Quat::Euler(0, 30, 0));
        auto* mesh = g->AddComponent<MeshCollider>();
        mesh->convex = k.convex;
        mesh->isTrigger = k.trigger;
        mesh->sharedMesh = cube;
        Steps(1);
        for (const Case& c : cases) {
            const Vector3 from = g->transform().TransformPoint(c.from);
            // Normalised first, so that distances come out in metres along the ray. The cube is
            // turned but not scaled, and the local distances hold in the world too.
            const Vector3 direction = g->transform().TransformDirection(Vec3::Normalized(c.direction));
            RaycastHit hit;
            // Triggers are asked for explicitly, or the trigger kind could be left out, depending
            // on the global setting.
            ASSERT_TRUE(Physics::Raycast(from, direction, hit, 5, ~0, QueryTriggerInteraction::Collide));
            EXPECT_EQ(Name(hit), "Cube");
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.from.x << "," << c.from.y << "," << c.from.z;
            // A hit point lies on the surface, so asking for the closest point to it must give it
            // back.
            EXPECT_LT(Vec3::Distance(mesh->ClosestPoint(hit.point), hit.point), 1e-3f);
            RaycastHit own;
            ASSERT_TRUE(mesh->Raycast(Ray(from, direction), own, 5));
            EXPECT_NEAR(own.distance, c.distance, 1e-3f);
            // Straight at a face, the nearest point is as far as the hit.
            if (c.direction.y == 0 || c.direction.x == 0) {
                // Left out for the slanting ray, whose start is nearer to the cube's edge (about
                // 1.12 m) than to the point it hits (1.41 m).
                EXPECT_NEAR(Vec3::Distance(mesh->ClosestPoint(from), from), hit.distance, 1e-3f);
            }
        }
        DestroyImmediate(g);
    }
}

class QueryAgreementTest : public PhysicsTest {
protected:
    // Clutter in a 12 m cube: every shape kind, solids and triggers on three layers, static ones and
    // kinematic bodies of several colliders.
    void SetUp() override {
        Physics::SetGravity(Vector3(0));
        // A fixed seed gives the same clutter on each run of a build, so a failure can be repeated
        // from the trace text.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> at(-6.0f, 6.0f), size(0.2f, 1.6f), angle(0.0f, 360.0f);
        const auto cube = CubeMesh();
        for (int i = 0; i < 120; ++i) {
            GameObject* g = Make("Clutter" + std::to_string(i));
            g->transform().SetPositionAndRotation(Vector3(at(rng), at(rng), at(rng)),
                                                  Quat::Euler(angle(rng), angle(rng), angle(rng)));
            // Spreads the 120 objects evenly over layers 2, 8 and 0. Six is a multiple of three,
            // so each shape kind below keeps to one layer: boxes and convex meshes on 2, spheres
            // and triangle meshes on 8, the rest on 0.
            g->layer = i % 3 == 0 ? 2 : i % 3 == 1 ? 8 : 0;
            const float s = size(rng);
            Collider* c = nullptr;
            switch (i % 6) {
                case 0:
                    c = g->AddComponent<BoxCollider>();
                    static_cast<BoxCollider*>(c)->size = Vector3(s, s * 0.5f, s * 1.5f);
                    break;
                case 1:
                    c = g->AddComponent<SphereCollider>();
                    static_cast<SphereCollider*>(c)->radius = s * 0.5f;
                    break;
                case 2: {
                    auto* cap = g->AddComponent<CapsuleCollider>();
                    cap->radius = s * 0.25f;
                    cap->height = s * 1.5f;
                    // Capsules come at i = 2, 8, 14, 20 and so on, so this test alternates between
                    // upright ones and ones laid along x.
                    cap->direction = i % 4 == 0 ? 0 : 1;
                    c = cap;
                    break;
                }
                case 3:
                case 4: {
                    auto* mesh = g->AddComponent<MeshCollider>();
                    mesh->sharedMesh = cube;
                    // Kind 3 is convex and kind 4 keeps its triangles. Both share one cube mesh
                    // and get their size from the scale.
                    mesh->convex = i % 6 == 3;
                    g->transform().SetLocalScale(Vector3(s));
                    c = mesh;
                    break;
                }
                case 5: {
                    // A kinematic body of a box and a sphere, and a trigger child.
                    g->AddComponent<BoxCollider>()->size = Vector3(s);
                    GameObject* part = Make("Part", &g->transform());
                    part->transform().SetLocalPosition(Vector3(s, 0, 0));
                    part->AddComponent<SphereCollider>()->radius = s * 0.4f;
                    GameObject* zone = Make("Zone", &g->transform());
                    zone->transform().SetLocalPosition(Vector3(0, s, 0));
                    zone->AddComponent<BoxCollider>()->isTrigger = true;
                    // Added last, when the child colliders are already in place. Kinematic, so the
                    // whole group stays where it was put.
                    g->AddComponent<Rigidbody>()->isKinematic = true;
                    break;
                }
            }
            // The bodies leave c null and are passed over, since they bring their own trigger
            // child. Of the 24 multiples of five, four are bodies, so 20 single colliders become
            // triggers.
            if (c && i % 5 == 0) c->isTrigger = true;
        }
        Steps(1);
    }
    struct Query {
        int mask;
        QueryTriggerInteraction q;
    };
    // Together these cover the default mask, all layers with and without triggers, and one single
    // layer.
    static constexpr Query kQueries[] = {
        {LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal},
        {~0, QueryTriggerInteraction::Ignore},
        {~0, QueryTriggerInteraction::Collide},
        {1 << 8, QueryTriggerInteraction::Collide},
    };
    // The nearest hit must be the list's first; where two hits lie within a hair, either may be.
    static void ExpectFirst(bool found, const RaycastHit& hit, const std::vector<RaycastHit>& all) {
        // The list form decides what is expected. A failed ASSERT leaves this helper only, and the
        // calling test goes on.
        ASSERT_EQ(found, !all.empty());
        if (!found) return;
        EXPECT_NEAR(hit.distance, all.front().distance, 1e-4f);
        EXPECT_LT(Vec3::Distance(hit.point, all.front().point), 1e-3f);
        // With a second hit within 1e-4 the order of the two is a matter of rounding, so collider
        // and normal are compared only when the first is clearly nearer.
        if (all.size() == 1 || all[1].distance - all[0].distance > 1e-4f) {
            EXPECT_EQ(hit.collider, all.front().collider);
            EXPECT_LT(Vec3::Distance(hit.normal, all.front().normal), 1e-3f);
        }
    }
};

TEST_F(QueryAgreementTest, NearestRayIsTheFirstOfAllHits) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-7.0f, 7.0f), reach(0.5f, 20.0f);
    int hits = 0;
    // Reused by all rays without being cleared, so the filling form has to replace what is there.
    // Appended hits would leave old ones at the front.
    std::vector<RaycastHit> buffer;
    for (int i = 0; i < 1500; ++i) {
        const Vector3 origin(at(rng), at(rng), at(rng)), towards(at(rng), at(rng), at(rng));
        // Drawn on its own and not tied to how far apart the two points are, so many rays end
        // before they would meet anything.
        const float distance = reach(rng);
        for (const Query& query : kQueries) {
            SCOPED_TRACE("ray " + std::to_string(i) + " mask " + std::to_string(query.mask));
            const auto all = Physics::RaycastAll(origin, towards - origin, distance, query.mask, query.q);
            RaycastHit hit;
            const bool found = Physics::Raycast(origin, towards - origin, hit, distance, query.mask, query.q);
            ExpectFirst(found, hit, all);
            hits += found ? 1 : 0;
            // The form that fills a list finds the same hits.
            ASSERT_EQ(Physics::RaycastAll(origin, towards - origin, buffer, distance, query.mask, query.q),
                      static_cast<int>(all.size()));
            for (size_t k = 0; k < all.size(); ++k) {
                EXPECT_EQ(buffer[k].collider, all[k].collider);
                // Compared exactly: both forms are given the same ray and should arrive at the
                // same numbers in the same order.
                EXPECT_EQ(buffer[k].distance, all[k].distance);
            }
        }
    }
    // Four queries per ray make 6000 in all. Without these bounds, agreement between empty results
    // alone would pass.
    EXPECT_GT(hits, 1500);  // the rays meet plenty of clutter, and miss some of it
    EXPECT_LT(hits, 1500 * 4);
}

TEST_F(QueryAgreementTest, NearestSweepsAreTheFirstOfAllHits) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> at(-7.0f, 7.0f), radius(0.05f, 0.6f);
    std::vector<RaycastHit> buffer;
    for (int i = 0; i < 200; ++i) {
        const Vector3 origin(at(rng), at(rng), at(rng)), towards(at(rng), at(rng), at(rng));
        // From 0.05 to 0.6 m, so sweeps range from nearly a ray to wider than many of the shapes.
        const float r = radius(rng);
        for (const Query& query : kQueries) {
            SCOPED_TRACE("sweep " + std::to_string(i) + " mask " + std::to_string(query.mask));
            const auto all = Physics::SphereCastAll(origin, r, towards - origin, 15.0f, query.mask, query.q);
            RaycastHit hit;
            const bool found =
                Physics::SphereCast(origin, r, towards - origin, hit, 15.0f, query.mask, query.q);
            // The same rule as for rays: the single sweep must return the front of the list, with
            // near ties left open.
            ExpectFirst(found, hit, all);
            // Here only the number of hits is compared; the buffer again carries over from one
            // sweep to the next.
            ASSERT_EQ(Physics::SphereCastAll(origin, r, towards - origin, buffer, 15.0f, query.mask, query.q),
                      static_cast<int>(all.size()));
        }
    }
}

TEST_F(QueryAgreementTest, OverlapsIntoAListFindWhatTheListFormsFind) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> at(-6.0f, 6.0f), size(0.1f, 2.0f);
    std::vector<Collider*> buffer;
    for (int i = 0; i < 200; ++i) {
        const Vector3 p(at(rng), at(rng), at(rng));
        const float s = size(rng);
        for (const Query& query : kQueries) {
            const auto sphere = Physics::OverlapSphere(p, s, query.mask, query.q);
            EXPECT_EQ(Physics::OverlapSphere(p, s, buffer, query.mask, query.q),
                      static_cast<int>(sphere.size()));
            // Compares the whole list, so the colliders must also come in the same order and
            // nothing may be left over from the query before.
            EXPECT_EQ(buffer, sphere);
            // The yes-or-no form has to agree with whether the list is empty.
            EXPECT_EQ(Physics::CheckSphere(p, s, query.mask, query.q), !sphere.empty());
            const auto box = Physics::OverlapBox(p, Vector3(s), Quaternion(1, 0, 0, 0), query.mask, query.q);
            Physics::OverlapBox(p, Vector3(s), buffer, Quaternion(1, 0, 0, 0), query.mask, query.q);
            EXPECT_EQ(buffer, box);
            // The capsule runs from p up to a point s above it with half of s as its radius, so it
            // grows with the other two shapes.
            const Vector3 top = p + Vector3(0, s, 0);
            const auto capsule = Physics::OverlapCapsule(p, top, s * 0.5f, query.mask, query.q);
            Physics::OverlapCapsule(p, top, s * 0.5f, buffer, query.mask, query.q);
            EXPECT_EQ(buffer, capsule);
        }
    }
}

}  // namespace
}  // namespace tarn::test
