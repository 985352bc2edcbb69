/*
 * Plays a recorded input file into the Sandbox scene and checks the walk and the jump it produces.
 * The loop steps one frame at a time until the recording ends, noting the highest point and the
 * landings, and the final position is compared with the one taken after the first frame.
 */
#include "engine/input/InputSystem.h"
#include "game/rig/TarnPlayerController.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class RecordedWalkTest : public WorldTest {};

// The sandbox's recorded walk: forward on the left stick for a second, then a jump on A.
TEST_F(RecordedWalkTest, TheSandboxPlayerWalksForwardJumpsAndComesBackDown) {
    const RecordedInputResult loaded =
        RecordedInput::Load(std::string(TARN_SOURCE_DIR) + "/scenes/sandbox/walk-and-jump.txt");
    ASSERT_TRUE(loaded.Ok()) << loaded.message;
    world->LoadSceneNow("Sandbox");
    auto* player = FindObjectOfType<Tarn::TarnPlayerController>();
    ASSERT_NE(player, nullptr);
    InputSystem::Find()->Play(*loaded.input);

    Step(1);
    const Vector3 start = player->transform().Position();
    float peak = start.y;
    int landings = 0;
    bool airborne = false;
    // Also stops if the game quits, so a recording cut short fails the assertion below and does
    // not loop forever.
    while (!InputSystem::Find()->PlaybackFinished() && !world->HasQuit()) {
        Step(1);
        peak = std::max(peak, player->transform().Position().y);
        const bool grounded = player->IsGrounded();
        // Counts changes from air to ground, so a bounce after the jump would give 2.
        if (airborne && grounded) ++landings;
        airborne = !grounded;
    }
    ASSERT_TRUE(InputSystem::Find()->PlaybackFinished());
    const Vector3 end = player->transform().Position();
    EXPECT_GT(end.z - start.z, 1.0f);
    EXPECT_NEAR(end.x, start.x, 0.01f);
    EXPECT_GT(peak - start.y, 0.3f);
    EXPECT_NEAR(end.y, start.y, 0.01f);
    EXPECT_EQ(landings, 1);
    EXPECT_EQ(log.Matching("[SANDBOX] The jump peaked").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
