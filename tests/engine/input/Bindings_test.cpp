/*
 * Checks how binding paths are parsed and which control each one reads. The tests build an action
 * from a path, enable it, drive a simulated device, call Step() and compare the value read as a
 * float or a Vector2. Controllers, tracked hands, keyboard, mouse and headset are covered in that
 * way, and malformed paths go straight to the parser for their error text. Simulated state lasts
 * from one table row to the next, so loops either put controls back to rest or build on the
 * earlier rows on purpose.
 */
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/xr/SimulatedXR.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using T = InputActionType;

class BindingsTest : public WorldTest {
protected:
    // The bridge table drives both a thumbstick and a touchpad on each hand of this rig. The Quest
    // rig, whose touchpad binding reads 0, has a test of its own.
    SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::ValveIndex);
};

// The bridge's own actions: every binding form a controller action uses.
struct BridgeAction {
    const char* name;
    const char* path;
    T type;
    // Picks the hand that must move the action; the opposite hand is given the same value first
    // and must not.
    bool left;
    const char* feature;
    // The literal's type chooses the alternative, so 0.6f is stored as a float and true as a bool,
    // and AsVector and Rest branch on that.
    FeatureValue value;
};

// Paths mix usages in braces, such as {grip}, with bare control names, such as triggerTouched. The
// test asserts the number of rows as 22, so that number has to change along with the table.
const BridgeAction kBridgeActions[] = {
    {"leftGrip", "<XRController>{LeftHand}/{grip}", T::Value, true, "Grip", 0.6f},
    {"leftTrigger", "<XRController>{LeftHand}/{trigger}", T::Value, true, "Trigger", 0.4f},
    {"leftTriggerNear", "<XRController>{LeftHand}/triggerTouched", T::Value, true, "TriggerTouch", true},
    {"rightGrip", "<XRController>{RightHand}/{grip}", T::Value, false, "Grip", 0.9f},
    {"rightTrigger", "<XRController>{RightHand}/{trigger}", T::Value, false, "Trigger", 0.25f},
    {"rightTriggerNear", "<XRController>{RightHand}/triggerTouched", T::Value, false, "TriggerTouch", true},
    {"leftThumbstick", "<XRController>{LeftHand}/{primary2DAxis}", T::Value, true, "Primary2DAxis",
     Vector2(0.3f, -0.4f)},
    {"leftThumbstickDown", "<XRController>{LeftHand}/{primary2DAxisClick}", T::Button, true,
     "Primary2DAxisClick", true},
    {"leftThumbNear", "<XRController>{LeftHand}/thumbstickTouched", T::Value, true, "Primary2DAxisTouch",
     true},
    {"leftTouchpad", "<XRController>{LeftHand}/{secondary2DAxis}", T::Value, true, "Secondary2DAxis",
     Vector2(-0.5f, 0.5f)},
    {"leftTouchpadDown", "<XRController>{LeftHand}/{secondary2DAxisClick}", T::Button, true,
     "Secondary2DAxisClick", true},
    {"rightThumbstick", "<XRController>{RightHand}/{primary2DAxis}", T::Value, false, "Primary2DAxis",
     Vector2(1.0f, 0.0f)},
    {"rightThumbstickDown", "<XRController>{RightHand}/{primary2DAxisClick}", T::Button, false,
     "Primary2DAxisClick", true},
    {"rightThumbNear", "<XRController>{RightHand}/thumbstickTouched", T::Value, false, "Primary2DAxisTouch",
     true},
    {"rightTouchpad", "<XRController>{RightHand}/{secondary2DAxis}", T::Value, false, "Secondary2DAxis",
     Vector2(0.0f, -0.75f)},
    {"rightTouchpadDown", "<XRController>{RightHand}/{secondary2DAxisClick}", T::Button, false,
     "Secondary2DAxisClick", true},
    {"aButton", "<XRController>{RightHand}/{primaryButton}", T::Button, false, "PrimaryButton", true},
    {"bButton", "<XRController>{RightHand}/{secondaryButton}", T::Button, false, "SecondaryButton", true},
    {"xButton", "<XRController>{LeftHand}/{primaryButton}", T::Button, true, "PrimaryButton", true},
    {"yButton", "<XRController>{LeftHand}/{secondaryButton}", T::Button, true, "SecondaryButton", true},
    {"startButton", "<XRController>{RightHand}/{menu}", T::Button, false, "MenuButton", true},
    {"backButton", "<XRController>{LeftHand}/{menu}", T::Button, true, "MenuButton", true},
};

// Widens a value the way an action does when read as a Vector2: a float of 0.6 becomes (0.6, 0)
// and a pressed bool (1, 0). The last line expects a bool, since std::get throws for any other
// alternative.
Vector2 AsVector(const FeatureValue& v) {
    if (const Vector2* v2 = std::get_if<Vector2>(&v)) return *v2;
    if (const float* f = std::get_if<float>(&v)) return Vector2(*f, 0);
    return Vector2(std::get<bool>(v) ? 1.0f : 0.0f, 0);
}

// Gives the zero of the same alternative, so a bool feature is put back with a bool and not with a
// number.
FeatureValue Rest(const FeatureValue& v) {
    if (std::holds_alternative<bool>(v)) return false;
    if (std::holds_alternative<float>(v)) return 0.0f;
    return Vector2(0.0f);
}

TEST_F(BindingsTest, BridgeActionsReadTheirControlOnTheirHandOnly) {
    std::vector<InputAction> actions;
    for (const BridgeAction& c : kBridgeActions) {
        // The vector may relocate its handles as it grows, after earlier actions were enabled. The
        // count below shows that this neither drops an action from the enabled list nor adds one
        // twice.
        actions.emplace_back(c.name, c.type, c.path);
        actions.back().Enable();
        EXPECT_EQ(actions.back().Bindings(), std::vector<std::string>{c.path});
    }
    EXPECT_EQ(InputSystem::EnabledActionCount(), 22);
    // A refused path is logged as a warning, so an empty match means that all the rows were
    // accepted.
    EXPECT_TRUE(log.Matching("refused").empty());

    for (size_t i = 0; i < actions.size(); ++i) {
        const BridgeAction& c = kBridgeActions[i];
        const InputAction& action = actions[i];
        const InputDevice own = c.left ? rig.left : rig.right;
        const InputDevice other = c.left ? rig.right : rig.left;
        const Vector2 expected = AsVector(c.value);

        // The wrong hand goes first, while the right one is still at rest, so anything but zero
        // can only have come from the wrong side.
        SimulatedXR::SetFeature(other, c.feature, c.value);
        Step();
        EXPECT_EQ(action.ReadValue<Vector2>(), Vector2(0.0f)) << c.name << " moved by the other hand";

        SimulatedXR::SetFeature(own, c.feature, c.value);
        Step();
        EXPECT_EQ(action.ReadValue<Vector2>(), expected) << c.name;
        // Reading a two-axis control as a float gives its length: (0.3, -0.4) reads 0.5.
        EXPECT_FLOAT_EQ(action.ReadValue<float>(), glm::length(expected)) << c.name;

        // Back to rest for the next row.
        SimulatedXR::SetFeature(own, c.feature, Rest(c.value));
        // Both hands need this. The leftGrip row also sets the right grip to 0.6, which would make
        // the rightGrip row fail its first check for zero.
        SimulatedXR::SetFeature(other, c.feature, Rest(c.value));
    }
}

TEST_F(BindingsTest, TouchControlsFallBackToAnalogTouch) {
    const struct {
        const char* path;
        const char* removed;
        const char* analog;
    } cases[] = {
        {"<XRController>{LeftHand}/triggerTouched", "TriggerTouch", "IndexTouch"},
        {"<XRController>{LeftHand}/thumbstickTouched", "Primary2DAxisTouch", "ThumbTouch"},
    };
    for (const auto& c : cases) {
        InputAction action("near", T::Value, c.path);
        action.Enable();
        // Removed after Enable(), so the action has to cope with the features the device has at
        // the update, not those it had when enabled.
        SimulatedXR::RemoveFeature(rig.left, c.removed);
        // A touch flag could only read 0 or 1, so 0.7 proves that the analog feature was used.
        SimulatedXR::SetFeature(rig.left, c.analog, FeatureValue(0.7f));
        Step();
        EXPECT_FLOAT_EQ(action.ReadValue<float>(), 0.7f) << c.path;
    }
}

TEST_F(BindingsTest, ControlMissingOnTheControllersReadsZero) {
    // This drops the fixture's Index rig as well, so the test works with the Quest devices from
    // here on and leaves the rig member alone.
    SimulatedXR::Reset();
    const SimulatedRig quest = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
    InputAction pad("pad", T::Value, "<XRController>{LeftHand}/{secondary2DAxis}");
    pad.Enable();
    // The stick is pushed so that a touchpad binding wrongly falling back to it would read 1
    // instead of 0.
    SimulatedXR::SetFeature(quest.left, CommonUsages::primary2DAxis, Vector2(1, 0));
    Step();
    EXPECT_EQ(pad.ReadValue<Vector2>(), Vector2(0.0f));
    SimulatedXR::Disconnect(quest.left);
    // Enabled with no left controller connected: the binding is kept and reads 0.
    InputAction grip("grip", T::Value, "<XRController>{LeftHand}/{grip}");
    grip.Enable();
    Step();
    EXPECT_EQ(grip.ReadValue<float>(), 0.0f);
}

TEST_F(BindingsTest, HandBindingsReadTheTrackedHandOfTheirSideOnly) {
    using H = HandSide;
    InputAction left("leftPinch", T::Value, "<XRHand>{LeftHand}/pinchStrength");
    InputAction right("rightPinch", T::Value, "<XRHand>{RightHand}/pinchStrength");
    left.Enable();
    right.Enable();
    EXPECT_TRUE(log.Matching("refused").empty());

    // No hand tracked: 0, whatever the controllers on those hands report.
    SimulatedXR::SetFeature(rig.left, CommonUsages::pinchStrength, 1.0f);
    // Grip is set as well, so neither controller feature may pass for a hand's pinch.
    SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 1.0f);
    Step();
    EXPECT_EQ(left.ReadValue<float>(), 0.0f);
    EXPECT_EQ(right.ReadValue<float>(), 0.0f);

    // Each step of the table runs on from the one before.
    const struct {
        const char* what;
        std::function<void()> drive;
        float left, right;
    } steps[] = {
        {"left hand appears open", [] { SimulatedXR::AddHand(H::Left); }, 0, 0},
        {"left half pinch", [] { SimulatedXR::SetHandPinch(H::Left, 0.5f); }, 0.5f, 0},
        {"left full pinch", [] { SimulatedXR::SetHandPinch(H::Left, 1); }, 1, 0},
        {"right hand appears and pinches",
         [] {
             // Adding and pinching happen before the same step, so the first frame that sees the
             // right hand already reads 0.99.
             SimulatedXR::AddHand(H::Right);
             SimulatedXR::SetHandPinch(H::Right, 0.99f);
         },
         1, 0.99f},
        {"left hand lost", [] { SimulatedXR::RemoveHand(H::Left); }, 0, 0.99f},
        {"left hand back, open", [] { SimulatedXR::AddHand(H::Left); }, 0, 0.99f},
    };
    // The order of rows matters. The left hand is lost at full pinch and comes back open at 0, not
    // at its old 1, while the right hand keeps 0.99 throughout.
    for (const auto& s : steps) {
        s.drive();
        Step();
        EXPECT_EQ(left.ReadValue<float>(), s.left) << s.what;
        EXPECT_EQ(right.ReadValue<float>(), s.right) << s.what;
    }
}

TEST_F(BindingsTest, HandAndControllerBindingsStaySeparate) {
    SimulatedXR::AddHand(HandSide::Left);
    SimulatedXR::SetHandPinch(HandSide::Left, 1);
    // The index tip is a 3-4-5 triangle: the whole position read as a float gives its length 5,
    // and its y axis alone gives 4.
    SimulatedXR::SetFingerTips(HandSide::Left, Vector3(3, 4, 0), Vector3(0.0f));
    // The controller is marked untracked while the hand is tracked, so the two isTracked paths
    // must differ: 1 for the hand, 0 for the controller.
    SimulatedXR::SetFeature(rig.left, CommonUsages::isTracked, false);
    SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 0.4f);
    const struct {
        const char* path;
        float expected;
    } cases[] = {
        {"<XRHand>/pinchStrength", 1},
        {"<XRHand>{LeftHand}/{pinchStrength}", 1},
        {"<XRHand>{LeftHand}/isTracked", 1},
        {"<XRHand>{LeftHand}/indexTipPosition", 5},
        {"<XRHand>{LeftHand}/indexTipPosition/y", 4},
        {"<XRController>{LeftHand}/isTracked", 0},
        {"<XRController>{LeftHand}/{grip}", 0.4f},
    };
    for (const auto& c : cases) {
        InputAction action(c.path, T::PassThrough, c.path);
        action.Enable();
        // A refused path would leave no binding and read 0, which the row expecting 0 could not
        // tell from a correct result.
        ASSERT_EQ(action.Bindings().size(), 1u) << c.path;
        Step();
        EXPECT_FLOAT_EQ(action.ReadValue<float>(), c.expected) << c.path;
    }
}

TEST_F(BindingsTest, DesktopBindings) {
    const struct {
        const char* path;
        // An empty function means that the starting state is enough: the headset reports its user
        // present without being driven.
        std::function<void()> drive;
        // A single value arrives in x, whatever axis it came from, so scroll/y of -120 is expected
        // as (-120, 0).
        Vector2 expected;
    } cases[] = {
        {"<Keyboard>/p", [] { SimulatedInput::PressKey(KeyCode::P); }, {1, 0}},
        {"<Keyboard>/space", [] { SimulatedInput::PressKey(KeyCode::Space); }, {1, 0}},
        {"<Keyboard>/escape", [] { SimulatedInput::PressKey(KeyCode::Escape); }, {1, 0}},
        {"<Keyboard>/1", [] { SimulatedInput::PressKey(KeyCode::Alpha1); }, {1, 0}},
        {"<Keyboard>/leftShift", [] { SimulatedInput::PressKey(KeyCode::LeftShift); }, {1, 0}},
        {"<Mouse>/leftButton", [] { SimulatedInput::SetMouseButton(MouseButton::Left, true); }, {1, 0}},
        {"<Mouse>/rightButton", [] { SimulatedInput::SetMouseButton(MouseButton::Right, true); }, {1, 0}},
        {"<Mouse>/delta",
         [] {
             SimulatedInput::MoveMouse({3, 4});
         },
         {3, 4}},
        {"<Mouse>/delta/x",
         [] {
             SimulatedInput::MoveMouse({-3, 4});
         },
         {-3, 0}},
        {"<Mouse>/scroll",
         [] {
             SimulatedInput::Scroll({0, 120});
         },
         {0, 120}},
        {"<Mouse>/scroll/y",
         [] {
             SimulatedInput::Scroll({0, -120});
         },
         {-120, 0}},
        {"<XRHMD>/userPresence", [] {}, {1, 0}},
        {"<Keyboard>/keys(w,s,a,d)", [] { SimulatedInput::PressKey(KeyCode::W); }, {0, 1}},
        {"<Keyboard>/keys(w,s,a,d)", [] { SimulatedInput::PressKey(KeyCode::A); }, {-1, 0}},
        {"<Keyboard>/keys(w,s,a,d)",
         [] {
             // The four keys stand for up, down, left and right in that order. Down plus right is
             // (1, -1), scaled to length 1 so that a diagonal is no larger than a single key.
             SimulatedInput::PressKey(KeyCode::S);
             SimulatedInput::PressKey(KeyCode::D);
         },
         {0.70710677f, -0.70710677f}},
        {"<Keyboard>/keys(w,s,a,d)",
         [] {
             // Opposite keys cancel to zero; neither takes precedence.
             SimulatedInput::PressKey(KeyCode::W);
             SimulatedInput::PressKey(KeyCode::S);
         },
         {0, 0}},
    };
    for (const auto& c : cases) {
        InputAction action(c.path, T::PassThrough, c.path);
        action.Enable();
        ASSERT_EQ(action.Bindings().size(), 1u) << c.path;
        // Driven after Enable(), so the change arrives while the action is already listening.
        c.drive();
        Step();
        EXPECT_EQ(action.ReadValue<Vector2>(), c.expected) << c.path;
        action.Disable();
        // Rows share one keyboard. If W stayed down, the A row would read a diagonal instead of
        // (-1, 0).
        for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
            SimulatedInput::ReleaseKey(static_cast<KeyCode>(k));
        SimulatedInput::SetMouseButton(MouseButton::Left, false);
        SimulatedInput::SetMouseButton(MouseButton::Right, false);
        // The releases count from the next input update, and this frame also clears the mouse
        // delta and scroll before the next row.
        Step();
    }
}

TEST_F(BindingsTest, MalformedPathsAreRefusedWithAReason) {
    const struct {
        const char* path;
        // Only a part of the error has to match. Control names are quoted in lower case, hence
        // pinchstrength, whereas layouts and usages appear as written, such as <Gamepad> and
        // {Foot}.
        const char* reason;
    } cases[] = {
        {"", "starts with <Layout>"},
        {"Keyboard/p", "starts with <Layout>"},
        {"<Keyboard/p", "missing '>'"},
        {"<Gamepad>/buttonSouth", "unknown device layout <Gamepad>"},
        {"<XRController>{Foot}/{grip}", "unknown usage {Foot}"},
        {"<Keyboard>{LeftHand}/p", "needs <XRController>"},
        {"<XRController>{LeftHand}{grip}", "missing '/'"},
        {"<XRController>{LeftHand}/{grip", "missing '}'"},
        {"<XRController>{LeftHand}/gripp", "unknown XR control 'gripp'"},
        {"<Keyboard>/notakey", "unknown key 'notakey'"},
        {"<Keyboard>/p/x", "a key has no axes"},
        {"<Mouse>/delta/z", "unknown axis 'z'"},
        {"<Mouse>/wheel", "unknown mouse control 'wheel'"},
        {"<Keyboard>/", "missing control name"},
        {"<XRHand>{LeftHand}/grip", "unknown hand control 'grip'"},
        {"<XRController>{LeftHand}/pinchStrength", "unknown XR control 'pinchstrength'"},
        {"<XRHMD>{LeftHand}/userPresence", "needs <XRController> or <XRHand>"},
        {"<XRHand>{Head}/pinchStrength", "unknown usage {Head}"},
        {"<Keyboard>/keys(w,s,a)", "takes four keys"},
        {"<Keyboard>/keys(w,s,a,d,e)", "takes four keys"},
        {"<Keyboard>/keys(w,s,a,nokey)", "unknown key 'nokey'"},
        {"<Keyboard>/keys(w,s,a,d/x", "missing ')'"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Rows differ in where parsing stops: the layout, the usage, a usage the layout does not
        // take, and finally the control or its axis.
        EXPECT_FALSE(InputBindingPath::Parse(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << " -> " << error;
    }
    InputAction action("jump", T::Button, "<Keyboard>/space");
    EXPECT_FALSE(action.AddBinding("<Keyboard>/notakey"));
    // A refused binding changes nothing: the action keeps the one it was built with, and the
    // parser's reason goes into the warning.
    EXPECT_EQ(action.Bindings(), std::vector<std::string>{"<Keyboard>/space"});
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Input action 'jump': binding \"<Keyboard>/notakey\" refused: unknown key 'notakey'."));
}

TEST_F(BindingsTest, PathsIgnoreCase) {
    // Layout, usage and control are each varied in case. The error argument is left out here, as
    // callers may do.
    for (const char* path : {"<xrcontroller>{lefthand}/{GRIP}", "<KEYBOARD>/Space", "<mouse>/LeftButton",
                             "<xrhand>{RIGHTHAND}/PinchStrength"})
        EXPECT_TRUE(InputBindingPath::Parse(path)) << path;
}

}  // namespace
}  // namespace tarn::test
