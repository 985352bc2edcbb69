/*
 * Runs the sandbox with a recorded teleport and turn, then reads the player's coordinates back out
 * of the printed lines. Each search starts where the previous one matched, so the order of the
 * events is checked along with their values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

struct Place {
    bool found = false;
    float x = 0, y = 0, z = 0;
    size_t at = std::string::npos;
};

// The coordinates of the first line after `from` that contains the phrase.
Place FindPlace(const std::string& output, const std::string& phrase, size_t from = 0) {
    Place p;
    p.at = output.find(phrase, from);
    if (p.at == std::string::npos) return p;
    // sscanf returns how many numbers it converted, so " (1.0, 0.0" gives 2 and found stays false,
    // although `at` still marks the phrase.
    p.found = std::sscanf(output.c_str() + p.at + phrase.size(), " (%f, %f, %f)", &p.x, &p.y, &p.z) == 3;
    return p;
}

// The recording presses the left stick to aim, lets go, then flicks the right stick.
TEST(SandboxTeleportRun, TheRecordingTeleportsThePlayerForwardAndTurnsItRight) {
    const RunResult r = RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR +
                                "/scenes/sandbox/teleport-and-turn.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Place from = FindPlace(r.output, "player teleports from");
    // Without a departure line from.at is npos; this search then finds nothing either, and the
    // asserts below report it.
    const Place to = FindPlace(r.output, "player teleported to", from.at);
    ASSERT_TRUE(from.found) << r.output;
    ASSERT_TRUE(to.found) << r.output;
    EXPECT_NEAR(from.z, -1.0f, 0.01f);
    EXPECT_GT(to.z - from.z, 2.0f) << "the arc lands a few metres ahead";
    EXPECT_NEAR(to.y, from.y, 0.01f) << "on the same floor";
    EXPECT_NEAR(to.x, -0.2f, 0.01f) << "straight ahead of the left hand";

    const size_t turned = r.output.find("player turned to 45 degrees.", to.at);
    EXPECT_NE(turned, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("player turned to", turned + 1), std::string::npos) << "one snap only";
    EXPECT_EQ(r.output.find("player teleports from", from.at + 1), std::string::npos) << "one teleport only";
}

}  // namespace
}  // namespace tarn::test
