/*
 * Plays one recording through the controls room in the tarn executable and judges it by the exit
 * code and the log. Each expected line must appear exactly once and in the listed order.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

size_t Count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

TEST(ControlsRoomCli, TheRecordingPressesTheButtonOnceAndThenPullsTheLeverUp) {
    const RunResult r = RunTarn(std::string("--scene ControlsRoom --input ") + TARN_SOURCE_DIR +
                                "/scenes/controls/press-and-pull.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const char* lines[] = {"[CONTROLS] Button down.", "[CONTROLS] Button up.", "[CONTROLS] Lever up."};
    size_t last = 0;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Count(r.output, line), 1u) << r.output;
        const size_t at = r.output.find(line);
        ASSERT_NE(at, std::string::npos) << r.output;
        // Holds the position of the line before, so a lever line logged ahead of a button line
        // fails here.
        EXPECT_GE(at, last) << "out of order\n" << r.output;
        last = at;
    }
    EXPECT_EQ(r.output.find("[CONTROLS] Lever down."), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarn::test
