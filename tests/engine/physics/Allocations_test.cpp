/*
 * Verifies that physics queries and character moves stop allocating once their result lists have
 * grown. It sets up a scene, runs each query a few times to warm up, then counts allocations over
 * fifty more runs.
 */
#include <functional>

#include "tests/engine/physics/AllocationCount.h"
#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class AllocationsTest : public PhysicsTest {};

TEST_F(AllocationsTest, QueriesIntoListsAndGroundedMovesAllocateNothingOnceWarm) {
    Floor();
    // Twenty half-unit crates resting on y = 0, 0.6 apart, run from x = -5 to 6.4, leaving gaps of
    // 0.1. Rays along x at z = 3 therefore pass through the whole row, giving the lists many
    // entries; every fifth crate is a trigger.
    for (int i = 0; i < 20; ++i) {
        GameObject* g = Box("Crate", Vector3(-5.0f + i * 0.6f, 0.25f, 3), Vector3(0.5f), i % 2 == 0);
        if (i % 5 == 0) g->GetComponent<BoxCollider>()->isTrigger = true;
    }
    GameObject* ball = Make("Ball");
    ball->transform().SetPosition(Vector3(2, 0.5f, -3));
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* player = Make("Player");
    auto* cc = player->AddComponent<CharacterController>();
    cc->center = Vector3(0, 1, 0);
    cc->skinWidth = 0.001f;
    Steps(50);

    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    RaycastHit hit;
    const struct {
        const char* what;
        std::function<void()> run;
    } queries[] = {
        {"ray", [&] { Physics::Raycast(Vector3(-6, 0.25f, 3), Vector3(1, 0, 0), hit, 20); }},
        {"ray through all", [&] { Physics::RaycastAll(Vector3(-6, 0.25f, 3), Vector3(1, 0, 0), hits, 20); }},
        {"line", [&] { Physics::Linecast(Vector3(0, 5, 3), Vector3(0, -1, 3), hit); }},
        {"sphere cast", [&] { Physics::SphereCast(Vector3(-6, 0.3f, 3), 0.2f, Vector3(1, 0, 0), hit, 20); }},
        {"sphere cast through all",
         [&] { Physics::SphereCastAll(Vector3(-6, 0.3f, 3), 0.2f, Vector3(1, 0, 0), hits, 20); }},
        {"capsule cast",
         [&] {
             Physics::CapsuleCast(Vector3(0, 1, -6), Vector3(0, 2, -6), 0.3f, Vector3(0, 0, 1), hit, 20);
         }},
        {"box cast", [&] { Physics::BoxCast(Vector3(-6, 0.3f, 3), Vector3(0.1f), Vector3(1, 0, 0), hit); }},
        {"overlap sphere", [&] { Physics::OverlapSphere(Vector3(0, 0.25f, 3), 2, found); }},
        {"overlap box", [&] { Physics::OverlapBox(Vector3(0, 0.25f, 3), Vector3(2), found); }},
        {"overlap capsule", [&] { Physics::OverlapCapsule(Vector3(0, 0, 3), Vector3(0, 1, 3), 1, found); }},
        {"check sphere", [&] { Physics::CheckSphere(Vector3(0, 0.25f, 3), 2); }},
        {"grounded move", [&] { cc->Move(Vector3(0, -0.0012f, 0)); }},
        {"walking move", [&] { cc->Move(Vector3(0.01f, -0.0012f, 0)); }},
    };
    // The std::function objects were created earlier, so their own storage stays out of the count.
    for (const auto& q : queries) {
        SCOPED_TRACE(q.what);
        for (int i = 0; i < 3; ++i) q.run();  // the lists grow to what the query needs
        // Created after the warm-up, so growth of the lists is not counted. Afterwards even a
        // single allocation in the fifty runs fails the case.
        AllocationCount count;
        for (int i = 0; i < 50; ++i) q.run();
        EXPECT_EQ(count.Count(), 0);
    }
    // Guards against an empty success: a query that finds nothing would also allocate nothing.
    // Likewise, the moves only count as grounded ones if the controller ends on the floor.
    EXPECT_FALSE(hits.empty());
    EXPECT_FALSE(found.empty());
    EXPECT_TRUE(cc->isGrounded());
}

}  // namespace
}  // namespace tarn::test
