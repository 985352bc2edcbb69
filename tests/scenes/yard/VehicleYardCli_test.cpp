#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

// The numbers that follow each occurrence of the prefix.
std::vector<float> NumbersAfter(const std::string& output, const std::string& prefix) {
    std::vector<float> out;
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
        out.push_back(std::stof(output.substr(at + prefix.size())));
    return out;
}

int Count(const std::string& output, const std::string& text) {
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
    return n;
}

TEST(VehicleYardCli, TheRecordedDriveStartsTheEngineOnceSpeedsUpAndTurnsTheCar) {
    const RunResult r =
        RunTarn(std::string("--scene VehicleYard --input ") + TARN_SOURCE_DIR + "/scenes/yard/drive.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.output, "[YARD] Engine on."), 1) << r.output;
    const std::vector<float> speeds = NumbersAfter(r.output, "[YARD] Speed ");
    ASSERT_GE(speeds.size(), 3u) << r.output;
    // Three seconds on the throttle: each second faster than the one before.
    EXPECT_GT(speeds[0], 5.0f) << r.output;
    EXPECT_GT(speeds[1], speeds[0]) << r.output;
    EXPECT_GT(speeds[2], speeds[1]) << r.output;
    EXPECT_LT(r.output.find("[YARD] Engine on."), r.output.find("[YARD] Speed ")) << r.output;

    const std::string end = "[YARD] Car at (";
    ASSERT_EQ(Count(r.output, end), 1) << r.output;
    const size_t at = r.output.find(end);
    const float x = std::stof(r.output.substr(at + end.size()));
    const std::vector<float> heading = NumbersAfter(r.output, "), heading ");
    ASSERT_EQ(heading.size(), 1u) << r.output;
    // The wheel turned clockwise steers right: away from the heading it started with, toward +x.
    EXPECT_GT(heading[0], 20.0f) << r.output;
    EXPECT_LT(heading[0], 340.0f) << r.output;
    EXPECT_GT(x, 1.0f) << r.output;
}

}  // namespace
}  // namespace tarn::test
