/*
 * Runs the grab room from recordings in the tarn executable and checks the scene's log. The
 * helpers read the figures that follow fixed phrases, while the tests compare the positions of
 * lines to prove the order of events. Each test starts its own run, so they share no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

// The rest line's distance, or a negative value when the line is missing.
float RestDistance(const std::string& output, const std::string& item) {
    const std::string prefix = "[GRAB ROOM] " + item + " came to rest ";
    const size_t at = output.find(prefix);
    if (at == std::string::npos) return -1.0f;
    // Parsing stops at the first character that cannot belong to a number, so the unit and the
    // rest of the log after the figure do no harm.
    return std::stof(output.substr(at + prefix.size()));
}

TEST(GrabRoomCli, TheRecordedThrowGrabsReleasesAndLandsAwayFromTheTable) {
    const RunResult r = RunTarn(std::string("--scene GrabRoom --input ") + TARN_SOURCE_DIR +
                                "/scenes/grabroom/grab-and-throw.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string grab = "[GRAB ROOM] Right hand grabbed Inherit Ball";
    const size_t grabbed = r.output.find(grab);
    const size_t released = r.output.find("[GRAB ROOM] Right hand released Inherit Ball");
    ASSERT_NE(grabbed, std::string::npos) << r.output;
    ASSERT_NE(released, std::string::npos) << r.output;
    EXPECT_LT(grabbed, released);
    // The search starts behind the first grab line, so that line does not match itself, and it
    // covers either hand and any object.
    EXPECT_EQ(r.output.find("hand grabbed", grabbed + grab.size()), std::string::npos) << "one grab only\n"
                                                                                       << r.output;
    const float distance = RestDistance(r.output, "Inherit Ball");
    EXPECT_GT(distance, 1.0f) << r.output;
    // This finds the first rest line of any object, so nothing may settle before the release. A
    // missing line gives npos, which passes here; the distance check above is the one that fails
    // then.
    EXPECT_GT(r.output.find("came to rest"), released);
}

// Every "{0} trailed the hand by {1} m" figure logged for the object.
std::vector<float> Trails(const std::string& output, const std::string& item) {
    std::vector<float> out;
    const std::string prefix = "[GRAB ROOM] " + item + " trailed the hand by ";
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
        out.push_back(std::stof(output.substr(at + prefix.size())));
    return out;
}

TEST(GrabRoomCli, EveryModeButNoneKeepsUpWithTheHandAndBothRemoteGrabsArrive) {
    const RunResult r =
        RunTarn(std::string("--scene GrabRoom --input ") + TARN_SOURCE_DIR + "/scenes/grabroom/modes.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* item : {"Velocity Cube", "Joint Cube", "Kinematic Snap Cube", "Kinematic Precise Cube",
                             "Corrective Cube", "Staff"}) {
        const std::vector<float> trails = Trails(r.output, item);
        // Without this check an object that logged no figure would pass the loop below unnoticed.
        EXPECT_FALSE(trails.empty()) << item << "\n" << r.output;
        for (const float t : trails) EXPECT_LT(t, 0.1f) << item << "\n" << r.output;
    }
    const std::vector<float> none = Trails(r.output, "None Cube");
    // Has to stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(none.size(), 1u) << r.output;
    EXPECT_GT(none[0], 0.1f) << "the None mode leaves the object where it was";
    EXPECT_NE(r.output.find("[GRAB ROOM] Left hand grabbed Staff"), std::string::npos) << r.output;
    for (const char* ball : {"Linear Ball", "Flick Ball"})
        EXPECT_NE(r.output.find(std::string("[GRAB ROOM] ") + ball + " reached the right hand"),
                  std::string::npos)
            << ball << "\n"
            << r.output;
}

TEST(GrabRoomCli, TheBeltTakesTheCubeAndGivesItBackTheShelfRefusesTheBallAndTheTableStopsTheHand) {
    const RunResult r = RunTarn(std::string("--scene GrabRoom --input ") + TARN_SOURCE_DIR +
                                "/scenes/grabroom/holster-and-push.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const size_t took = r.output.find("[GRAB ROOM] Belt took HoldDown Cube");
    const size_t gave = r.output.find("[GRAB ROOM] Belt let go of HoldDown Cube");
    ASSERT_NE(took, std::string::npos) << r.output;
    ASSERT_NE(gave, std::string::npos) << r.output;
    EXPECT_LT(took, gave);
    // Searching from the belt's release skips the grab that may have brought the cube to the belt.
    EXPECT_NE(r.output.find("[GRAB ROOM] Right hand grabbed HoldDown Cube", gave), std::string::npos)
        << "the cube is back in the hand\n"
        << r.output;
    EXPECT_EQ(r.output.find("took Inherit Ball"), std::string::npos) << "the shelf takes cubes only\n"
                                                                     << r.output;
    const size_t line = r.output.find(" m above the table");
    ASSERT_NE(line, std::string::npos) << r.output;
    const std::string prefix = "[GRAB ROOM] Right hand ";
    // Other lines, such as the grabs, start with the same prefix, so the search runs backwards
    // from the unique ending to the nearest one. From "[GRAB ROOM] Right hand 0.004 m above the
    // table" it reads 0.004, within the 0.01 allowed.
    const size_t at = r.output.rfind(prefix, line);
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_NEAR(std::stof(r.output.substr(at + prefix.size())), 0.0f, 0.01f)
        << "the hand rests on the table while its controller is 0.2 m below the top\n"
        << r.output;
}

}  // namespace
}  // namespace tarn::test
