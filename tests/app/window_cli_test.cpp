/*
 * Runs the executable with window and screenshot options and judges it by exit code, printed text
 * and the picture file it leaves. Successful runs exit with 0, refused arguments with 2 and a
 * missing display with 1. The screenshot's size is read straight from the file's bytes, so the
 * check needs no image decoder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TarnRun.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Width and height from a PNG's header.
bool PngSize(const fs::path& path, uint32_t& w, uint32_t& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24] = {};
    // A PNG opens with an 8-byte signature, then a 4-byte chunk length and the 4 letters IHDR,
    // which puts the width at byte 16 and the height at 20. A file shorter than 24 bytes fails
    // here.
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    // Big-endian: a width of 96 is stored as 0, 0, 0, 96. The cast comes before the shift because
    // a byte of 128 or more, promoted to int, would be shifted into the sign bit.
    w = (uint32_t{b[16]} << 24) | (uint32_t{b[17]} << 16) | (uint32_t{b[18]} << 8) | b[19];
    h = (uint32_t{b[20]} << 24) | (uint32_t{b[21]} << 16) | (uint32_t{b[22]} << 8) | b[23];
    return true;
}

TEST(WindowCli, AScreenshotRunWritesThePictureOfItsSizeAfterItsFrames) {
    const fs::path shot =
        fs::temp_directory_path() / ("tarn-cli-shot-" + std::to_string(::getpid()) + ".png");
    const RunResult r = RunTarn("--frames 5 --size 96x64 --screenshot " + shot.string());
    // A machine without a display skips the test, but where CI is set the same outcome falls
    // through to the assertion and fails.
    if (r.exitCode == 1 && r.output.find("no display") != std::string::npos && !std::getenv("CI"))
        GTEST_SKIP() << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(shot, w, h));
    EXPECT_EQ(w, 96u);
    EXPECT_EQ(h, 64u);
    fs::remove(shot);
}

TEST(WindowCli, BadWindowArgumentsAreRefusedWithTheReason) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case c :
         {Case{"--size 0x10", "--size takes WIDTHxHEIGHT"}, Case{"--size 64", "--size takes WIDTHxHEIGHT"},
          Case{"--size 20000x10", "--size takes WIDTHxHEIGHT"},
          Case{"--screenshot", "--screenshot needs a value"}}) {
        const RunResult r = RunTarn(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}

TEST(WindowCli, AVisibleWindowWithoutADisplayIsRefused) {
    // Both display variables are removed for the child alone. The redirect is needed because popen
    // reads standard output, and the reason may be printed to standard error.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + TARN_BINARY_PATH +
                                " --window --frames 1 --size 32x32 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so the code has to be extracted.
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_NE(out.find("no display for a window"), std::string::npos) << out;
}

}  // namespace
}  // namespace tarn::test
