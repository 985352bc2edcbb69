/*
 * Tests RoutineRunner by itself: the test moves a FrameClock forward and calls Resume or
 * RunDelayedCalls where a World would do so during its frame. Start runs a routine to its first
 * wait and returns a state whose finished flag tells when it has ended. Owners are components of a
 * real world, but the routines are held by the test's own runner, so stepping the world is not
 * needed.
 */
#include "engine/core/Routines.h"

#include "engine/core/RoutineState.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

class RunnerOwner : public Behaviour {};
TARN_REGISTER_COMPONENT(RunnerOwner);

// A runner of the test's own, on a clock the test advances by hand: the world's routines are not involved.
class RoutineRunnerTest : public WorldTest {
protected:
    // Hides engine::NextFrame inside the fixture, which is why the tests name the wait with its
    // namespace. It only moves the clock; nothing resumes until a pass is run.
    void NextFrame(double dt = 0.1) {
        ++clock.frameCount;
        clock.time += dt;
        clock.unscaledTime += dt;
    }
    // Declared before runner, which works on this clock: members are built in this order and
    // destroyed in reverse.
    FrameClock clock;
    RoutineRunner runner{clock};
    RunnerOwner* owner = Make("owner")->AddComponent<RunnerOwner>();
};

// Writes through out at each stage, so the vector has to outlive the routine.
Routine Steps(std::vector<std::string>* out, WaitAwaiter (*wait)()) {
    out->push_back("first");
    co_await wait();
    out->push_back("second");
}

struct PassCase {
    const char* name;
    WaitAwaiter (*wait)();
    RoutineRunner::Pass resumesIn;
};

// Each wait ends in one pass only, and not in the frame it was taken in.
TEST_F(RoutineRunnerTest, EachWaitResumesInItsOwnPassOfALaterFrame) {
    const PassCase cases[] = {
        {"next frame", engine::NextFrame, RoutineRunner::Pass::Frame},
        {"fixed step", WaitForFixedUpdate, RoutineRunner::Pass::FixedStep},
        {"end of frame", WaitForEndOfFrame, RoutineRunner::Pass::EndOfFrame},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> out;
        const auto state = runner.Start(owner, Steps(&out, c.wait), nullptr);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(out, (std::vector<std::string>{"first"}));
        // Only this wait compares frame numbers, so its own pass must leave it alone until the
        // clock moves. The other two resume below with the frame count unchanged.
        if (c.resumesIn == RoutineRunner::Pass::Frame) {
            runner.Resume(RoutineRunner::Pass::Frame);  // same frame: not yet
            EXPECT_EQ(out.size(), 1u);
            NextFrame();
        }
        for (const auto pass :
             {RoutineRunner::Pass::FixedStep, RoutineRunner::Pass::Frame, RoutineRunner::Pass::EndOfFrame}) {
            // The two passes that don't belong to the wait must leave it suspended; its own pass
            // comes last.
            if (pass == c.resumesIn) continue;
            runner.Resume(pass);
            EXPECT_EQ(out.size(), 1u);
        }
        runner.Resume(c.resumesIn);
        EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
        EXPECT_TRUE(state->finished);
        EXPECT_EQ(runner.Count(), 0u);
    }
}

TEST_F(RoutineRunnerTest, RoutinesStopWithTheirOwnerByObjectOrByHandle) {
    std::vector<std::string> out;
    auto* other = Make("other")->AddComponent<RunnerOwner>();
    const auto a = runner.Start(owner, Steps(&out, engine::NextFrame), nullptr);
    const auto b = runner.Start(other, Steps(&out, engine::NextFrame), nullptr);
    EXPECT_EQ(runner.Count(), 2u);
    runner.StopOwnedBy({owner});
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(b->finished);
    // The second way to name an owner: by the address of its handle and not of the component.
    runner.StopOwnedByHandles({other->Handle().get()});
    EXPECT_TRUE(b->finished);
    NextFrame();
    runner.Resume(RoutineRunner::Pass::Frame);
    // Two entries are the "first" of each routine, written by Start.
    EXPECT_EQ(out.size(), 2u);  // neither took its second step
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(RoutineRunnerTest, DelayedCallsRunOnTheRunnersClockAndRepeatAtTheirRate) {
    int once = 0, repeated = 0;
    // The last number is the repeat interval, and 0 means the call runs once.
    runner.Invoke(owner, "once", 0.25f, 0.0f, [&] { ++once; });
    runner.Invoke(owner, "repeat", 0.1f, 0.2f, [&] { ++repeated; });
    // A null name asks about calls of any name.
    EXPECT_TRUE(runner.IsInvoking(owner, nullptr));
    const std::string name = "repeat";
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        NextFrame();  // 0.1, 0.2, ... 0.6
        runner.RunDelayedCalls();
        seen.emplace_back(once, repeated);
    }
    // Repeat due at 0.1, 0.3, 0.5; once at 0.25 (runs at 0.3).
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 3}}));
    EXPECT_TRUE(runner.IsInvoking(owner, &name));
    runner.CancelInvoke(owner, &name);
    EXPECT_FALSE(runner.IsInvoking(owner, nullptr));
    // A full second would cover several repeats at 0.2 s, so an entry that survived the cancel
    // would raise the count.
    NextFrame(1.0);
    runner.RunDelayedCalls();
    EXPECT_EQ(repeated, 3);
}

TEST_F(RoutineRunnerTest, ACallWhoseOwnerIsGoneNeverRuns) {
    int calls = 0;
    runner.Invoke(owner, "x", 0.0f, 0.1f, [&] { ++calls; });
    // The world knows nothing of this runner, so the runner has to notice by itself that the owner
    // is gone before it makes the call due in the next frame.
    DestroyImmediate(owner);
    NextFrame();
    runner.RunDelayedCalls();
    EXPECT_EQ(calls, 0);
}

}  // namespace
