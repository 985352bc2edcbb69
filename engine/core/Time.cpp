/*
 * Reads and writes the current world's FrameClock on behalf of game code; no value is stored here,
 * so results follow whichever world is current. The setters for time scale, physics step and frame
 * cap check their input first: a refused value logs a warning and leaves the clock as it was.
 * Inside a physics step, the game time and the unscaled delta switch to their fixed-step
 * counterparts.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/World.h"

namespace engine {

namespace {
FrameClock& Clk() {
    return World::Current().Clock();
}
bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0;
}
}  // namespace

float Time::DeltaTime() {
    return Clk().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Clk().inFixedStep ? FixedUnscaledDeltaTime() : Clk().unscaledDeltaTime;
}
float Time::TimeScale() {
    return Clk().timeScale;
}
void Time::SetTimeScale(float scale) {
    // NaN compares false with 0, so the finite test is what catches it. Zero is accepted.
    if (!std::isfinite(scale) || scale < 0) {
        Debug::LogWarning(
            Format("Time scale {0} refused: it must be zero or more; keeping {1}.", scale, Clk().timeScale));
        return;
    }
    Clk().timeScale = scale;
}
float Time::FixedDeltaTime() {
    return Clk().fixedDeltaTime;
}
float Time::FixedUnscaledDeltaTime() {
    // The scale is a divisor, so 0 needs its own case. A 0.02 step at scale 0.5 stands for 0.02 /
    // 0.5 = 0.04 real seconds.
    const FrameClock& c = Clk();
    return c.timeScale > 0 ? c.fixedDeltaTime / c.timeScale : c.fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Shorter steps than the floor only freeze the frame under their own count.
    if (!PositiveFinite(seconds) || seconds < kMinPhysicsStep) {
        Debug::LogWarning(Format("Physics step {0} refused: it must be positive and finite; keeping {1}.",
                                 seconds, Clk().fixedDeltaTime));
        return;
    }
    Clk().fixedDeltaTime = seconds;
}
float Time::MaximumDeltaTime() {
    return Clk().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (!PositiveFinite(seconds)) {
        Debug::LogWarning(
            Format("Maximum frame delta {0} refused; keeping {1}.", seconds, Clk().maximumDeltaTime));
        return;
    }
    Clk().maximumDeltaTime = seconds;
}
float Time::GameTime() {
    return static_cast<float>(Clk().inFixedStep ? Clk().fixedTime : Clk().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(Clk().unscaledTime);
}
float Time::FixedTime() {
    return static_cast<float>(Clk().fixedTime);
}
float Time::TimeSinceLevelLoad() {
    // Subtracts as doubles and narrows last: near 100000 seconds floats lie about 0.008 apart, so
    // narrowing first would make short spans jump.
    return static_cast<float>(Clk().time - Clk().sceneLoadTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(Clk().realtime);
}
int Time::FrameCount() {
    return Clk().frameCount;
}
bool Time::InFixedTimeStep() {
    return Clk().inFixedStep;
}
float Time::DisplayRefreshRate() {
    return Clk().displayRefreshRate;
}
void Time::SetDisplayRefreshRate(float hz) {
    Clk().displayRefreshRate = hz;
}

}  // namespace engine
