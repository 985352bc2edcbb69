#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

// The engine's log: lines go to standard error with their level, and to every attached sink.
class Debug {
public:
    using Sink = std::function<void(LogLevel, const std::string&, const Object*)>;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    static uint64_t AddSink(Sink sink);
    static void RemoveSink(uint64_t token);
    // Tests turn the standard-error copy off to keep their output readable.
    static void SetEchoToStderr(bool echo);
};

}  // namespace engine
