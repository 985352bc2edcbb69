/*
 * Checks what a frame step makes of raw device input: tests set features on the simulated
 * controllers, call Step and read the bridge's public fields. The edge flags compare the new value
 * with the one stored a frame earlier, so the order of the frames in a table is part of the test.
 * The tests at the end follow the bridge object itself through creation on demand, duplicates,
 * copying and destruction. OnInputsUpdated is static, so a test that adds a handler also removes
 * it by its token.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "tests/game/input/BridgeTest.h"

namespace tarn::test {

// Reads the bridge in its own Update; made before the bridge, it would run first by creation order alone.
class BridgeReader : public Behaviour {
public:
    float seenTrigger = -1;
    void Update() override { seenTrigger = InputBridge::Instance()->RightTrigger; }
};
TARN_REGISTER_COMPONENT(BridgeReader);

namespace {

class InputBridgeStateTest : public BridgeTest {
protected:
    void SetUp() override {
        MakeRig(DeviceFamily::OculusQuest);
        bridge = MakeBridge();
        // One frame with the controls at rest, so that the first value a test sets is compared
        // with a stored 0.
        Step();
    }
    InputBridge* bridge = nullptr;
};

// The rows fit one rule with a limit of 0.2. A press needs a stored value below it and a new one
// at or above it; a release needs a stored value strictly above it and a new one below. So 0.1 ->
// 0.2 presses, but falling back from 0.2 to 0.1 is no release.
TEST_F(InputBridgeStateTest, AnalogEdgesFollowTheThresholdAcrossFrames) {
    struct Frame {
        float value;
        bool down, up;
    };
    const struct {
        const char* name;
        std::vector<Frame> frames;  // from rest at 0
    } cases[] = {
        {"0.1 -> 0.2 counts 0.2 as pressed", {{0.1f, false, false}, {0.2f, true, false}}},
        {"0.2 -> 0.1 raises no release", {{0.2f, true, false}, {0.1f, false, false}}},
        {"0.3 -> 0.1 releases", {{0.3f, true, false}, {0.1f, false, true}}},
        {"0.3 -> 0.2 is neither edge", {{0.3f, true, false}, {0.2f, false, false}}},
        {"a held value presses once", {{0.5f, true, false}, {0.5f, false, false}, {0.9f, false, false}}},
        {"release then press again", {{0.8f, true, false}, {0.0f, false, true}, {0.8f, true, false}}},
        {"0.199 stays below", {{0.199f, false, false}, {0.0f, false, false}}},
    };
    struct Hand {
        InputDevice device;
        const float* value;
        const bool* down;
        const bool* up;
    };
    const Hand hands[] = {
        {rig.left, &bridge->LeftTrigger, &bridge->LeftTriggerDown, &bridge->LeftTriggerUp},
        {rig.right, &bridge->RightTrigger, &bridge->RightTriggerDown, &bridge->RightTriggerUp},
    };
    for (const Hand& hand : hands) {
        for (const auto& c : cases) {
            // Stores a 0 as the previous value before the case begins. Without it the held-value
            // case would leave 0.9 behind, and the 0.8 that opens the next case would be no press.
            Set(hand.device, U::trigger, 0.0f);
            Step();
            for (size_t i = 0; i < c.frames.size(); ++i) {
                Set(hand.device, U::trigger, c.frames[i].value);
                Step();
                EXPECT_FLOAT_EQ(*hand.value, c.frames[i].value) << c.name << ", frame " << i;
                EXPECT_EQ(*hand.down, c.frames[i].down) << c.name << ", frame " << i;
                EXPECT_EQ(*hand.up, c.frames[i].up) << c.name << ", frame " << i;
            }
        }
    }
}

TEST_F(InputBridgeStateTest, GripPressesAtTheThresholdAndHasNoRelease) {
    // One continuous run, each frame measured against the one before: 0.1 -> 0.2 presses, 0.2 ->
    // 0.3 is already held, 0.0 -> 0.25 presses again.
    const struct {
        float value;
        bool leftDown;
    } frames[] = {{0.1f, false}, {0.2f, true}, {0.3f, false}, {0.0f, false}, {0.25f, true}};
    for (const auto& f : frames) {
        Set(rig.left, U::grip, f.value);
        Set(rig.right, U::grip, f.value);
        Step();
        EXPECT_EQ(bridge->LeftGripDown, f.leftDown) << f.value;
        EXPECT_EQ(bridge->RightGripDown, f.leftDown) << f.value;
    }
}

// The stored value is the raw one limited to 0..1 and rounded to three decimals. Ties go to the
// even neighbour: 0.0015 is 1.5 thousandths and becomes 2, while 0.0025 is 2.5 and becomes 2 as
// well. NaN has to end as 0.
TEST_F(InputBridgeStateTest, AnalogValuesAreClampedAndRoundedToThousandths) {
    const struct {
        float raw, stored;
    } cases[] = {
        {1.2f, 1.0f},
        {-0.1f, 0.0f},
        {0.12345f, 0.123f},
        {0.0005f, 0.0f},  // an exact half goes to the even neighbour
        {0.0015f, 0.002f},
        {0.0025f, 0.002f},
        {0.9996f, 1.0f},
        {0.5f, 0.5f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases) {
        for (auto usage : {U::grip, U::trigger}) {
            Set(rig.left, usage, c.raw);
            Set(rig.right, usage, c.raw);
        }
        Step();
        for (float stored : {bridge->LeftGrip, bridge->RightGrip, bridge->LeftTrigger, bridge->RightTrigger})
            EXPECT_EQ(stored, c.stored) << "raw " << c.raw;
    }
}

// A component smaller in size than its zone becomes 0 and the other is left alone: with zones of
// 0.001, (0.0005, 0.5) gives (0, 0.5). What survives is neither clamped nor rounded, unlike grip
// and trigger: 2.0 stays 2.0, and 0.0001 passes a zone of 0.
TEST_F(InputBridgeStateTest, DeadZonesZeroEachComponentOnItsOwn) {
    const struct {
        float zoneX, zoneY;
        Vector2 raw, stored;
    } cases[] = {
        {0.001f, 0.001f, {0.0005f, 0.5f}, {0.0f, 0.5f}},
        {0.001f, 0.001f, {0.001f, -0.001f}, {0.001f, -0.001f}},  // equal to the zone stays
        {0.001f, 0.001f, {-0.0009f, 0.0009f}, {0.0f, 0.0f}},
        {0.2f, 0.0f, {0.1f, 0.0001f}, {0.0f, 0.0001f}},
        {0.0f, 0.3f, {-0.25f, -0.35f}, {-0.25f, -0.35f}},
        {0.001f, 0.001f, {2.0f, -3.0f}, {2.0f, -3.0f}},  // no further scaling
        {0.001f,
         0.001f,
         {std::numeric_limits<float>::quiet_NaN(), 0.5f},
         {0.0f, 0.5f}},  // a runtime's NaN rests
    };
    for (const auto& c : cases) {
        bridge->ThumbstickDeadzoneX = c.zoneX;
        bridge->ThumbstickDeadzoneY = c.zoneY;
        for (InputDevice d : {rig.left, rig.right}) {
            Set(d, U::primary2DAxis, c.raw);
            Set(d, U::secondary2DAxis, c.raw);
        }
        Step();
        for (Vector2 stored : {bridge->LeftThumbstickAxis, bridge->RightThumbstickAxis,
                               bridge->LeftTouchPadAxis, bridge->RightTouchPadAxis}) {
            EXPECT_EQ(stored, c.stored) << c.raw.x << ", " << c.raw.y;
        }
    }
}

// With the flag off, the primary axis feeds the stick and the secondary the pad; with it on, the
// two change places, and the stick's click moves to the secondary click.
TEST_F(InputBridgeStateTest, BothPadAndStickSwapsTheFeatureSources) {
    const Vector2 primary(0.5f, 0.0f), secondary(0.0f, -0.7f);
    for (InputDevice d : {rig.left, rig.right}) {
        Set(d, U::primary2DAxis, primary);
        Set(d, U::secondary2DAxis, secondary);
    }
    const struct {
        bool both;
        // Exactly one of the two clicks is pressed in each row, so the stick's click shows which
        // one was read: with the flag on and the primary pressed, it must be false.
        bool clickPrimary;
        Vector2 stick, pad;
        bool stickClick;
    } cases[] = {
        {false, true, primary, secondary, true},
        {false, false, primary, secondary, false},
        {true, true, secondary, primary, false},
        {true, false, secondary, primary, true},
    };
    for (const auto& c : cases) {
        bridge->SupportsBothTouchPadAndJoystick = c.both;
        for (InputDevice d : {rig.left, rig.right}) {
            Set(d, U::primary2DAxisClick, c.clickPrimary);
            Set(d, U::secondary2DAxisClick, !c.clickPrimary);
        }
        Step();
        EXPECT_EQ(bridge->LeftThumbstickAxis, c.stick) << c.both;
        EXPECT_EQ(bridge->RightThumbstickAxis, c.stick) << c.both;
        EXPECT_EQ(bridge->LeftTouchPadAxis, c.pad) << c.both;
        EXPECT_EQ(bridge->RightTouchPadAxis, c.pad) << c.both;
        EXPECT_EQ(bridge->LeftThumbstick, c.stickClick) << c.both << c.clickPrimary;
        EXPECT_EQ(bridge->RightThumbstick, c.stickClick) << c.both << c.clickPrimary;
    }
}

TEST_F(InputBridgeStateTest, ButtonsReportHeldAndOneFrameEdges) {
    const struct {
        const char* name;
        bool left;
        InputFeatureUsage<bool> usage;
        const bool* held;
        const bool* down;
        const bool* up;  // null: no release field
    } buttons[] = {
        {"A", false, U::primaryButton, &bridge->AButton, &bridge->AButtonDown, &bridge->AButtonUp},
        {"B", false, U::secondaryButton, &bridge->BButton, &bridge->BButtonDown, &bridge->BButtonUp},
        {"X", true, U::primaryButton, &bridge->XButton, &bridge->XButtonDown, &bridge->XButtonUp},
        {"Y", true, U::secondaryButton, &bridge->YButton, &bridge->YButtonDown, &bridge->YButtonUp},
        {"Start", false, U::menuButton, &bridge->StartButton, &bridge->StartButtonDown, nullptr},
        {"Back", true, U::menuButton, &bridge->BackButton, &bridge->BackButtonDown, nullptr},
        {"left click", true, U::primary2DAxisClick, &bridge->LeftThumbstick, &bridge->LeftThumbstickDown,
         &bridge->LeftThumbstickUp},
        {"right click", false, U::primary2DAxisClick, &bridge->RightThumbstick, &bridge->RightThumbstickDown,
         &bridge->RightThumbstickUp},
    };
    // Three frames pressed, two released, then pressed again. Down is true in the first frame of
    // each press alone, and up in the first released frame alone; holding or resting raises
    // neither.
    const struct {
        bool pressed, held, down, up;
    } frames[] = {
        {true, true, true, false},   {true, true, false, false},   {true, true, false, false},
        {false, false, false, true}, {false, false, false, false}, {true, true, true, false},
    };
    for (const auto& b : buttons) {
        for (size_t i = 0; i < std::size(frames); ++i) {
            Set(b.left ? rig.left : rig.right, b.usage, frames[i].pressed);
            Step();
            EXPECT_EQ(*b.held, frames[i].held) << b.name << " frame " << i;
            EXPECT_EQ(*b.down, frames[i].down) << b.name << " frame " << i;
            if (b.up) {
                EXPECT_EQ(*b.up, frames[i].up) << b.name << " frame " << i;
            }
        }
        Set(b.left ? rig.left : rig.right, b.usage, false);
        Step();
    }
}

// The trigger is near when the index touch, limited to 0..1, is above 0, or else through the
// trigger-touch action; so -1 becomes 0 and doesn't count. The thumb is near through the thumb
// touch or a touch of either button or the stick.
TEST_F(InputBridgeStateTest, TouchFlagsTryTheirFeaturesInOrder) {
    struct Touch {
        float indexTouch = 0;
        bool triggerTouch = false;  // read through the bridge's own "…TriggerNear" action
        float thumbTouch = 0;
        bool primaryTouch = false, secondaryTouch = false, stickTouch = false;
    };
    const struct {
        const char* name;
        Touch touch;
        bool triggerNear, thumbNear;
    } cases[] = {
        {"nothing touched", {}, false, false},
        {"index touch", {.indexTouch = 0.4f}, true, false},
        {"index touch above 1 is clamped, still near", {.indexTouch = 3.0f}, true, false},
        {"negative index touch is not near", {.indexTouch = -1.0f}, false, false},
        {"trigger-touch action as fallback", {.triggerTouch = true}, true, false},
        {"thumb touch", {.thumbTouch = 0.2f}, false, true},
        {"primary touch", {.primaryTouch = true}, false, true},
        {"secondary touch", {.secondaryTouch = true}, false, true},
        {"stick touch", {.stickTouch = true}, false, true},
    };
    for (const auto& c : cases) {
        for (InputDevice d : {rig.left, rig.right}) {
            // All six features are written for each row, so a touch from the row before can't
            // linger.
            Set(d, U::indexTouch, c.touch.indexTouch);
            Set(d, U::triggerTouch, c.touch.triggerTouch);
            Set(d, U::thumbTouch, c.touch.thumbTouch);
            Set(d, U::primaryTouch, c.touch.primaryTouch);
            Set(d, U::secondaryTouch, c.touch.secondaryTouch);
            Set(d, U::primary2DAxisTouch, c.touch.stickTouch);
        }
        Step();
        EXPECT_EQ(bridge->LeftTriggerNear, c.triggerNear) << c.name;
        EXPECT_EQ(bridge->RightTriggerNear, c.triggerNear) << c.name;
        EXPECT_EQ(bridge->LeftThumbNear, c.thumbNear) << c.name;
        EXPECT_EQ(bridge->RightThumbNear, c.thumbNear) << c.name;
    }
}

// A controller that drops out counts as let go: the trigger falls from 0.9 to 0, which raises its
// release flag. Code that waits for a release thus gets one.
TEST_F(InputBridgeStateTest, LostControllersReadAsRest) {
    for (InputDevice d : {rig.left, rig.right}) {
        Set(d, U::trigger, 0.9f);
        Set(d, U::grip, 0.9f);
        Set(d, U::primaryButton, true);
        Set(d, U::primary2DAxis, Vector2(0.5f, 0.5f));
        Set(d, U::thumbTouch, 1.0f);
    }
    Step();
    ASSERT_TRUE(bridge->AButton);
    SimulatedXR::Disconnect(rig.left);
    SimulatedXR::Disconnect(rig.right);
    Step();
    EXPECT_EQ(bridge->LeftTrigger, 0.0f);
    EXPECT_EQ(bridge->RightGrip, 0.0f);
    EXPECT_TRUE(bridge->LeftTriggerUp);
    EXPECT_TRUE(bridge->AButtonUp);
    EXPECT_FALSE(bridge->XButton);
    EXPECT_EQ(bridge->LeftThumbstickAxis, Vector2(0.0f));
    EXPECT_FALSE(bridge->RightThumbNear);
}

// The presence feature decides when the headset is connected and has one; in the other cases the
// runtime's flag does.
TEST_F(InputBridgeStateTest, HeadsetActiveComesFromPresenceElseTheRuntimeFlag) {
    const struct {
        const char* name;
        int presence;  // -1: feature missing
        bool headConnected;
        bool runtimeActive;
        bool expected;
    } cases[] = {
        {"presence on", 1, true, false, true},
        {"presence off wins over the runtime", 0, true, true, false},
        {"no presence feature: runtime on", -1, true, true, true},
        {"no presence feature: runtime off", -1, true, false, false},
        {"no headset: runtime on", 1, false, true, true},
        {"no headset: runtime off", 1, false, false, false},
    };
    for (const auto& c : cases) {
        // Comes first because the row before may have disconnected the headset. Presence is set
        // before the disconnect below, so the last rows carry a presence of 1 that must be
        // ignored: with the runtime off the result is false.
        SimulatedXR::Connect(rig.head);
        if (c.presence < 0)
            SimulatedXR::RemoveFeature(rig.head, U::userPresence.name);
        else
            Set(rig.head, U::userPresence, c.presence == 1);
        if (!c.headConnected) SimulatedXR::Disconnect(rig.head);
        SimulatedXR::SetDeviceActive(c.runtimeActive);
        Step();
        EXPECT_EQ(bridge->HMDActive, c.expected) << c.name;
    }
}

TEST_F(InputBridgeStateTest, SourcesWithoutAReaderKeepWhatWasWrittenAndStillRaise) {
    int raised = 0;
    // The handler holds a reference to the local counter, so it has to be removed before the test
    // returns, or a later refresh would write to a dead variable.
    const uint64_t token = InputBridge::OnInputsUpdated.Add([&] { ++raised; });
    Set(rig.right, U::trigger, 0.7f);
    const struct {
        InputSourceKind source;
        // How often the event fires in one step. The OVRInput source fires it twice, so handlers
        // have to bear a second call in the same frame.
        int raisesPerFrame;
        bool readsDevices;
    } cases[] = {
        {InputSourceKind::XRInput, 1, true},  {InputSourceKind::OVRInput, 2, false},
        {InputSourceKind::SteamVR, 1, false}, {InputSourceKind::Pico, 1, false},
        {InputSourceKind::WebXR, 1, false},   {InputSourceKind::None, 1, false},
    };
    for (const auto& c : cases) {
        bridge->InputSource = c.source;
        bridge->RightTrigger = 0.25f;  // as the desktop emulator would write it
        bridge->HMDActive = false;
        SimulatedXR::SetDeviceActive(true);
        raised = 0;
        Step();
        EXPECT_EQ(raised, c.raisesPerFrame) << static_cast<int>(c.source);
        EXPECT_EQ(bridge->RightTrigger, c.readsDevices ? 0.7f : 0.25f) << static_cast<int>(c.source);
    }
    // WebXR and None do not talk to the XR layer, so the headset flag stays as written.
    EXPECT_FALSE(bridge->HMDActive);
    InputBridge::OnInputsUpdated.Remove(token);
}

// The event fires after the devices are read, and nothing writes the grip afterwards in that step.
// The handler therefore sees 0.4, and its own 0.9 is what stands when the step ends.
TEST_F(InputBridgeStateTest, InputsUpdatedHandlersSeeThisFramesValuesAndCanOverwriteThem) {
    float seen = -1;
    const uint64_t token = InputBridge::OnInputsUpdated.Add([&] {
        seen = bridge->LeftGrip;
        bridge->LeftGrip = 0.9f;  // the emulator's way in
    });
    Set(rig.left, U::grip, 0.4f);
    Step();
    EXPECT_FLOAT_EQ(seen, 0.4f);
    EXPECT_FLOAT_EQ(bridge->LeftGrip, 0.9f);
    InputBridge::OnInputsUpdated.Remove(token);
    // The next refresh compares with what the handler wrote: 0.9 -> 0.4 is no press.
    Step();
    EXPECT_FALSE(bridge->LeftGripDown);
}

// Has no SetUp of its own, because these tests decide themselves whether and when the scene gets a
// bridge.
class InputBridgeInstanceTest : public BridgeTest {};

TEST_F(InputBridgeInstanceTest, RunsBeforeComponentsCreatedEarlier) {
    MakeRig();
    BridgeReader* reader = Make("Reader")->AddComponent<BridgeReader>();
    MakeBridge();
    // Gets both components through a first frame, so the next step tests the order alone. A reader
    // that ran ahead of the bridge would still see the trigger from this frame and not 0.6.
    Step();
    Set(rig.right, U::trigger, 0.6f);
    Step();
    EXPECT_FLOAT_EQ(reader->seenTrigger, 0.6f);
}

TEST_F(InputBridgeInstanceTest, InstanceMakesExactlyOneBridgeWhenTheSceneHasNone) {
    InputBridge* first = InputBridge::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(InputBridge::Instance(), first);
    EXPECT_EQ(first->gameObject().name, "InputBridge");
    int named = 0;
    for (const auto& g : world->ActiveScene().Objects()) named += g->name == "InputBridge";
    EXPECT_EQ(named, 1);
}

TEST_F(InputBridgeInstanceTest, InstanceFindsTheScenesBridge) {
    InputBridge* made = MakeBridge();
    EXPECT_EQ(InputBridge::Instance(), made);
    // MakeBridge puts its bridge on an object with another name, so an object called InputBridge
    // could only come from Instance making one of its own.
    EXPECT_EQ(GameObject::Find("InputBridge"), nullptr);
}

TEST_F(InputBridgeInstanceTest, ASecondBridgeRemovesItselfAndTheFirstStaysInCharge) {
    MakeRig();
    InputBridge* first = MakeBridge();
    GameObject* other = Make("Other");
    Ref<InputBridge> second = other->AddComponent<InputBridge>();
    int raised = 0;
    const uint64_t token = InputBridge::OnInputsUpdated.Add([&] { ++raised; });
    Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(other->ActiveSelf());  // only the component goes
    EXPECT_EQ(InputBridge::Instance(), first);
    // One call, not two: the surplus bridge must not refresh as well. The 22 enabled actions
    // belong to a single bridge, so the second must leave none behind.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(InputSystem::EnabledActionCount(), 22);
    InputBridge::OnInputsUpdated.Remove(token);
}

// A copy inherits settings, never run-time state: the copy of a bridge that removed itself is no
// second bridge once the first has gone.
TEST_F(InputBridgeInstanceTest, ACopyOfARemovedBridgeStartsFresh) {
    MakeRig();
    InputBridge* first = MakeBridge();
    GameObject* other = Make("Other");
    InputBridge* second = other->AddComponent<InputBridge>();
    second->ThumbstickDeadzoneX = 0.25f;
    // Takes effect at once, so no bridge is in charge when the copy appears. No step has run yet,
    // so the second bridge still exists to be copied although it has already given way to the
    // first.
    DestroyImmediate(&first->gameObject());
    InputBridge* copy = Instantiate(*second, Vector3(0.0f), Quat::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(InputBridge::Instance(), copy);
    EXPECT_FLOAT_EQ(copy->ThumbstickDeadzoneX, 0.25f);
    Set(rig.right, U::trigger, 0.6f);
    Step(2);
    EXPECT_FLOAT_EQ(copy->RightTrigger, 0.6f);
    EXPECT_EQ(InputSystem::EnabledActionCount(), 22);
}

TEST_F(InputBridgeInstanceTest, ADestroyedBridgeWorksUntilTheEndOfTheFrame) {
    MakeRig();
    InputBridge* bridge = MakeBridge();
    Step();
    int raised = 0;
    float seen = -1;
    const uint64_t token = InputBridge::OnInputsUpdated.Add([&] {
        ++raised;
        seen = bridge->RightTrigger;
    });
    Ref<InputBridge> held = bridge;
    Destroy(bridge);  // marked now, gone at the end of the next frame
    Set(rig.right, U::trigger, 0.6f);
    Step();
    // The bridge pointer is dead by now, so its last frame is judged by what the handler noted
    // down: one call, with the 0.6 that was set after Destroy. Its actions are switched off with
    // it, hence the count of 0.
    EXPECT_FALSE(held);
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(seen, 0.6f);
    EXPECT_EQ(InputSystem::EnabledActionCount(), 0);
    InputBridge::OnInputsUpdated.Remove(token);
}

TEST_F(InputBridgeInstanceTest, ADestroyedBridgeReadsAsNone) {
    InputBridge* first = MakeBridge();
    Destroy(&first->gameObject());
    Step();
    // The result isn't compared with first, which no longer points to a live object and whose
    // address may be used again. The name tells them apart, since MakeBridge uses another.
    InputBridge* next = InputBridge::Instance();
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject().name, "InputBridge");
}

}  // namespace
}  // namespace tarn::test
