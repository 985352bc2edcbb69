// Runs the real tarn executable the way a player or a script would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/TarnRun.h"

using tarn::test::RunResult;
using tarn::test::RunTarn;

TEST(TarnCli, SandboxRunsNarratesAndQuitsCleanly) {
    const RunResult r = RunTarn("--frames 400");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[SANDBOX] Run 1 of the sandbox on this machine."), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("[SANDBOX] 1.0 s: spinner at 91 degrees."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[SANDBOX] Done, quitting."), std::string::npos) << r.output;
}

// The first run is there to leave a stored count behind, so its result is not looked at. The 2
// expected from the second process holds only if the store was empty when the test began.
TEST(TarnCli, PreferenceStoreCountsRunsAcrossProcesses) {
    RunTarn("--frames 10");
    const RunResult second = RunTarn("--frames 10");
    EXPECT_NE(second.output.find("[SANDBOX] Run 2 of"), std::string::npos) << second.output;
}

// The NaN row matters because NaN compares false with every number: a check written as "step <= 0"
// would let it through. The last row ends the command line right after an option that needs a
// value.
TEST(TarnCli, BadArgumentsExitWithTwoAndSayWhy) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--scene NoSuchScene", "no scene named 'NoSuchScene'"},
        {"--frames abc", "--frames takes a whole number above 0"},
        {"--frames 0", "--frames takes a whole number above 0"},
        {"--step -1", "--step takes seconds above 0"},
        {"--step nan", "--step takes seconds above 0"},
        {"--bogus", "unknown argument '--bogus'"},
        {"--scene", "--scene needs a value"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunTarn(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(TarnCli, RecordedInputDrivesTheSandboxTriggers) {
    // No frame count is given, so the run has to stop by itself when the recording is over and
    // still exit with 0.
    const RunResult r =
        RunTarn(std::string("--scene Sandbox --input ") + TARN_SOURCE_DIR + "/scenes/sandbox/triggers.txt");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The recording presses left, then right, then releases them in the same order.
    const std::vector<std::string> edges = {
        "[SANDBOX] Left trigger down.",
        "[SANDBOX] Right trigger down.",
        "[SANDBOX] Left trigger up.",
        "[SANDBOX] Right trigger up.",
    };
    // The search position moves past each match, so an edge logged out of order is not found. The
    // second search from the new position then fails the test if the same edge shows up again
    // later.
    size_t at = 0;
    for (const std::string& edge : edges) {
        const size_t found = r.output.find(edge, at);
        ASSERT_NE(found, std::string::npos) << edge << "\n" << r.output;
        at = found + edge.size();
        EXPECT_EQ(r.output.find(edge, at), std::string::npos) << "twice: " << edge;
    }
    // The recording ends before the sandbox's own narration does.
    EXPECT_EQ(r.output.find("[SANDBOX] Done, quitting."), std::string::npos) << r.output;
}

TEST(TarnCli, BadInputFilesExitWithTwoAndSayWhy) {
    // The process id in the name keeps test processes that run at the same time from sharing the
    // file.
    const std::filesystem::path bad =
        std::filesystem::temp_directory_path() / ("tarn-cli-bad-input-" + std::to_string(getpid()) + ".txt");
    std::ofstream(bad) << "0 feature left trigger 0.5\n3 jump high\n";
    const struct {
        // Held as a string because bad.string() returns a temporary; a char pointer into it would
        // dangle once the table is built.
        std::string file;
        const char* message;
    } cases[] = {
        {"/no/such/recording.txt", "cannot be read"},
        {bad.string(), "line 2"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunTarn("--scene Sandbox --input " + c.file);
        EXPECT_EQ(r.exitCode, 2) << c.file;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.file << "\n" << r.output;
        EXPECT_EQ(r.output.find("[SANDBOX] Run"), std::string::npos) << "nothing runs on a refused file";
    }
    std::filesystem::remove(bad);
}
