/*
 * Writes log lines to standard error and hands them to the registered sinks. The level helpers all
 * go through Write, which copies the shared state under its mutex and does the output after
 * letting go of it. AddSink gives out the token that RemoveSink needs.
 */
#include "engine/core/Debug.h"

#include <iostream>
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, Debug::Sink>> sinks;
    // Tokens count up and are not reused, so removing a stale one matches nothing.
    uint64_t nextToken = 1;
    bool echo = true;
};
LogState& State() {
    // Created on first call, so logging also works from static initialisers.
    static LogState state;
    return state;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}
}  // namespace

void Debug::Log(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Debug::LogWarning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Debug::LogError(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Debug::Write(LogLevel level, std::string_view message, const Object* context) {
    const std::string line(message);
    // The sinks are copied so that they run without the lock. The mutex is not recursive: a sink
    // that logs, or removes itself, would otherwise lock it a second time. A sink removed while a
    // line is being delivered may still receive that line.
    std::vector<Sink> sinks;
    bool echo;
    {
        std::lock_guard lock(State().mutex);
        for (auto& s : State().sinks) sinks.push_back(s.second);
        echo = State().echo;
    }
    if (echo) std::cerr << LevelName(level) << ": " << line << '\n';
    for (auto& sink : sinks) sink(level, line, context);
}

uint64_t Debug::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    const uint64_t token = State().nextToken++;
    State().sinks.emplace_back(token, std::move(sink));
    return token;
}

void Debug::RemoveSink(uint64_t token) {
    std::lock_guard lock(State().mutex);
    std::erase_if(State().sinks, [token](const auto& s) { return s.first == token; });
}

void Debug::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

}  // namespace engine
