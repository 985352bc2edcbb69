#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;
struct RoutineState;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, Child };

// A timed routine: a C++20 coroutine that the world resumes between frames.
//   Routine FadeIn() { ... co_await WaitForSeconds(0.1f); ... }
struct Routine {
    struct promise_type {
        RoutineState* state = nullptr;
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;
        std::function<bool()> until;  // for WaitKind::Until: true once the wait is over

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle Release() { return std::exchange(handle, {}); }

    // `co_await Child()` inside a routine runs the child and resumes once it has finished.
    bool await_ready() const noexcept { return !handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle handle;
};

// A handle to a started routine, for StopCoroutine; it can also be awaited until the routine ends.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    const std::weak_ptr<RoutineState>& State() const { return state_; }
    explicit operator bool() const { return IsRunning(); }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle parent) const;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineState> state_;
};

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next frame's Update.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame};
}
// Resumes once this many seconds of game time have passed (never in the frame it was asked).
inline WaitAwaiter WaitForSeconds(float seconds) {
    return {WaitKind::Seconds, seconds};
}
// Resumes once this many seconds of real time have passed, whatever the time scale.
inline WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {WaitKind::RealSeconds, seconds};
}
// Resumes after the next physics step and its callbacks.
inline WaitAwaiter WaitForFixedUpdate() {
    return {WaitKind::FixedStep};
}
// Resumes at the end of this frame, after rendering.
inline WaitAwaiter WaitForEndOfFrame() {
    return {WaitKind::EndOfFrame};
}

struct PredicateAwaiter {
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Resumes in the first frame (checked after Update) where the condition holds; at once if it holds now.
inline PredicateAwaiter WaitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}
inline PredicateAwaiter WaitWhile(std::function<bool()> condition) {
    return {[c = std::move(condition)] { return !c(); }};
}

}  // namespace engine
