/*
 * Checks which per-frame lists the scheduler puts components in, when they enter and leave, and in
 * what order they are called. A new component first waits for its Start; a Step runs that and then
 * enters the component for the calls its type overrides. The small types here each override a
 * known set of calls, so the list sizes can be predicted. Order and destruction are read from a
 * journal that the recorder components write to.
 */
#include "engine/core/FrameScheduler.h"

#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using coretest::JournalScope;
using tarn::test::WorldTest;

// Takes only the calls named in its type: the scheduler must enter it into those lists alone.
class SlotUpdateOnly : public Behaviour {
public:
    void Update() override {}
};
class SlotLateAndGui : public Behaviour {
public:
    void LateUpdate() override {}
    void OnGUI() override {}
};
class SlotNone : public Behaviour {};
TARN_REGISTER_COMPONENT(SlotUpdateOnly);
TARN_REGISTER_COMPONENT(SlotLateAndGui);
TARN_REGISTER_COMPONENT(SlotNone);

// Destroys two other components in its Update, before their turn in the same list comes.
class SlotKiller : public Behaviour {
public:
    // Set by the test after all three components exist; both targets have to be in the same Update
    // list as this one.
    Ref<Component> deferred, immediate;
    void Update() override {
        Destroy(deferred.Get());
        DestroyImmediate(immediate.Get());
    }
};
// Its Update has to come before those of its two targets, or the test would not show what happens
// to calls still to come.
TARN_REGISTER_COMPONENT_ORDER(SlotKiller, -20);

using FrameSchedulerTest = WorldTest;

TEST_F(FrameSchedulerTest, ComponentsEnterOnlyTheListsOfTheCallsTheyOverrideAfterTheirStart) {
    const FrameScheduler& s = world->Scheduler();
    GameObject* g = Make();
    g->AddComponent<SlotUpdateOnly>();
    g->AddComponent<SlotLateAndGui>();
    g->AddComponent<SlotNone>();
    // SlotNone waits for its Start as well, though it overrides no frame call and so enters none
    // of the lists counted below.
    EXPECT_EQ(s.PendingStartCount(), 3u);
    EXPECT_EQ(s.ScheduledCount(FrameSlot::Update), 0u);
    Step();
    EXPECT_EQ(s.PendingStartCount(), 0u);
    EXPECT_EQ(s.ScheduledCount(FrameSlot::Fixed), 0u);
    EXPECT_EQ(s.ScheduledCount(FrameSlot::Update), 1u);
    EXPECT_EQ(s.ScheduledCount(FrameSlot::Late), 1u);
    EXPECT_EQ(s.ScheduledCount(FrameSlot::Gui), 1u);
}

TEST_F(FrameSchedulerTest, StartWaitsUntilTheComponentIsActiveAndEnabled) {
    const FrameScheduler& s = world->Scheduler();
    GameObject* g = Make();
    auto* u = g->AddComponent<SlotUpdateOnly>();
    // Disabled before the first Step, so its Start has had no chance to run. It stays in the
    // pending count for as long as it is disabled, and is not dropped.
    u->SetEnabled(false);
    Step(3);
    EXPECT_FALSE(u->HasStarted());
    EXPECT_EQ(s.PendingStartCount(), 1u);
    u->SetEnabled(true);
    Step();
    EXPECT_TRUE(u->HasStarted());
    EXPECT_EQ(s.ScheduledCount(FrameSlot::Update), 1u);
}

TEST_F(FrameSchedulerTest, StartsAndUpdatesRunByExecutionOrderThenCreation) {
    JournalScope journal;
    // Created out of order on purpose: execution order must move "early" to the front and "late"
    // to the end, while the two plain ones keep the order of their creation.
    Make("late")->AddComponent<coretest::LateRecorder>();
    Make("plain1")->AddComponent<coretest::Recorder>();
    Make("early")->AddComponent<coretest::EarlyRecorder>();
    Make("plain2")->AddComponent<coretest::Recorder>();
    // Drops whatever was written while the components were being added, leaving the lines of a
    // single frame.
    journal.lines.clear();
    Step();
    std::vector<std::string> starts, updates;
    for (const auto& l : journal.lines) {
        if (l.ends_with(".Start")) starts.push_back(l);
        if (l.ends_with(".Update")) updates.push_back(l);
    }
    const std::vector<std::string> order{"early", "plain1", "plain2", "late"};
    // The sizes are asserted because the loop below indexes all three lists with the same number.
    ASSERT_EQ(starts.size(), order.size());
    ASSERT_EQ(updates.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(starts[i], order[i] + ".Start");
        EXPECT_EQ(updates[i], order[i] + ".Update");
    }
}

// A component destroyed by one earlier in the list keeps its call until the frame ends (Destroy) or is
// passed over at once (DestroyImmediate); either way its entry is gone afterwards.
TEST_F(FrameSchedulerTest, ADestroyedComponentLeavesTheListsItWasIn) {
    JournalScope journal;
    auto* killer = Make("killer")->AddComponent<SlotKiller>();
    killer->deferred = Make("deferred")->AddComponent<coretest::Recorder>();
    killer->immediate = Make("immediate")->AddComponent<coretest::Recorder>();
    Step();
    auto count = [&](const char* line) {
        return std::count(journal.lines.begin(), journal.lines.end(), line);
    };
    EXPECT_EQ(count("deferred.Update"), 1);
    EXPECT_EQ(count("immediate.Update"), 0);
    EXPECT_EQ(count("deferred.OnDestroy"), 1);
    EXPECT_EQ(count("immediate.OnDestroy"), 1);
    // Only the killer itself is left in the list.
    EXPECT_EQ(world->Scheduler().ScheduledCount(FrameSlot::Update), 1u);
    // A second frame shows that the deferred component is not called again; its count stays at 1.
    Step();
    EXPECT_EQ(count("deferred.Update"), 1);
}

}  // namespace
