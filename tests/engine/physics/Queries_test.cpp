#include <limits>

#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class QueriesTest : public PhysicsTest {
protected:
    // Along +z from the origin: a trigger at 2 m, a solid on layer 2 ("Ignore Raycast") at 4 m, a
    // solid on layer 8 at 6 m.
    void SetUp() override {
        Box("Trigger", Vector3(0, 0, 2), Vector3(1), false)->GetComponent<BoxCollider>()->isTrigger = true;
        Box("Hidden", Vector3(0, 0, 4), Vector3(1), false)->layer = 2;
        Box("Wall", Vector3(0, 0, 6), Vector3(1), false)->layer = 8;
        Steps(1);
    }
};

std::string Name(const RaycastHit& h) {
    return h.collider ? h.collider->gameObject().name : "none";
}

TEST_F(QueriesTest, MasksAndTriggerFlagsDecideWhatEveryQueryHits) {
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
        EXPECT_EQ(all.empty() ? "none" : Name(all.front()), c.first) << "all " << label;
        std::string overlap = "none";
        for (const char* n : {"Trigger", "Hidden", "Wall"}) {
            const Vector3 at = GameObject::Find(n)->transform().Position();
            const bool inMask = !Physics::OverlapSphere(at, 0.1f, c.mask, c.q).empty();
            EXPECT_EQ(inMask,
                      !Physics::OverlapBox(at, Vector3(0.1f), Quaternion(1, 0, 0, 0), c.mask, c.q).empty());
            EXPECT_EQ(inMask, Physics::CheckSphere(at, 0.1f, c.mask, c.q));
            EXPECT_EQ(inMask,
                      !Physics::OverlapCapsule(at, at + Vector3(0, 0.1f, 0), 0.1f, c.mask, c.q).empty());
            if (inMask && overlap == "none") overlap = n;
        }
        EXPECT_EQ(overlap, c.first) << "overlap " << label;
    }
}

TEST_F(QueriesTest, HitsReportPointNormalDistanceAndStopAtMaxDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, 1), hit, 100,
                                 LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, 1), 6.4f, LayerMask::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, -1), 0.5f, Vector3(0, 0, 1), hit, 100,
                                    LayerMask::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 6.0f, 0.02f);
}

TEST_F(QueriesTest, RaysFromInsideAndSweepsFromOverlapsSkipThatCollider) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 2), Vector3(0, 0, 1), hit));
    EXPECT_EQ(Name(hit), "Wall");
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 2.4f), 0.3f, Vector3(0, 0, 1), hit, 100, ~0));
    EXPECT_EQ(Name(hit), "Hidden");
    // A collider's own ray test too.
    auto* wall = GameObject::Find("Wall")->GetComponent<BoxCollider>();
    EXPECT_FALSE(wall->Raycast(Ray(Vector3(0, 0, 6), Vector3(0, 0, 1)), hit, 10));
    ASSERT_TRUE(wall->Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), hit, 10));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(QueriesTest, ColliderGeometryFollowsScaleAndCenter) {
    GameObject* g = Make("Scaled");
    g->transform().SetPosition(Vector3(10, 0, 0));
    g->transform().SetLocalScale(Vector3(2));
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->center = Vector3(0, 1, 0);
    Steps(1);
    EXPECT_NEAR(sphere->bounds().center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(sphere->bounds().extents.x, 1.0f, 1e-3f);
    EXPECT_NEAR(sphere->ClosestPoint(Vector3(10, 10, 0)).y, 3.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    sphere->radius = 1.0f;  // edits reach the simulation at the next step
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vector3(10, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
}

TEST_F(QueriesTest, NonFiniteRaysAndReachesHitNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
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
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance, ~0));
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.distance, ~0).empty());
        EXPECT_FALSE(Physics::SphereCast(c.origin, 0.2f, c.direction, hit, c.distance, ~0));
        EXPECT_TRUE(Physics::SphereCastAll(c.origin, 0.2f, c.direction, c.distance, ~0).empty());
    }
    // An unbounded reach is still a reach.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, -1), Vector3(0, 0, 1), inf, ~0));
}

}  // namespace
}  // namespace tarn::test
