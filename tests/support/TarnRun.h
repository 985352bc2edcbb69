#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace tarn::test {

struct RunResult {
    int exitCode;
    std::string output;
};

// Runs the real tarn executable the way a player or a script would, with its standard error folded
// into the output. Test programs that include this get TARN_BINARY_PATH from their build.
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
