/*
 * Checks when routines and delayed calls resume, and what ends them, by driving a whole World
 * frame by frame. A test starts a routine on a Runner component, advances the world with Step and
 * compares the frame numbers or journal lines it left behind. A routine's body runs up to its
 * first wait inside StartCoroutine, and later parts run from within Step. Many routines here are
 * lambdas capturing by reference: the captures stay in the lambda object and not in the coroutine
 * frame, so the lambda must outlive the routine.
 */
#include <functional>

#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

// Runs the routines a test hands it; remembers the frame each one resumed in.
class Runner : public Behaviour {
public:
    std::vector<std::string> notes;
    void Note(const std::string& s) { notes.push_back(s); }
};
TARN_REGISTER_COMPONENT(Runner);

class RoutineTest : public WorldTest {
protected:
    RoutineTest() {
        // The physics cases below depend on this length: with frames of 1/90 s a step falls due in
        // frame 2, at 0.0222 s.
        Time::SetFixedDeltaTime(0.02f);
        runner = Make("Runner")->AddComponent<Runner>();
    }
    Runner* runner = nullptr;
};

// The parameters are copied into the coroutine frame, so the std::function outlives the
// StartCoroutine call; r and resumedAt are bare pointers and must stay valid until the routine
// ends.
Routine OneWait(Runner* r, std::function<WaitAwaiter()> wait, int* resumedAt) {
    r->Note("before");
    co_await wait();
    *resumedAt = Time::FrameCount();
}

TEST_F(RoutineTest, FirstStepRunsInsideStartCoroutine) {
    // Stays -1 until the routine resumes; frame counts are not negative, so -1 can't be mistaken
    // for one.
    int resumed = -1;
    const Coroutine handle = runner->StartCoroutine(OneWait(runner, NextFrame, &resumed));
    EXPECT_EQ(runner->notes, (std::vector<std::string>{"before"}));
    EXPECT_TRUE(handle.IsRunning());
    Step();
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(handle.IsRunning());
}

struct WaitCase {
    const char* name;
    std::function<WaitAwaiter()> wait;
    float timeScale;
    int frame;  // the frame it resumes in at 90 frames a second; -1: not within 60 frames
};

// Started between frames at time 0; frames of 1/90 s, physics step 0.02 s.
TEST_F(RoutineTest, EachWaitResumesInTheRightFrameAtEveryTimeScale) {
    // The expected frame is the first whose clock reaches the wait: 0.1 s is 9 frames of 1/90 s,
    // or 18 at half speed in game time. A physics step of 0.02 s at half speed needs 4 frames,
    // since 3 give 0.0167 s and 4 give 0.0222 s.
    const WaitCase cases[] = {
        {"next frame", NextFrame, 1, 1},
        {"next frame, paused", NextFrame, 0, 1},
        {"0.1 s game time", [] { return WaitForSeconds(0.1f); }, 1, 9},
        {"0.1 s game time, half speed", [] { return WaitForSeconds(0.1f); }, 0.5f, 18},
        {"0.1 s game time, paused", [] { return WaitForSeconds(0.1f); }, 0, -1},
        {"0.1 s real time", [] { return WaitForSecondsRealtime(0.1f); }, 1, 9},
        {"0.1 s real time, half speed", [] { return WaitForSecondsRealtime(0.1f); }, 0.5f, 9},
        {"0.1 s real time, paused", [] { return WaitForSecondsRealtime(0.1f); }, 0, 9},
        {"physics step", WaitForFixedUpdate, 1, 2},
        {"physics step, half speed", WaitForFixedUpdate, 0.5f, 4},
        {"physics step, paused", WaitForFixedUpdate, 0, -1},
        {"end of frame", WaitForEndOfFrame, 1, 1},
        {"zero seconds still waits a frame", [] { return WaitForSeconds(0); }, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world starts again at frame 0 and time 0, so each case can state absolute frame
        // numbers. The fixture's runner belonged to the old world, which is why each case makes
        // its own.
        world = std::make_unique<World>();
        Time::SetTimeScale(c.timeScale);
        auto* r = Make("R")->AddComponent<Runner>();
        int resumed = -1;
        r->StartCoroutine(OneWait(r, c.wait, &resumed));
        // Stops at the first frame in which the routine resumed; after 60 frames resumed is still
        // -1, which is what the paused cases expect.
        for (int i = 0; i < 60 && resumed < 0; ++i) Step();
        EXPECT_EQ(resumed, c.frame);
    }
}

// Each kind of wait resumes at its own place in the frame.
TEST_F(RoutineTest, WaitsResumeAtTheirPlaceInTheFrame) {
    class Probe : public Behaviour {
    public:
        void FixedUpdate() override { coretest::Journal::Write("FixedUpdate"); }
        void Update() override { coretest::Journal::Write("Update"); }
        void LateUpdate() override { coretest::Journal::Write("LateUpdate"); }
    };
    coretest::JournalScope journal;
    runner->gameObject().AddComponent<Probe>();
    // Captures nothing and takes its arguments by value, so the coroutine frame holds all that the
    // body needs after the wait.
    auto waitAndNote = [](std::function<WaitAwaiter()> wait, std::string note) -> Routine {
        co_await wait();
        coretest::Journal::Write(note);
    };
    // Started in the reverse of the order expected below, so the order of starting can't produce
    // the right result by chance.
    runner->StartCoroutine(waitAndNote(WaitForEndOfFrame, "end of frame"));
    runner->StartCoroutine(waitAndNote(NextFrame, "next frame"));
    runner->StartCoroutine(waitAndNote(WaitForFixedUpdate, "physics step"));
    // One frame exactly as long as a physics step, so FixedUpdate runs once and each line appears
    // once.
    world->Step(0.02f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"FixedUpdate", "physics step", "Update", "next frame",
                                                       "LateUpdate", "end of frame"}));
}

TEST_F(RoutineTest, ConditionsAndNestedRoutines) {
    std::vector<std::pair<std::string, int>> seen;
    auto note = [&](const std::string& s) { seen.emplace_back(s, Time::FrameCount()); };
    // Two frame waits put its end two frames after its start: started in frame 5, it ends in frame
    // 7, and the parent goes on in that same frame.
    auto child = [&]() -> Routine {
        note("child start");
        co_await NextFrame();
        co_await NextFrame();
        note("child end");
    };
    auto parent = [&]() -> Routine {
        co_await WaitUntil([] { return Time::FrameCount() >= 3; });
        note("until");
        co_await WaitWhile([] { return Time::FrameCount() < 5; });
        note("while");
        co_await WaitUntil([] { return true; });  // holds now: no wait at all
        note("at once");
        co_await child();
        note("after child");
        // The temporary lambda lives until the end of the full expression, which includes the
        // co_await.
        co_await [&]() -> Routine { co_return; }();  // finishes at once: no frame lost
        note("after empty child");
    };
    runner->StartCoroutine(parent());
    Step(10);
    const std::vector<std::pair<std::string, int>> expected = {
        {"until", 3},     {"while", 5},       {"at once", 5},          {"child start", 5},
        {"child end", 7}, {"after child", 7}, {"after empty child", 7}};
    EXPECT_EQ(seen, expected);
    // Finished routines, nested ones included, leave the world's count.
    EXPECT_EQ(world->RoutineCount(), 0u);
}

TEST_F(RoutineTest, AwaitingAStartedRoutineResumesWhenItEnds) {
    int done = -1;
    // Starts in frame 0; 4/90 s is 0.044, still short of 0.05, so it ends in frame 5 and the
    // waiter resumes in that same frame.
    auto slow = []() -> Routine { co_await WaitForSeconds(0.05f); };
    const Coroutine handle = runner->StartCoroutine(slow());
    auto waiter = [&]() -> Routine {
        co_await handle;
        done = Time::FrameCount();
    };
    runner->StartCoroutine(waiter());
    Step(10);
    EXPECT_EQ(done, 5);  // 5/90 s is the first frame past 0.05 s
}

// Stopping: by handle, by name, all; a nested routine stops with the one awaiting it.
TEST_F(RoutineTest, StoppedRoutinesNeverResume) {
    int ticks = 0;
    // Endless, so it ends only by being stopped; any resumption after that would show in ticks.
    auto ticker = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    };
    auto nestedTicker = [&]() -> Routine { co_await ticker(); };

    struct Case {
        const char* name;
        std::function<void(Runner&, const Coroutine&)> stop;
        bool nested;
    };
    const Case cases[] = {
        {"by handle", [](Runner& r, const Coroutine& h) { r.StopCoroutine(h); }, false},
        {"by name", [](Runner& r, const Coroutine&) { r.StopCoroutine("Tick"); }, false},
        {"all", [](Runner& r, const Coroutine&) { r.StopAllCoroutines(); }, false},
        {"nested, by handle", [](Runner& r, const Coroutine& h) { r.StopCoroutine(h); }, true},
        {"nested, by name", [](Runner& r, const Coroutine&) { r.StopCoroutine("Tick"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = Make("R")->AddComponent<Runner>();
        // The explicit std::function gives both branches of the conditional a common type, as two
        // lambdas have unrelated types.
        r->RegisterCoroutine("Tick", c.nested ? std::function<Routine()>(nestedTicker) : ticker);
        r->RegisterCoroutine("Other", ticker);
        ticks = 0;
        const Coroutine h = r->StartCoroutine("Tick");
        Step(2);
        EXPECT_EQ(ticks, 2);
        c.stop(*r, h);
        // Stopping takes effect at once, before another frame runs, and the handle can still be
        // asked afterwards.
        EXPECT_FALSE(h.IsRunning());
        Step(3);
        EXPECT_EQ(ticks, 2);
        // Stopping by a name leaves other names alone.
        const Coroutine other = r->StartCoroutine("Other");
        // No "Tick" is running by now, so this must be harmless and must not touch "Other",
        // although both names were registered with the same ticker lambda.
        r->StopCoroutine("Tick");
        Step();
        EXPECT_TRUE(other.IsRunning());
        // Ends "Other" and removes the object, so that nothing left over adds to ticks in the next
        // case.
        r->StopAllCoroutines();
        DestroyImmediate(&r->gameObject());
    }
}

TEST_F(RoutineTest, StartByUnknownNameOrOnAnInactiveObjectLogsAnError) {
    // A failed start still returns a handle, one that reads as not running, so callers need no
    // null check.
    EXPECT_FALSE(runner->StartCoroutine("Nothing").IsRunning());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Coroutine 'Nothing' couldn't be started: no routine has that name."));
    runner->gameObject().SetActive(false);
    auto body = []() -> Routine { co_await NextFrame(); };
    EXPECT_FALSE(runner->StartCoroutine(body()).IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Coroutine couldn't be started because the game object 'Runner' is inactive!"));
}

// Deactivation and destruction end routines; disabling the component does not; reactivating restarts
// nothing.
TEST_F(RoutineTest, RoutinesEndWithTheirObjectButNotWithADisabledComponent) {
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        for (;;) {
            // A wait of zero seconds still takes a frame, so the loop ticks once per frame instead
            // of spinning.
            co_await WaitForSeconds(0.0f);
            ++ticks;
        }
    };
    Coroutine h = runner->StartCoroutine(ticker());
    runner->SetEnabled(false);
    Step(2);
    EXPECT_EQ(ticks, 2);
    runner->SetEnabled(true);
    runner->gameObject().SetActive(false);
    // Checked before any Step: deactivation itself ends the routine, without waiting for the next
    // frame.
    EXPECT_FALSE(h.IsRunning());
    runner->gameObject().SetActive(true);
    Step(2);
    EXPECT_EQ(ticks, 2);

    h = runner->StartCoroutine(ticker());
    GameObject* parent = Make("Parent");
    runner->transform().SetParent(&parent->transform());
    parent->SetActive(false);  // through a parent too
    EXPECT_FALSE(h.IsRunning());
    parent->SetActive(true);

    h = runner->StartCoroutine(ticker());
    // Destroy is deferred, so a Step has to pass before the routine counts as ended;
    // DestroyImmediate in the next test needs none.
    Destroy(runner);
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(world->RoutineCount(), 0u);
}

// A routine whose owner is destroyed from inside it (or inside a routine it awaits) stops at once:
// the caller's body must not run on after the owner has gone.
TEST_F(RoutineTest, DestroyingTheOwnerFromInsideARoutineStopsTheWholeChain) {
    bool parentRanOn = false, childRanOn = false;
    auto child = [&](Runner* r) -> Routine {
        // Runs while StartCoroutine is still on the stack, since parent and child both start
        // without waiting. The child's body goes on to its co_await after its owner is gone, and
        // must not be resumed from there. The test doesn't use runner after this either.
        DestroyImmediate(&r->gameObject());
        co_await NextFrame();
        childRanOn = true;
    };
    auto parent = [&](Runner* r) -> Routine {
        co_await child(r);
        parentRanOn = true;
    };
    runner->StartCoroutine(parent(runner));
    Step(3);
    EXPECT_FALSE(childRanOn);
    EXPECT_FALSE(parentRanOn);

    // Destroyed while waiting: the frame is released and nothing resumes.
    auto* r2 = Make("R2")->AddComponent<Runner>();
    bool resumed = false;
    auto waiter = [&]() -> Routine {
        co_await WaitForSeconds(0.05f);
        resumed = true;
    };
    const Coroutine h = r2->StartCoroutine(waiter());
    DestroyImmediate(r2);
    Step(10);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
    auto thrower = []() -> Routine {
        // The wait makes the exception come out of a later Step instead of StartCoroutine, so it
        // is the frame loop that has to catch and log it.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            ++ticks;
        }
    };
    runner->StartCoroutine(thrower());
    runner->StartCoroutine(ticker());
    Step(4);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in routine: boom"));
}

// ---- Delayed calls ----------------------------------------------------------------------------

using InvokeTest = RoutineTest;

TEST_F(InvokeTest, DelayedCallsRunInGameTimeAndCancelByName) {
    std::vector<std::pair<std::string, int>> calls;
    auto call = [&](const char* n) { return [&calls, n] { calls.emplace_back(n, Time::FrameCount()); }; };
    runner->Invoke("Once", 0.05f, call("Once"));
    runner->Invoke("Cancelled", 0.05f, call("Cancelled"));
    // Delay 0, then every 0.1 s, counted from the due time and not from the run. The first call
    // runs in frame 1, yet the second comes in frame 9 (0.1 s) and not in frame 10, and the third
    // in frame 18.
    runner->InvokeRepeating("Repeat", 0.0f, 0.1f, call("Repeat"));
    EXPECT_TRUE(runner->IsInvoking("Cancelled"));
    runner->CancelInvoke("Cancelled");
    EXPECT_FALSE(runner->IsInvoking("Cancelled"));
    EXPECT_TRUE(runner->IsInvoking("Once"));
    EXPECT_TRUE(runner->IsInvoking());
    Step(20);  // 0.222 s
    const std::vector<std::pair<std::string, int>> expected = {
        {"Repeat", 1}, {"Once", 5}, {"Repeat", 9}, {"Repeat", 18}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(runner->IsInvoking("Once"));
    EXPECT_TRUE(runner->IsInvoking("Repeat"));

    Time::SetTimeScale(0);
    // The next repeat is due at 0.3 s and game time stands still at 0.222 s, so nothing may run.
    Step(30);
    EXPECT_EQ(calls.size(), expected.size());
    Time::SetTimeScale(1);
    runner->CancelInvoke();
    EXPECT_FALSE(runner->IsInvoking());
    // A further 0.333 s carries game time past 0.3 s, so a repeat that had survived the cancel
    // would show here.
    Step(30);
    EXPECT_EQ(calls.size(), expected.size());
}

TEST_F(InvokeTest, DelayedCallsEndWithTheirComponentNotWhenItIsDisabled) {
    int calls = 0;
    runner->InvokeRepeating("Tick", 0.0f, 0.01f, [&] { ++calls; });
    runner->SetEnabled(false);
    Step(3);
    // One call per frame at most: by 0.0333 s four calls are due (0, 0.01, 0.02 and 0.03 s), but
    // three frames run three.
    EXPECT_EQ(calls, 3);
    auto* other = Make("Other")->AddComponent<Runner>();
    other->Invoke("Tick", 0.0f, [&] { ++calls; });
    runner->CancelInvoke("Tick");  // its own only
    EXPECT_TRUE(other->IsInvoking("Tick"));
    runner->InvokeRepeating("Tick", 0.0f, 0.01f, [&] { ++calls; });
    Destroy(&runner->gameObject());
    Step();
    // Read after the frame in which the object dies, because the other runner's single call, due
    // at once, also adds to calls.
    const int atDestroy = calls;
    Step(3);
    EXPECT_EQ(calls, atDestroy);
}

// A repeating call may cancel itself from inside.
TEST_F(InvokeTest, ARepeatingCallCancelsItself) {
    int calls = 0;
    runner->InvokeRepeating("Tick", 0.0f, 0.01f, [&] {
        // The cancel arrives while the entry's own function is running, so the entry has to be
        // removable at that moment. Without it, five frames would give five calls.
        if (++calls == 2) runner->CancelInvoke("Tick");
    });
    Step(5);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(runner->IsInvoking("Tick"));
}

}  // namespace
