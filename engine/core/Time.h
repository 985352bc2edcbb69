#pragma once

namespace engine {

// The shortest physics step accepted, and the most steps one frame runs whatever the frame cap.
inline constexpr float kMinPhysicsStep = 1e-4f;
inline constexpr int kMaxPhysicsStepsPerFrame = 100000;

// A world's clock, advanced by World::Step.
struct FrameClock {
    double time = 0;  // game time at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;  // game time of the last physics step
    double realtime = 0;   // real time since start-up
    double sceneLoadTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float displayRefreshRate = 90;
    int frameCount = 0;
    bool inFixedStep = false;
};

// The current world's clock, as game code reads it.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    // The real time one physics step stands for: the step over the time scale (the step itself when paused).
    static float FixedUnscaledDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // below kMinPhysicsStep or non-finite: refused
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float GameTime();  // seconds of game time since start
    static float UnscaledTime();
    static float FixedTime();
    static float TimeSinceLevelLoad();
    static float RealtimeSinceStartup();
    static int FrameCount();
    static bool InFixedTimeStep();
    static float DisplayRefreshRate();
    static void SetDisplayRefreshRate(float hz);
};

}  // namespace engine
