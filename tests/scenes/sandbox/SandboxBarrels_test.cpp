#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

// The recording pulls the left trigger once: the revolver kills the first barrel and the blasts set
// off the second and the third, each a tenth of a second after the one before.
TEST(SandboxBarrelsRun, OneShotSetsOffTheThreeBarrelsInTurn) {
    const RunResult r = RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR +
                                "/scenes/sandbox/shoot-barrels.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<float> times;
    size_t at = 0;
    for (int i = 1; i <= 3; ++i) {
        const std::string line = "[SANDBOX] Barrel " + std::to_string(i) + " went off at ";
        const size_t found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << r.output;
        float seconds = 0;
        ASSERT_EQ(std::sscanf(r.output.c_str() + found + line.size(), "%f", &seconds), 1);
        times.push_back(seconds);
        at = found + line.size();
    }
    EXPECT_GT(times[0], 0.3f);  // the pull comes at frame 30
    EXPECT_NEAR(times[1] - times[0], 0.1f, 0.02f);
    EXPECT_NEAR(times[2] - times[1], 0.1f, 0.02f);
}

}  // namespace
}  // namespace tarn::test
