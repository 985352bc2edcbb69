// A recorded run of the sandbox that closes the right hand with grip and trigger, then opens it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

TEST(SandboxHands, RecordedGripAndTriggerCloseAndOpenTheRightHand) {
    const RunResult r = RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR +
                                "/scenes/sandbox/right-hand-grip.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Held from frame 20 to 110: a fist with the finger off the point.
    EXPECT_NE(r.output.find("[SANDBOX] 1.0 s: right hand grip 1.00, point 0.00, index bent 80 degrees."),
              std::string::npos)
        << r.output;
    // Let go, finger lifted: an open hand that points.
    EXPECT_NE(r.output.find("[SANDBOX] 2.0 s: right hand grip 0.00, point 1.00, index bent 0 degrees."),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace tarn::test
