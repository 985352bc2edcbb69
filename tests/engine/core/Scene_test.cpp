/*
 * Checks scene loading first, then the time rules of a world's frame, with a last test on focus
 * and pause. Loads asked for through SceneManager take effect at the end of the frame, and the
 * journal shows in which order old and new objects are told. The time tests let small probe
 * components record what the Time functions report inside physics steps and outside them, then
 * compare it with values worked out from time scale, frame length and step length.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using coretest::JournalScope;
using coretest::Recorder;
using tarn::test::WorldTest;

const bool kScenes = [] {
    SceneManager::RegisterScene("CoreSceneA", 901,
                                [](Scene&) { GameObject::Create("FromA")->AddComponent<Recorder>(); });
    // The setting is given after AddComponent, yet the journal later reads "FromB.Awake:2": Awake
    // waits until the whole scene is built, so it sees values set by the builder.
    SceneManager::RegisterScene("CoreSceneB", 902, [](Scene&) {
        GameObject* b = GameObject::Create("FromB");
        b->AddComponent<Recorder>()->setting = 2;
        GameObject::Create("ChildB", &b->transform());
    });
    return true;
}();

class SceneTest : public WorldTest {
protected:
    // Loads at once, so each test begins with CoreSceneA active and FromA awake.
    SceneTest() { world->LoadSceneNow("CoreSceneA"); }
};

TEST_F(SceneTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(kScenes);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "CoreSceneA");
    GameObject* keeper = Make("Keeper");
    Make("KeeperChild", &keeper->transform());
    DontDestroyOnLoad(keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the load where a
    // bare pointer could not.
    const Ref<GameObject> fromA(GameObject::Find("FromA"));
    // Gives the level clock and the game clock a value, so that the end of the test can tell the
    // one that restarts from the one that runs on.
    StepSeconds(0.5f);

    JournalScope journal;
    std::vector<std::string> loaded;
    const uint64_t token = SceneManager::SceneLoaded().Add([&](Scene& s, LoadSceneMode) {
        loaded.push_back(s.Name());
        // Listeners may count on the new objects being enabled: the event comes after their
        // OnEnable.
        EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "FromB.OnEnable"),
                  journal.lines.end());
    });
    SceneManager::LoadScene("CoreSceneB");
    EXPECT_TRUE(fromA);  // not before the end of the frame
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "CoreSceneA");
    Step();
    // The listener refers to locals of this test, so it must not stay behind.
    SceneManager::SceneLoaded().Remove(token);
    EXPECT_FALSE(fromA);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "CoreSceneB");
    EXPECT_EQ(loaded, (std::vector<std::string>{"CoreSceneB"}));
    const std::vector<std::string> order = {"FromA.OnDisable", "FromA.OnDestroy", "FromB.Awake:2",
                                            "FromB.OnEnable"};
    // Keeps just the four lines of interest, since other callbacks may write to the journal as
    // well. Their order is compared, and a repeat of one of them would fail too.
    std::vector<std::string> seen = journal.lines;
    std::erase_if(
        seen, [&](const std::string& l) { return std::find(order.begin(), order.end(), l) == order.end(); });
    EXPECT_EQ(seen, order);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_NE(GameObject::Find("KeeperChild"), nullptr);
    // Survivors move to the persistent scene, which is what keeps them out of the replaced one;
    // the child follows its parent.
    EXPECT_EQ(keeper->GetScene(), &world->PersistentScene());
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0f, 1e-6f);
    EXPECT_GT(Time::GameTime(), 0.4f);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene) {
    SceneManager::LoadScene("CoreSceneB", LoadSceneMode::Additive);
    Step();
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "CoreSceneA");
    EXPECT_NE(GameObject::Find("FromA"), nullptr);
    EXPECT_NE(GameObject::Find("FromB"), nullptr);
    EXPECT_EQ(GameObject::Find("FromB")->GetScene()->Name(), "CoreSceneB");
    // Objects created at run time go to the active scene.
    EXPECT_EQ(Make("New")->GetScene()->Name(), "CoreSceneA");
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndKeepsTheCurrentOne) {
    SceneManager::LoadScene("NoSuchScene");
    // The overload by build index has a message of its own for an unknown number.
    SceneManager::LoadScene(12345);
    Step();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "Scene 'NoSuchScene' couldn't be loaded because it has not been added to the build."));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "Scene with build index 12345 couldn't be loaded because it is not in the build."));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "CoreSceneA");
    EXPECT_NE(GameObject::Find("FromA"), nullptr);
    SceneManager::LoadScene(902);  // by build index
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "CoreSceneB");
}

// ---- Time -------------------------------------------------------------------------------------

class StepCounter : public Behaviour {
public:
    int steps = 0;
    std::vector<float> deltas;
    // Records DeltaTime from inside the step, where it must read as the step length and not the
    // frame's.
    void FixedUpdate() override {
        ++steps;
        deltas.push_back(Time::DeltaTime());
        EXPECT_TRUE(Time::InFixedTimeStep());
    }
};
TARN_REGISTER_COMPONENT(StepCounter);

using TimeTest = WorldTest;

TEST_F(TimeTest, RefusesBadPhysicsStepsAndTimeScalesWithAWarning) {
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);
    // NaN needs a case of its own: comparisons such as v <= 0 are false for it, so a plain range
    // test would let it through.
    const float bad[] = {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        // Cleared for each value, so that exactly one warning can be counted.
        log.Clear();
        Time::SetFixedDeltaTime(v);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f) << v;
        EXPECT_EQ(log.Matching("refused").size(), 1u) << v;
        EXPECT_EQ(log.Lines().back().level, LogLevel::Warning);
    }
    Time::SetFixedDeltaTime(-0.01f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Physics step -0.01 refused: it must be positive and finite; keeping 0.02."));
    for (float v : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        log.Clear();
        Time::SetTimeScale(v);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        EXPECT_EQ(log.Matching("refused").size(), 1u);
    }
    Time::SetTimeScale(0);  // zero is a pause, not an error
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.01f);
}

TEST_F(TimeTest, PhysicsStepsFollowGameTimeAndTheFrameCap) {
    auto* counter = Make()->AddComponent<StepCounter>();
    struct Case {
        const char* name;
        float scale, frame;
        int frames, steps;
        float delta, gameTime;
    };
    // Steps are scaled game time divided by 0.02 s: 1 s gives 50 and half speed gives 25. The long
    // frame counts as 1/3 s, which holds 16 whole steps (0.32 s); the unscaled clocks still
    // advance by the full second.
    const Case cases[] = {
        {"one second at 90 fps", 1, 1.0f / 90, 90, 50, 1.0f / 90, 1.0f},
        {"half speed", 0.5f, 1.0f / 90, 90, 25, 0.5f / 90, 0.5f},
        {"paused", 0, 1.0f / 90, 90, 0, 0, 0},
        {"one long frame is capped at 1/3 s", 1, 1.0f, 1, 16, 1.0f / 3, 1.0f / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the world destroys the earlier counter with it, so the pointer is fetched
        // anew, and the clocks start at zero.
        world = std::make_unique<World>();
        counter = Make()->AddComponent<StepCounter>();
        Time::SetTimeScale(c.scale);
        world->StepFrames(c.frames, c.frame);
        EXPECT_EQ(counter->steps, c.steps);
        for (float d : counter->deltas) EXPECT_FLOAT_EQ(d, 0.02f);  // the step length inside steps
        EXPECT_NEAR(Time::DeltaTime(), c.delta, 1e-6f);
        EXPECT_NEAR(Time::UnscaledDeltaTime(), c.frame, 1e-6f);
        EXPECT_NEAR(Time::GameTime(), c.gameTime, 1e-4f);
        EXPECT_NEAR(Time::UnscaledTime(), c.frame * c.frames, 1e-4f);
        EXPECT_NEAR(Time::RealtimeSinceStartup(), c.frame * c.frames, 1e-4f);
        EXPECT_EQ(Time::FrameCount(), c.frames);
    }
}

// Steps too short to be meant would freeze a frame under their count: refused as zero is.
TEST_F(TimeTest, PhysicsStepsBelowTheFloorAreRefusedAndAFrameRunsBoundedSteps) {
    for (float v : {1e-10f, 1e-6f, 9e-5f}) {
        log.Clear();
        Time::SetFixedDeltaTime(v);
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f) << v;
        EXPECT_EQ(log.Matching("refused: it must be positive and finite; keeping 0.02.").size(), 1u) << v;
    }
    // The floor itself is accepted; only values below it are refused.
    Time::SetFixedDeltaTime(kMinPhysicsStep);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), kMinPhysicsStep);

    auto* counter = Make()->AddComponent<StepCounter>();
    // The bounds fit a floor of about 0.0001 s. At scale 100 the count follows the unscaled 1/3 s,
    // about 3333 steps and not the 333,333 that 33 s would need. The huge cap lets the full second
    // through, about 10,000 steps.
    struct Case {
        const char* name;
        float scale, maxDelta;
        int low, high;
    };
    const Case cases[] = {
        // 33 s of game time in one frame: only what the 1/3 s cap implies runs, the rest is dropped.
        {"fast forward", 100, 1.0f / 3, 3000, 3335},
        // A cap far beyond any frame: the frame's own second, with no overflow of the count.
        {"huge cap", 1, 1e30f, 9990, 10010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter->steps = 0;
        Time::SetTimeScale(c.scale);
        Time::SetMaximumDeltaTime(c.maxDelta);
        world->Step(1.0f);
        EXPECT_GE(counter->steps, c.low);
        EXPECT_LE(counter->steps, c.high);
    }
    // The dropped backlog does not come back in the next frame.
    counter->steps = 0;
    Time::SetTimeScale(1);
    world->Step(0.01f);
    // 0.01 s at this step length is about 100 steps; more would mean that time left over from the
    // fast forward was still being made up.
    EXPECT_NEAR(counter->steps, 100, 1);
}

TEST_F(TimeTest, ThePhysicsStepIsWritableAndTheDisplayRateKept) {
    auto* counter = Make()->AddComponent<StepCounter>();
    Time::SetFixedDeltaTime(0.01f);
    StepSeconds(1.0f);
    EXPECT_NEAR(counter->steps, 100, 1);
    EXPECT_FLOAT_EQ(Time::DisplayRefreshRate(), 90.0f);
    Time::SetDisplayRefreshRate(120);
    EXPECT_FLOAT_EQ(Time::DisplayRefreshRate(), 120.0f);
}

// Slow motion must not change what one physics step means in real time: a launch speed computed in
// LateUpdate from the step's real length stays the same at every time scale.
class SlowMotionProbe : public Behaviour {
public:
    std::vector<float> stepDeltas, stepUnscaled, routineUnscaled, lateFixedUnscaled;
    void Start() override { StartCoroutine(AfterSteps()); }
    void FixedUpdate() override {
        stepDeltas.push_back(Time::DeltaTime());
        stepUnscaled.push_back(Time::UnscaledDeltaTime());
    }
    void LateUpdate() override { lateFixedUnscaled.push_back(Time::FixedUnscaledDeltaTime()); }

private:
    // Resumes inside the physics pass, so UnscaledDeltaTime must read there as it does in
    // FixedUpdate. LateUpdate runs outside the steps and has to ask for FixedUnscaledDeltaTime
    // instead.
    Routine AfterSteps() {
        for (;;) {
            co_await WaitForFixedUpdate();
            routineUnscaled.push_back(Time::UnscaledDeltaTime());
        }
    }
};
TARN_REGISTER_COMPONENT(SlowMotionProbe);

TEST_F(TimeTest, APhysicsStepsRealLengthFollowsTheTimeScale) {
    struct Case {
        float scale, fixedUnscaled;
    };
    // The real length is the step divided by the scale: 0.02 / 0.25 = 0.08 s in slow motion, 0.02
    // / 2 = 0.01 s at double speed.
    const Case cases[] = {{1, 0.02f}, {0.5f, 0.04f}, {0.25f, 0.08f}, {2, 0.01f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        world = std::make_unique<World>();
        auto* probe = Make()->AddComponent<SlowMotionProbe>();
        Time::SetTimeScale(c.scale);
        EXPECT_FLOAT_EQ(Time::FixedUnscaledDeltaTime(), c.fixedUnscaled);
        Step(45);
        // Without these two checks the loops below would pass on empty lists.
        ASSERT_FALSE(probe->stepUnscaled.empty());
        ASSERT_FALSE(probe->routineUnscaled.empty());
        for (float d : probe->stepDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
        for (float d : probe->stepUnscaled) EXPECT_FLOAT_EQ(d, c.fixedUnscaled);
        for (float d : probe->routineUnscaled) EXPECT_FLOAT_EQ(d, c.fixedUnscaled);
        for (float d : probe->lateFixedUnscaled) EXPECT_FLOAT_EQ(d, c.fixedUnscaled);
        EXPECT_NEAR(Time::UnscaledDeltaTime(), kFrame, 1e-6f);  // outside steps: the frame's real delta
    }
    // Paused: no step runs, and the length reads as the step itself rather than infinity.
    Time::SetTimeScale(0);
    EXPECT_FLOAT_EQ(Time::FixedUnscaledDeltaTime(), 0.02f);
    Time::SetFixedDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(Time::FixedUnscaledDeltaTime(), 0.01f);
}

TEST_F(TimeTest, TheEditorFlagIsHeldByTheWorld) {
    EXPECT_FALSE(Application::IsEditor());
    Application::SetIsEditor(true);
    EXPECT_TRUE(Application::IsEditor());
    // The flag goes with the world that held it: a new one starts as not being the editor.
    world = std::make_unique<World>();
    EXPECT_FALSE(Application::IsEditor());
    Application::SetIsEditor(true);
    Application::SetIsEditor(false);
    EXPECT_FALSE(Application::IsEditor());
}

// Focus and pause reach the components of active objects.
TEST_F(TimeTest, FocusAndPauseReachActiveComponents) {
    // Local to the test and without a registration line, which adding a component by its type
    // doesn't need.
    class Watcher : public Behaviour {
    public:
        std::vector<std::string> seen;
        void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    };
    auto* on = Make("On")->AddComponent<Watcher>();
    GameObject* offObject = Make("Off");
    auto* off = offObject->AddComponent<Watcher>();
    offObject->SetActive(false);
    // Each change must arrive once and in this order; the inactive object is told of none, and
    // nothing is made up to it.
    world->SetFocus(false);
    world->SetPaused(true);
    world->SetPaused(false);
    world->SetFocus(true);
    EXPECT_EQ(on->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(off->seen.empty());
    EXPECT_TRUE(Application::IsFocused());
}

}  // namespace
