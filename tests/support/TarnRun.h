#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace tarn::test {

struct RunResult {
    int exitCode;
    std::string output;  // standard output and standard error together
};

// Runs the real tarn executable with the arguments, the way a player or a script would. Test programs
// know where it is built through TARN_BINARY_PATH.
inline RunResult RunTarn(const std::string& args) {
    const std::string command = std::string(TARN_BINARY_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace tarn::test
