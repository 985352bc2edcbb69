#include <string>

#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class ThinBoardsTest : public PhysicsTest {
protected:
    static constexpr float kBoardZ = 3.0f;

    // Flies an arrow-sized box (0.7 m long ahead of its origin, 2 cm thick) nose first at a 5 cm board,
    // starting `phase` of a physics step's travel further back; true when it ended wholly beyond it.
    bool PassesThrough(float speed, CollisionDetectionMode mode, float step, float phase) {
        Time::SetFixedDeltaTime(step);
        GameObject* board = Box("Board", Vector3(0, 0, kBoardZ), Vector3(1, 1, 0.05f), false);
        GameObject* arrow = Make("Shaft");
        arrow->transform().SetPosition(Vector3(0, 0, -phase * speed * step));
        auto* shaft = arrow->AddComponent<BoxCollider>();
        shaft->size = Vector3(0.02f, 0.02f, 0.7f);
        shaft->center = Vector3(0, 0, 0.35f);
        auto* body = arrow->AddComponent<Rigidbody>();
        body->mass = 0.05f;
        body->useGravity = false;
        body->collisionDetectionMode = mode;
        body->SetVelocity(Vector3(0, 0, speed));
        world->StepFrames(20, step);
        const bool through = arrow->transform().Position().z > kBoardZ + 0.025f;
        DestroyImmediate(arrow);
        DestroyImmediate(board);
        return through;
    }
};

// At the speeds a bow gives, continuous detection never lets an arrow through a thin board, whatever
// the step's phase at the board; discrete detection lets some through.
TEST_F(ThinBoardsTest, ContinuousDetectionHoldsAnArrowAtABoardThatDiscreteDetectionMisses) {
    const struct {
        float speed, step;
        CollisionDetectionMode mode;
        bool somePass;
    } cases[] = {
        {25, 0.02f, CollisionDetectionMode::Continuous, false},
        {50, 0.02f, CollisionDetectionMode::Continuous, false},
        {80, 0.02f, CollisionDetectionMode::Continuous, false},
        {25, 1.0f / 90.0f, CollisionDetectionMode::Continuous, false},
        {50, 1.0f / 90.0f, CollisionDetectionMode::Continuous, false},
        {80, 1.0f / 90.0f, CollisionDetectionMode::Continuous, false},
        {25, 0.02f, CollisionDetectionMode::Discrete, true},
        {50, 0.02f, CollisionDetectionMode::Discrete, true},
        {50, 1.0f / 90.0f, CollisionDetectionMode::Discrete, true},
        {80, 1.0f / 90.0f, CollisionDetectionMode::Discrete, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " m/s, step " + std::to_string(c.step) +
                     (c.mode == CollisionDetectionMode::Continuous ? ", continuous" : ", discrete"));
        int passed = 0;
        for (int tenth = 0; tenth < 10; ++tenth)
            passed += PassesThrough(c.speed, c.mode, c.step, tenth / 10.0f);
        if (c.somePass)
            EXPECT_GT(passed, 0);
        else
            EXPECT_EQ(passed, 0);
    }
}

}  // namespace
}  // namespace tarn::test
