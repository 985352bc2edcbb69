/*
 * Checks how controller input becomes callbacks on the components of a held object, and how
 * GrabbableVelmEvents passes its callbacks on to listener lists. The fixture puts two journals,
 * "a" and "b", on one object; both write to the same vector, so it shows the order of calls across
 * receivers as well as within one. The relay tests set controller values, step the world so that
 * the bridge takes them in, then call RelayHandInput themselves and compare the lines. The later
 * tests add components and call their callbacks directly, with no step in between.
 */
#include <functional>
#include <string>
#include <vector>

#include "game/grab/Grabbable.h"
#include "game/grab/GrabbableVelmEvents.h"
#include "game/grab/Grabber.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerHand;
using Tarn::RelayHandInput;
namespace U = CommonUsages;

class GrabEventsTest : public GrabTest {
protected:
    void SetUp() override {
        // Both journals sit on the same object, and "a" is listed before "b". The expected lines
        // below depend on that order.
        held = Make("Held");
        first = Journal(*held, "a");
        second = Journal(*held, "b");
        receivers = {first, second};
    }
    const std::vector<Ref<Tarn::GrabbableEvents>>& Receivers() const { return receivers; }

    GameObject* held = nullptr;
    GrabJournal* first = nullptr;
    GrabJournal* second = nullptr;
    // Holding Refs lets a destroyed receiver read as gone while its entry stays in the list, which
    // the test with the destroyed journal depends on.
    std::vector<Ref<Tarn::GrabbableEvents>> receivers;
};

// One controller's state as the player sets it; buttons 1 and 2 are the primary and secondary ones.
struct Controller {
    // The defaults describe an untouched controller, so the table's rest state needs no values.
    float grip = 0, trigger = 0;
    bool primary = false, secondary = false;
};

TEST_F(GrabEventsTest, RelayReadsTheHoldingHandsValuesInTheFixedOrder) {
    const Controller rest;
    // 0.5 and 0.75 are exact in binary floating point, so they print as "0.5" and "0.75" and the
    // lines can be compared as text.
    const Controller pressed{0.5f, 0.75f, true, true};
    const struct {
        const char* name;
        ControllerHand hand;
        // The "before" states are in force one frame ahead of the "now" states, and Down and Up
        // come from the difference. Pressed after rest gives OnButton1 and OnButton1Down, pressed
        // after pressed gives OnButton1 alone, and rest after pressed gives OnButton1Up.
        Controller leftBefore, rightBefore, leftNow, rightNow;
        std::vector<std::string> expected;  // for receiver "a"; "b" gets the same after it
    } cases[] = {
        {"right presses A and B",
         ControllerHand::Right,
         rest,
         rest,
         rest,
         pressed,
         {"OnGrip(0.5)", "OnTrigger(0.75)", "OnTriggerDown", "OnButton1", "OnButton1Down", "OnButton2",
          "OnButton2Down"}},
        {"right holds A and B",
         ControllerHand::Right,
         rest,
         pressed,
         rest,
         pressed,
         {"OnGrip(0.5)", "OnTrigger(0.75)", "OnButton1", "OnButton2"}},
        {"right lets go",
         ControllerHand::Right,
         rest,
         pressed,
         rest,
         rest,
         {"OnGrip(0)", "OnTrigger(0)", "OnTriggerUp", "OnButton1Up", "OnButton2Up"}},
        {"right hand ignores the left controller",
         ControllerHand::Right,
         rest,
         rest,
         pressed,
         rest,
         {"OnGrip(0)", "OnTrigger(0)"}},
        {"left presses X and Y",
         ControllerHand::Left,
         rest,
         rest,
         pressed,
         rest,
         {"OnGrip(0.5)", "OnTrigger(0.75)", "OnTriggerDown", "OnButton1", "OnButton1Down", "OnButton2",
          "OnButton2Down"}},
        {"left hand ignores A and B",
         ControllerHand::Left,
         rest,
         rest,
         rest,
         pressed,
         {"OnGrip(0)", "OnTrigger(0)"}},
        {"left lets go of X and Y",
         ControllerHand::Left,
         pressed,
         rest,
         rest,
         rest,
         {"OnGrip(0)", "OnTrigger(0)", "OnTriggerUp", "OnButton1Up", "OnButton2Up"}},
        {"side None relays nothing", ControllerHand::None, pressed, pressed, pressed, pressed, {}},
    };
    // Sets all four inputs, including those at rest, so that nothing stays pressed from the case
    // before.
    auto apply = [this](bool right, const Controller& c) {
        Grip(right, c.grip);
        Trigger(right, c.trigger);
        Set(right, U::primaryButton, c.primary);
        Set(right, U::secondaryButton, c.secondary);
    };
    for (const auto& c : cases) {
        apply(false, c.leftBefore);
        apply(true, c.rightBefore);
        // This step makes the "before" state the previous frame. Without it the edges would be
        // measured against whatever the last case left behind.
        Step();
        apply(false, c.leftNow);
        apply(true, c.rightNow);
        Step();
        // Cleared after both steps, so that only the lines from the relay call below are compared.
        journal.clear();
        RelayHandInput(Receivers(), c.hand, *bridge);

        std::vector<std::string> expected;
        // The relay finishes one receiver before it turns to the next: all of the "a" lines come
        // first, then the same lines again for "b", never the two in turn.
        for (const char* label : {"a", "b"})
            for (const std::string& e : c.expected) expected.push_back(std::string(label) + ":" + e);
        EXPECT_EQ(journal, expected) << c.name;
    }
}

TEST_F(GrabEventsTest, TriggerUpComesBeforeTriggerDownInOneFrame) {
    Step();
    // Both flags are written after the step and no other step follows, so both are still set when
    // the relay reads them. Only "a" is passed in, which keeps the expected list to one receiver.
    bridge->RightTriggerUp = true;
    bridge->RightTriggerDown = true;
    RelayHandInput({first}, ControllerHand::Right, *bridge);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:OnGrip(0)", "a:OnTrigger(0)", "a:OnTriggerUp",
                                                 "a:OnTriggerDown"}));
}

TEST_F(GrabEventsTest, NoReceiversOrGoneReceiversGetNothing) {
    // The button is pressed so that there is something to relay. An empty journal then means there
    // were no receivers, not that the controller was idle.
    Set(true, U::primaryButton, true);
    Step();
    RelayHandInput({}, ControllerHand::Right, *bridge);
    EXPECT_TRUE(journal.empty());

    // The list keeps its entry for the destroyed journal. The relay has to pass over that entry
    // and still reach "b" behind it.
    DestroyImmediate(first);
    RelayHandInput(Receivers(), ControllerHand::Right, *bridge);
    EXPECT_EQ(journal.front(), "b:OnGrip(0)");
    EXPECT_EQ(journal.size(), 4u);  // grip, trigger, button 1 held and down
}

TEST_F(GrabEventsTest, RelayStopsOnceTheObjectIsNoLongerHeld) {
    bool holding = true;
    // The first receiver drops the object on its trigger callback.
    int calls = 0;
    // Once the last line is the trigger callback of "a", this answers false for good, since
    // nothing sets the flag back. The controller is at rest, so "a" is due only its grip and
    // trigger lines anyway; what the test shows is that "b" gets nothing. Without the stop there
    // would be four lines instead of two.
    auto stillHeld = [&] {
        if (!journal.empty() && journal.back() == "a:OnTrigger(0)") holding = false;
        ++calls;
        return holding;
    };
    Step();
    RelayHandInput(Receivers(), ControllerHand::Right, *bridge, stillHeld);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:OnGrip(0)", "a:OnTrigger(0)"}));
    EXPECT_GT(calls, 0);
}

TEST_F(GrabEventsTest, CreationStepFindsTheGrabbableAndTheBridge) {
    GameObject* plain = Make("Plain");
    // Both links are looked up while the component is being added. With no Grabbable on the object
    // that link stays null, but the bridge is still found, as it is not on this object.
    auto* loose = plain->AddComponent<Tarn::GrabbableEvents>();
    EXPECT_EQ(loose->grabbable.Get(), nullptr);
    EXPECT_EQ(loose->input.Get(), bridge);

    GameObject* withGrabbable = Make("WithGrabbable");
    // The Grabbable goes on first, so that it is there to be found when the events component is
    // added.
    auto* g = withGrabbable->AddComponent<Tarn::Grabbable>();
    auto* events = withGrabbable->AddComponent<Tarn::GrabbableEvents>();
    EXPECT_EQ(events->grabbable.Get(), g);
}

TEST_F(GrabEventsTest, BaseOnGrabRecordsTheHolderAndNeverClearsIt) {
    auto* left = Make("LeftHand")->AddComponent<Tarn::Grabber>();
    auto* right = Make("RightHand")->AddComponent<Tarn::Grabber>();
    auto* events = Make("Thing")->AddComponent<Tarn::GrabbableEvents>();
    EXPECT_EQ(events->holdingGrabber.Get(), nullptr);
    events->OnGrab(left);
    // The release leaves the holder in place, so a handler that runs during a release can still
    // ask which hand held the object. Only the next grab replaces it.
    events->OnRelease();
    EXPECT_EQ(events->holdingGrabber.Get(), left);
    events->OnGrab(right);
    EXPECT_EQ(events->holdingGrabber.Get(), right);
}

TEST_F(GrabEventsTest, VelmEventsRunTheBaseThenTheirList) {
    auto* grabber = Make("Hand")->AddComponent<Tarn::Grabber>();
    auto* velm = Make("Velm")->AddComponent<Tarn::GrabbableVelmEvents>();
    Tarn::Grabber* seenHolder = nullptr;
    Tarn::Grabber* seenArgument = nullptr;
    // The listener reads the holder while the list is running. It sees the new grabber only if the
    // base OnGrab has stored it before the list is invoked.
    velm->onGrab.AddListener([&](Tarn::Grabber* g) {
        seenHolder = velm->holdingGrabber.Get();
        seenArgument = g;
    });
    velm->OnGrab(grabber);
    EXPECT_EQ(seenHolder, grabber);
    EXPECT_EQ(seenArgument, grabber);

    std::vector<float> floats;
    velm->onGrip.AddListener([&](float v) { floats.push_back(v); });
    // Storing the negated value marks which list a number came through: 0.25 must arrive by the
    // grip list and 0.5, as -0.5, by the trigger list.
    velm->onTrigger.AddListener([&](float v) { floats.push_back(-v); });
    velm->OnGrip(0.25f);
    velm->OnTrigger(0.5f);
    EXPECT_EQ(floats, (std::vector<float>{0.25f, -0.5f}));
}

TEST_F(GrabEventsTest, VelmEventsInvokeEachListFromItsCallback) {
    auto* grabber = Make("Hand")->AddComponent<Tarn::Grabber>();
    auto* v = Make("Velm")->AddComponent<Tarn::GrabbableVelmEvents>();
    using Velm = Tarn::GrabbableVelmEvents;
    const ControllerHand hand = ControllerHand::Right;
    const struct {
        const char* name;
        // A pointer to member lets one loop reach a different list of the same component for each
        // row.
        EventList<> Velm::*list;
        std::function<void()> raise;
        // The overloads that take a Grabber expect 0, because they must leave the list of the hand
        // overload alone. An object can get both calls for one change, so a listener would
        // otherwise hear that change twice.
        int expected;
    } cases[] = {
        {"release", &Velm::onRelease, [&] { v->OnRelease(); }, 1},
        {"closest by hand", &Velm::onBecomesClosestGrabbable, [&] { v->OnBecomesClosestGrabbable(hand); }, 1},
        {"closest by grabber", &Velm::onBecomesClosestGrabbable,
         [&] { v->OnBecomesClosestGrabbable(grabber); }, 0},
        {"no longer closest by hand", &Velm::onNoLongerClosestGrabbable,
         [&] { v->OnNoLongerClosestGrabbable(hand); }, 1},
        {"no longer closest by grabber", &Velm::onNoLongerClosestGrabbable,
         [&] { v->OnNoLongerClosestGrabbable(grabber); }, 0},
        {"remote closest by hand", &Velm::onBecomesClosestRemoteGrabbable,
         [&] { v->OnBecomesClosestRemoteGrabbable(hand); }, 1},
        {"remote closest by grabber", &Velm::onBecomesClosestRemoteGrabbable,
         [&] { v->OnBecomesClosestRemoteGrabbable(grabber); }, 0},
        {"remote no longer by hand", &Velm::onNoLongerClosestRemoteGrabbable,
         [&] { v->OnNoLongerClosestRemoteGrabbable(hand); }, 1},
        {"remote no longer by grabber", &Velm::onNoLongerClosestRemoteGrabbable,
         [&] { v->OnNoLongerClosestRemoteGrabbable(grabber); }, 0},
        {"trigger down", &Velm::onTriggerDown, [&] { v->OnTriggerDown(); }, 1},
        {"trigger up", &Velm::onTriggerUp, [&] { v->OnTriggerUp(); }, 1},
        {"button 1", &Velm::onButton1, [&] { v->OnButton1(); }, 1},
        {"button 1 down", &Velm::onButton1Down, [&] { v->OnButton1Down(); }, 1},
        {"button 1 up", &Velm::onButton1Up, [&] { v->OnButton1Up(); }, 1},
        {"button 2", &Velm::onButton2, [&] { v->OnButton2(); }, 1},
        {"button 2 down", &Velm::onButton2Down, [&] { v->OnButton2Down(); }, 1},
        {"button 2 up", &Velm::onButton2Up, [&] { v->OnButton2Up(); }, 1},
        {"snap zone enter", &Velm::onSnapZoneEnter, [&] { v->OnSnapZoneEnter(); }, 1},
        {"snap zone exit", &Velm::onSnapZoneExit, [&] { v->OnSnapZoneExit(); }, 1},
    };
    for (const auto& c : cases) {
        int count = 0;
        // The listener captures a counter that lives for one pass of the loop, so it has to be
        // removed before the pass ends. Several rows share a list, and a listener left behind
        // would be called with its counter gone.
        const uint64_t token = (v->*c.list).AddListener([&] { ++count; });
        c.raise();
        (v->*c.list).RemoveListener(token);
        EXPECT_EQ(count, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tarn::test
