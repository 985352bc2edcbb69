#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

// The rest line's distance, or a negative value when the line is missing.
float RestDistance(const std::string& output, const std::string& item) {
    const std::string prefix = "[GRAB ROOM] " + item + " came to rest ";
    const size_t at = output.find(prefix);
    if (at == std::string::npos) return -1.0f;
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
    EXPECT_EQ(r.output.find("hand grabbed", grabbed + grab.size()), std::string::npos) << "one grab only\n"
                                                                                       << r.output;
    const float distance = RestDistance(r.output, "Inherit Ball");
    EXPECT_GT(distance, 1.0f) << r.output;
    EXPECT_GT(r.output.find("came to rest"), released);
}

}  // namespace
}  // namespace tarn::test
