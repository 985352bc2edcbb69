#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
};

struct ParticleMainModule {
    float duration = 5.0f;
    bool loop = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();
    float startDelay = 0.0f;
    bool playOnAwake = true;
    int maxParticles = 1000;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color = Color::White();
};

// Emits particles from its object along its forward axis and ages them in game time (or real time with
// useUnscaledTime). A non-looping system stops emitting after its duration and ends once the last
// particle has died; then its stop action runs.
class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    // Copies the settings; a copy starts stopped and empty.
    ParticleSystem(const ParticleSystem& other)
        : Component(other), main(other.main), emission(other.emission) {}

    ParticleMainModule main;
    ParticleEmissionModule emission;
    // Raised when the system ends with the Callback stop action.
    EventList<> onStopped;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Spawns count particles at once, whatever the state; maxParticles still holds.
    void Emit(int count);

    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsStopped() const { return state_ == State::Stopped; }
    bool IsPaused() const { return state_ == State::Paused; }
    bool IsEmitting() const { return state_ == State::Playing && emitting_; }
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return cycleTime_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Driven by the particle layer once a frame.
    void Simulate(float gameDelta, float unscaledDelta);

private:
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void ForTree(bool withChildren, F&& f);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void Age(float dt);
    void Emitting(float dt);
    void FireBursts();
    void Finish();

    State state_ = State::Stopped;
    State pausedFrom_ = State::Stopped;
    bool emitting_ = false;
    bool ending_ = false;  // left playing: the stop action waits for the last particle
    float delayLeft_ = 0.0f;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
    std::vector<int> burstCycles_;
    std::vector<Particle> particles_;
};

}  // namespace engine
