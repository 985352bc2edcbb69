/*
 * Runs the sandbox with a recorded punch and checks the exit code and the output for the fist's
 * hit line.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

TEST(SandboxPunchRun, TheRecordedFistLandsOnThePunchingTarget) {
    const RunResult r =
        RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR + "/scenes/sandbox/punch.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string line = "<color=orange>[HAND]</color> Hit Type: FIST | Damage: 15";
    const size_t at = r.output.find(line);
    ASSERT_NE(at, std::string::npos) << r.output;
    // The search resumes behind the matched line because that line carries the tag itself.
    EXPECT_EQ(r.output.find("[HAND]", at + line.size()), std::string::npos) << "one punch only\n" << r.output;
}

}  // namespace
}  // namespace tarn::test
