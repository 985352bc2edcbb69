#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

// The recording pulls the right trigger three times; the pistol on its stand hits the target each time.
TEST(SandboxRangeRun, ThreePullsHitTheTargetThreeTimes) {
    const RunResult r = RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR +
                                "/scenes/sandbox/fire-pistol.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<std::string> hits = {
        "[SANDBOX] Target health 75 after a hit.",
        "[SANDBOX] Target health 50 after a hit.",
        "[SANDBOX] Target health 25 after a hit.",
    };
    size_t at = 0;
    for (const std::string& hit : hits) {
        const size_t found = r.output.find(hit, at);
        ASSERT_NE(found, std::string::npos) << hit << "\n" << r.output;
        at = found + hit.size();
    }
    EXPECT_EQ(r.output.find("[SANDBOX] Target health", at), std::string::npos) << "three hits only\n"
                                                                               << r.output;
}

}  // namespace
}  // namespace tarn::test
