#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

// The recording takes the bow in the left hand, nocks an arrow with the right trigger, draws and
// looses it: the arrow and its damage carrier each hurt the board once, and the arrow stays in it.
TEST(SandboxBowRun, AnArrowLoosedAtTheBoardHurtsItAndSticks) {
    const RunResult r =
        RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR + "/scenes/sandbox/shoot-bow.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t first = r.output.find("[SANDBOX] Board health 450 after a hit.");
    ASSERT_NE(first, std::string::npos) << r.output;
    const size_t second = r.output.find("[SANDBOX] Board health 400 after a hit.", first);
    ASSERT_NE(second, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[SANDBOX] Board health", second + 1), std::string::npos) << "one arrow only\n"
                                                                                      << r.output;
    EXPECT_NE(r.output.find("[SANDBOX] An arrow stuck in the board.", first), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarn::test
