/*
 * Drives particle systems frame by frame through the WorldTest world and checks their counts,
 * states and clocks. Most tests take a stopped burst from MakeBurst, adjust its settings, call
 * Play and then step time. Play alone changes the state, while scheduled particles come out during
 * a step, so counts are read after stepping. The time scale is global and must be set before the
 * steps it is to affect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/ParticleSystem.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class ParticleSystemTest : public WorldTest {
protected:
    // A non-looping burst effect, not yet playing.
    ParticleSystem* MakeBurst(int count, float lifetime, float duration, const std::string& name = "Sparks",
                              Transform* parent = nullptr) {
        auto* ps = Make(name, parent)->AddComponent<ParticleSystem>();
        // A new system starts playing by itself when awakened, so it is stopped before its
        // settings are replaced.
        ps->Stop();
        ps->main.loop = false;
        ps->main.duration = duration;
        ps->main.startLifetime = lifetime;
        // With no continuous rate, the burst at 0 s is the only scheduled emission, which makes
        // exact counts possible.
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0.0f, count}};
        return ps;
    }
    // Seconds of frames stepped until the system is no longer alive; -1 past the limit.
    float SecondsUntilDead(const ParticleSystem& ps, float limit) {
        // Steps before it looks, so the smallest result is one frame. The -1 for a system that
        // never dies falls outside any expected time and fails the comparison.
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            Step();
            if (!ps.IsAlive()) return frame * kFrame;
        }
        return -1.0f;
    }
};

// The expected time is the longer of lifetime and duration, divided by the time scale unless the
// system runs unscaled. For example, 0.5 s of life at scale 0.5 takes 1 s of frames, but 0.5 s
// when unscaled; at scale 0 the unscaled system still ends after 0.3 s.
TEST_F(ParticleSystemTest, BurstEndsAfterItsLifetimeOrTheDurationWhicheverIsLater) {
    struct Case {
        float lifetime, duration, timeScale;
        bool unscaled;
        float expectedSeconds;  // of frames stepped
    };
    const Case cases[] = {
        {0.5f, 0.2f, 1, false, 0.5f},   {0.5f, 1.0f, 1, false, 1.0f}, {0.5f, 0.2f, 0.5f, false, 1.0f},
        {0.5f, 0.2f, 0.5f, true, 0.5f}, {0.3f, 0.2f, 0, true, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lifetime << " s life, " << c.duration << " s, scale "
                                        << c.timeScale << (c.unscaled ? " unscaled" : ""));
        Time::SetTimeScale(c.timeScale);
        ParticleSystem* ps = MakeBurst(20, c.lifetime, c.duration);
        ps->main.useUnscaledTime = c.unscaled;
        ps->Play();
        Step();
        EXPECT_EQ(ps->ParticleCount(), 20);
        EXPECT_TRUE(ps->IsPlaying());
        // The extra frame accounts for the Step made above, before the counting began.
        EXPECT_NEAR(SecondsUntilDead(*ps, 5) + kFrame, c.expectedSeconds, 1.5f * kFrame);
        EXPECT_FALSE(ps->IsPlaying());
        EXPECT_TRUE(ps->IsStopped());
        EXPECT_EQ(ps->ParticleCount(), 0);
    }
}

TEST_F(ParticleSystemTest, GameTimeStoppedHoldsScaledSystems) {
    Time::SetTimeScale(0);
    ParticleSystem* ps = MakeBurst(5, 0.2f, 0.1f);
    ps->Play();
    StepSeconds(1);
    EXPECT_EQ(ps->ParticleCount(), 5);  // the burst at 0 s comes out, then nothing ages
    EXPECT_FLOAT_EQ(ps->Particles()[0].age, 0.0f);
    EXPECT_TRUE(ps->IsPlaying());
}

// The steady count is rate times lifetime, 30 × 1 = 30. After the cap drops to 10, 1.5 s is long
// enough for the older particles to expire, and Emit is bound by the same cap.
TEST_F(ParticleSystemTest, RateOverTimeFillsUpToASteadyCountAndTheCap) {
    auto* ps = Make("Smoke")->AddComponent<ParticleSystem>();  // plays on awake, loops
    ps->main.startLifetime = 1;
    ps->emission.rateOverTime = 30;
    StepSeconds(2.5f);
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    EXPECT_TRUE(ps->IsEmitting());
    ps->main.maxParticles = 10;
    StepSeconds(1.5f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->Emit(5);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_NEAR(ps->Time(), 4.0f, 0.05f);  // 4 s into its 5 s cycle
    StepSeconds(1.5f);
    // 4 s plus 1.5 s is 5.5 s, which in a looping 5 s cycle reads as 0.5 s.
    EXPECT_NEAR(ps->Time(), 0.5f, 0.05f);  // wrapped
}

// StopEmitting lets live particles finish, so the system stays alive after Stop;
// StopEmittingAndClear ends it at once. The duration of 5 s is never reached, so the stop action
// can only come from the explicit Stop.
TEST_F(ParticleSystemTest, StopBehavioursAndStopActions) {
    struct Case {
        ParticleSystemStopBehavior behavior;
        ParticleSystemStopAction action;
        bool aliveRightAfterStop;
    };
    const Case cases[] = {
        {ParticleSystemStopBehavior::StopEmitting, ParticleSystemStopAction::Destroy, true},
        {ParticleSystemStopBehavior::StopEmittingAndClear, ParticleSystemStopAction::Destroy, false},
        {ParticleSystemStopBehavior::StopEmitting, ParticleSystemStopAction::Disable, true},
        {ParticleSystemStopBehavior::StopEmitting, ParticleSystemStopAction::Callback, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action) * 10 + static_cast<int>(c.behavior));
        ParticleSystem* ps = MakeBurst(8, 0.5f, 5);
        ps->main.stopAction = c.action;
        int callbacks = 0;
        ps->onStopped.AddListener([&] { ++callbacks; });
        // Turns null once the object is destroyed, which lets the loop observe the Destroy action
        // without touching a dead object.
        Ref<GameObject> object(&ps->gameObject());
        ps->Play();
        Step();
        ps->Stop(true, c.behavior);
        EXPECT_FALSE(ps->IsPlaying());
        EXPECT_EQ(ps->IsAlive(), c.aliveRightAfterStop);
        Ref<ParticleSystem> system(ps);
        // Longer than the 0.5 s lifetime, so the last particles are gone and the stop action has
        // had time to run.
        StepSeconds(0.6f);
        // After Destroy the component is gone along with its object, so the reference is tested
        // before it is used.
        EXPECT_TRUE(!system || !system->IsAlive());
        EXPECT_EQ(object == nullptr, c.action == ParticleSystemStopAction::Destroy);
        if (c.action == ParticleSystemStopAction::Disable) {
            EXPECT_FALSE(object->ActiveSelf());
        }
        EXPECT_EQ(callbacks, c.action == ParticleSystemStopAction::Callback ? 1 : 0);
    }
}

TEST_F(ParticleSystemTest, NaturalEndRunsTheStopActionOnce) {
    ParticleSystem* ps = MakeBurst(3, 0.2f, 0.1f);
    ps->main.stopAction = ParticleSystemStopAction::Destroy;
    Ref<GameObject> object(&ps->gameObject());
    ps->Play();
    // 0.15 s is past the 0.1 s duration but short of the 0.2 s lifetime: the object must survive
    // until its last particle dies, which the next 0.1 s covers.
    StepSeconds(0.15f);
    EXPECT_TRUE(object);
    StepSeconds(0.1f);
    EXPECT_FALSE(object);
}

// Pausing at 0.2 s holds the particles through 2 s of frames. Play then continues the old cycle:
// 0.2 + 0.35 = 0.55 s exceeds the 0.5 s lifetime, so none remain. A restarted burst would be only
// 0.35 s old and still counted.
TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumes) {
    ParticleSystem* ps = MakeBurst(4, 0.5f, 0.1f);
    ps->Play();
    StepSeconds(0.2f);
    ps->Pause();
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_TRUE(ps->IsAlive());
    StepSeconds(2);
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 4);
    StepSeconds(0.35f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ChildrenFollowUnlessToldOtherwise) {
    ParticleSystem* parent = MakeBurst(2, 5, 5, "Explosion");
    ParticleSystem* child = MakeBurst(3, 5, 5, "Debris", &parent->transform());
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Stop(/*withChildren=*/false);
    EXPECT_TRUE(child->IsPlaying());
    // The parent itself has been stopped; including children, it counts as alive because the child
    // still plays.
    EXPECT_TRUE(parent->IsAlive(true));
    parent->Stop();
    parent->Clear();
    EXPECT_FALSE(parent->IsAlive(true));
    // The reverse case: only the child runs, so the parent's answer depends entirely on whether
    // children are included.
    child->Play(false);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true));
}

// The delay shifts the whole cycle: no particles at 0.25 s, six at 0.35 s, and emission over by
// 0.3 + 0.5 = 0.8 s. At 0.95 s the particles, with 2 s to live, still exist, so a second Play adds
// six to them.
TEST_F(ParticleSystemTest, StartDelayAndPlayAfterTheDuration) {
    ParticleSystem* ps = MakeBurst(6, 2, 0.5f);
    ps->main.startDelay = 0.3f;
    ps->Play();
    StepSeconds(0.25f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    StepSeconds(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 6);
    StepSeconds(0.6f);  // past the duration, particles still alive
    EXPECT_FALSE(ps->IsEmitting());
    ps->main.startDelay = 0;
    ps->Play();  // a new cycle on top of the old particles
    Step();
    EXPECT_EQ(ps->ParticleCount(), 12);
}

TEST_F(ParticleSystemTest, PlayOnAwakeCopiesAndBadSettings) {
    // Building the scene holds back awakening until EndBuild, so playOnAwake can be switched off
    // before it is read.
    world->BeginBuild(world->ActiveScene());
    auto* ps = Make("Fire")->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    world->EndBuild();
    EXPECT_TRUE(ps->IsStopped());
    ps->main.playOnAwake = true;
    ps->Emit(4);
    // The copy takes over the settings, including playOnAwake, but not the four particles just
    // emitted.
    ParticleSystem* copy = Instantiate(*ps, Vector3(0), Quaternion(1, 0, 0, 0));
    EXPECT_TRUE(copy->IsPlaying());  // plays on awake, empty
    EXPECT_EQ(copy->ParticleCount(), 0);

    // Out-of-range settings must not spoil particle state: a NaN speed may not reach the ages.
    // Further down, a negative Emit count adds nothing, and particles with zero lifetime are gone
    // within two steps.
    ps->main.duration = 0;
    ps->main.simulationSpeed = std::numeric_limits<float>::quiet_NaN();
    ps->emission.rateOverTime = -5;
    ps->Play();
    StepSeconds(0.5f);
    for (const Particle& p : ps->Particles()) EXPECT_TRUE(std::isfinite(p.age));
    ps->Clear();
    ps->main.simulationSpeed = 1;
    ps->main.startLifetime = 0;
    ps->Emit(-3);
    ps->Emit(2);
    Step(2);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

}  // namespace
}  // namespace tarn::test
