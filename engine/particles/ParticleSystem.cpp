/*
 * Runs the life cycle of a particle system: play, pause and stop requests change its state, and
 * Simulate advances it once a frame. Each step ages the particles, then emits new ones by rate and
 * burst, then checks whether the system has ended. Leaving play sets ending_, and Finish runs the
 * stop action only when that flag is set and no particle is left. Public controls can reach child
 * systems through ForTree, while the stop action belongs to each system alone.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/ParticleSimulation.h"

namespace engine {

TARN_REGISTER_COMPONENT(ParticleSystem);

namespace {
// A zero-length cycle would never end; the shortest one is 50 ms.
constexpr float kMinDuration = 0.05f;
}  // namespace

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    f(*this);
    if (!withChildren) return;
    // The search may return this system too; the check keeps f from running on it twice.
    for (ParticleSystem* child : GetComponentsInChildren<ParticleSystem>())
        if (child != this) f(*child);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& s) {
        // A second pause would overwrite pausedFrom_ with Paused, and Play would then restart the
        // cycle instead of resuming it.
        if (s.state_ == State::Paused) return;
        s.pausedFrom_ = s.state_;
        s.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    const auto alive = [](const ParticleSystem& s) {
        return s.state_ == State::Playing || !s.particles_.empty();
    };
    if (alive(*this)) return true;
    if (!withChildren) return false;
    for (const ParticleSystem* child : GetComponentsInChildren<ParticleSystem>())
        if (child != this && alive(*child)) return true;
    return false;
}

void ParticleSystem::PlaySelf() {
    // Resuming leaves delay, cycle time, rate carry and burst counts as they were. A system paused
    // while stopped falls through and starts a fresh cycle.
    if (state_ == State::Paused && pausedFrom_ == State::Playing) {
        state_ = State::Playing;
        return;
    }
    // Playing and still emitting: nothing to do. Past its duration, a new cycle begins.
    if (state_ == State::Playing && emitting_) return;
    state_ = State::Playing;
    emitting_ = true;
    // Cancels a pending stop action, since the system is running again. Particles still alive from
    // the last cycle are kept.
    ending_ = false;
    delayLeft_ = std::max(main.startDelay, 0.0f);
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    burstCycles_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    const bool wasRunning = state_ != State::Stopped || !particles_.empty();
    state_ = State::Stopped;
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
    // Stopping a system that is already stopped and empty leaves ending_ unset, so its stop action
    // does not run again.
    if (wasRunning) ending_ = true;
    if (ending_ && particles_.empty()) Finish();
}

void ParticleSystem::Emit(int count) {
    // With a limit of 1000 and 990 alive, a request for 30 adds 10. Room is negative if the limit
    // was lowered below the live count, and nothing is added.
    const int room = std::max(main.maxParticles, 0) - ParticleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    const Particle p{t.Position(),   t.Forward() * main.startSpeed, 0.0f, main.startLifetime, main.startSize,
                     main.startColor};
    particles_.insert(particles_.end(), static_cast<size_t>(count), p);
}

void ParticleSystem::OnEnable() {
    if (ParticleSimulation* sim = ParticleSimulation::Current()) sim->Register(*this);
    // Runs on every enable, not just the first.
    if (main.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    if (ParticleSimulation* sim = ParticleSimulation::Current()) sim->Unregister(*this);
    // An inactive system neither runs nor keeps particles; its stop action does not fire.
    state_ = State::Stopped;
    emitting_ = false;
    ending_ = false;
    particles_.clear();
}

void ParticleSystem::OnDestroy() {
    if (ParticleSimulation* sim = ParticleSimulation::Current()) sim->Unregister(*this);
}

void ParticleSystem::Simulate(float gameDelta, float unscaledDelta) {
    if (state_ == State::Paused) return;
    float dt = (main.useUnscaledTime ? unscaledDelta : gameDelta) * main.simulationSpeed;
    // A negative or non-finite step counts as zero, so particles never grow younger and cycle time
    // stays finite.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Ageing comes before emission, so a new particle keeps age zero and its spawn position until
    // the next step. Stopped systems age too, which lets their last particles die.
    Age(dt);
    if (state_ == State::Playing && emitting_) Emitting(dt);
    if (state_ == State::Playing && !emitting_ && particles_.empty()) {
        state_ = State::Stopped;
        ending_ = true;
    }
    if (ending_ && particles_.empty()) Finish();
}

void ParticleSystem::Age(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Written as a negation so that a NaN age or lifetime also removes the particle.
    std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.lifetime); });
}

void ParticleSystem::Emitting(float dt) {
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) return;
        // Time past the end of the delay goes to emission: with 0.010 s left and a 0.016 s step,
        // 0.006 s is emitted.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    const float duration = std::max(main.duration, kMinDuration);
    float remaining = dt;
    while (true) {
        // Splits the step at the cycle's end. At 4.99 s of a 5 s cycle, a 0.016 s step gives 0.010
        // s here and about 0.006 s to the next cycle.
        const float step = std::min(remaining, duration - cycleTime_);
        if (emission.enabled && std::isfinite(emission.rateOverTime) && emission.rateOverTime > 0.0f) {
            // The fraction carries over between steps: 10 per second at 0.016 s adds 0.16, so the
            // seventh step reaches 1.12, emits one and keeps 0.12.
            rateCarry_ += emission.rateOverTime * step;
            const float whole = std::floor(rateCarry_);
            rateCarry_ -= whole;
            Emit(static_cast<int>(whole));
        }
        cycleTime_ += step;
        remaining -= step;
        // Runs before the end check, so a burst timed exactly at the duration still fires.
        FireBursts();
        if (cycleTime_ < duration) return;
        if (!main.loop) {
            cycleTime_ = duration;
            emitting_ = false;
            return;
        }
        cycleTime_ = 0.0f;
        burstCycles_.assign(emission.bursts.size(), 0);
        if (remaining <= 0.0f) return;
    }
}

void ParticleSystem::FireBursts() {
    if (!emission.enabled) return;
    // The burst list can change size during a cycle; added entries start with no firings.
    burstCycles_.resize(emission.bursts.size(), 0);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        const float interval = std::max(b.repeatInterval, 0.0001f);
        // Catches up on every repeat now due. With time 0, interval 0.01 and three cycles, a cycle
        // time of 0.016 fires two and leaves the third for 0.02.
        while (burstCycles_[i] < std::max(b.cycleCount, 1) &&
               b.time + burstCycles_[i] * interval <= cycleTime_) {
            Emit(b.count);
            ++burstCycles_[i];
        }
    }
}

void ParticleSystem::Finish() {
    // Cleared before the action, so a handler that calls Stop again does not re-enter Finish.
    ending_ = false;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            if (!gameObject().IsMarkedForDestroy()) engine::Destroy(&gameObject());
            break;
        case ParticleSystemStopAction::Callback:
            onStopped.Invoke();
            break;
    }
}

}  // namespace engine
