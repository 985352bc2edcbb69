/*
 * Runs the sandbox with a recorded input and judges it by the run's exit code and output alone:
 * one magic hit, then the closing line after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

TEST(SandboxMagicRun, AKeyHeldPastTheChargeCastsAtTheMagicTarget) {
    const RunResult r =
        RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR + "/scenes/sandbox/magic.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string line = "<color=cyan>[MAGIC]</color> Hit Magic Target for 40 damage";
    const size_t at = r.output.find(line);
    ASSERT_NE(at, std::string::npos) << r.output;
    // Starts past the whole matched line, whose own tag would otherwise count as a second hit.
    EXPECT_EQ(r.output.find("[MAGIC]", at + line.size()), std::string::npos) << "one hit only\n" << r.output;
    // The narration waits for the recording, which outlasts it.
    EXPECT_NE(r.output.find("[SANDBOX] Done, quitting.", at), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarn::test
