/*
 * Checks the input bridge's use of input actions: the values it takes when actions are its chosen
 * source, the set of actions it owns, and the action asset a scene can hand to it. Tests write
 * features on simulated controllers, step the world so the bridge reads them, and then look at the
 * bridge's public fields. Up and Down fields report a change between two frames, so the order of
 * setting and stepping matters throughout. Enabled actions are counted through the input system as
 * a whole, which shows whether the bridge leaves any behind.
 */
#include <memory>
#include <vector>

#include "engine/input/InputSystem.h"
#include "game/input/AnimationInput.h"
#include "game/input/InputBindingHelper.h"
#include "tests/game/input/BridgeTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerBinding;

class InputBridgeActionsTest : public BridgeTest {
protected:
    // The bridge is left to each test, since its settings must be in place before it is created.
    void SetUp() override { MakeRig(DeviceFamily::OculusQuest); }
};

TEST_F(InputBridgeActionsTest, ActionSourceTakesValuesAsDelivered) {
    InputBridge* bridge = MakeBridgeWithSource(InputSourceKind::ActionInput);
    // Gives the bridge one frame with everything at rest, so the presses below show up as changes.
    Step();
    Set(rig.left, U::grip, 1.3f);                             // no clamp
    Set(rig.right, U::grip, 0.0004f);                         // rounded away
    Set(rig.left, U::primary2DAxis, Vector2(0.0005f, 0.0f));  // no dead zone
    Set(rig.right, U::primary2DAxis, Vector2(0.25f, -0.5f));
    Set(rig.left, U::trigger, 0.2f);
    Set(rig.right, U::triggerTouch, true);
    Set(rig.right, U::primaryButton, true);
    Set(rig.left, U::secondaryButton, true);
    Set(rig.left, U::menuButton, true);
    Set(rig.right, U::primary2DAxisClick, true);
    Set(rig.left, U::primary2DAxisTouch, true);
    Step();
    // The grip passes through above 1, while a value as small as 0.0004 comes out as exactly 0.
    // The thumbstick keeps its 0.0005, so the grip's rounding does not apply to the axes.
    EXPECT_FLOAT_EQ(bridge->LeftGrip, 1.3f);
    EXPECT_TRUE(bridge->LeftGripDown);
    EXPECT_EQ(bridge->RightGrip, 0.0f);
    EXPECT_EQ(bridge->LeftThumbstickAxis, Vector2(0.0005f, 0.0f));
    EXPECT_EQ(bridge->RightThumbstickAxis, Vector2(0.25f, -0.5f));
    EXPECT_FLOAT_EQ(bridge->LeftTrigger, 0.2f);
    // A trigger at exactly 0.2 already counts as pressed.
    EXPECT_TRUE(bridge->LeftTriggerDown);
    EXPECT_TRUE(bridge->RightTriggerNear);
    EXPECT_FALSE(bridge->LeftTriggerNear);
    EXPECT_TRUE(bridge->AButton && bridge->AButtonDown);
    EXPECT_TRUE(bridge->YButton && bridge->YButtonDown);
    EXPECT_TRUE(bridge->BackButton && bridge->BackButtonDown);
    EXPECT_TRUE(bridge->RightThumbstick && bridge->RightThumbstickDown);
    EXPECT_TRUE(bridge->LeftThumbNear);
    EXPECT_FALSE(bridge->RightThumbNear);

    // The trigger falls from 0.2 to 0.1. Reaching 0.2 was enough for a press, but leaving it from
    // there does not count as a release, so the two edges treat that value differently.
    Set(rig.left, U::trigger, 0.1f);
    Set(rig.right, U::primaryButton, false);
    Set(rig.right, U::primary2DAxisClick, false);
    Step();
    EXPECT_FALSE(bridge->LeftTriggerUp);  // from exactly 0.2 there is no release
    EXPECT_TRUE(bridge->AButtonUp);
    EXPECT_TRUE(bridge->RightThumbstickUp);
    // The menu button was never let go, so it stays held, while its Down field lasts for one frame
    // only.
    EXPECT_TRUE(bridge->BackButton);
    EXPECT_FALSE(bridge->BackButtonDown);
}

TEST_F(InputBridgeActionsTest, ActionSourceNeverSwapsAndIgnoresThePadClick) {
    InputBridge* bridge = MakeBridge([](InputBridge& b) {
        b.InputSource = InputSourceKind::ActionInput;
        // This flag is the one that could lead to a swap of stick and pad. The two axes get
        // different values below, so an exchange would be visible.
        b.SupportsBothTouchPadAndJoystick = true;
    });
    Step();
    Set(rig.left, U::primary2DAxis, Vector2(0.1f, 0.2f));
    Set(rig.left, U::secondary2DAxis, Vector2(0.3f, 0.4f));
    Set(rig.left, U::secondary2DAxisClick, true);
    Step();
    EXPECT_EQ(bridge->LeftThumbstickAxis, Vector2(0.1f, 0.2f));
    EXPECT_EQ(bridge->LeftTouchPadAxis, Vector2(0.3f, 0.4f));
    // The pad was clicked, not the stick, and on this source the click must not be passed on as a
    // thumbstick press.
    EXPECT_FALSE(bridge->LeftThumbstick);
    EXPECT_FALSE(bridge->LeftThumbstickDown);
}

// Every public input value of the bridge, in one comparable row.
std::vector<float> InputFields(const InputBridge& b) {
    // The row holds four analog values, then eight axis components, then the flags, so entry 12 is
    // LeftGripDown. Keep the order fixed to make a failed comparison readable, and add new public
    // input fields here, because a field left out is not compared at all.
    std::vector<float> out = {b.LeftGrip, b.RightGrip, b.LeftTrigger, b.RightTrigger};
    for (Vector2 v : {b.LeftThumbstickAxis, b.RightThumbstickAxis, b.LeftTouchPadAxis, b.RightTouchPadAxis}) {
        out.push_back(v.x);
        out.push_back(v.y);
    }
    const bool flags[] = {b.LeftGripDown,
                          b.RightGripDown,
                          b.LeftTriggerNear,
                          b.LeftTriggerUp,
                          b.LeftTriggerDown,
                          b.RightTriggerUp,
                          b.RightTriggerDown,
                          b.RightTriggerNear,
                          b.LeftThumbNear,
                          b.RightThumbNear,
                          b.LeftThumbstickDown,
                          b.LeftThumbstickUp,
                          b.RightThumbstickDown,
                          b.RightThumbstickUp,
                          b.LeftThumbstick,
                          b.RightThumbstick,
                          b.AButton,
                          b.AButtonDown,
                          b.AButtonUp,
                          b.BButton,
                          b.BButtonDown,
                          b.BButtonUp,
                          b.XButton,
                          b.XButtonDown,
                          b.XButtonUp,
                          b.YButton,
                          b.YButtonDown,
                          b.YButtonUp,
                          b.StartButton,
                          b.StartButtonDown,
                          b.BackButton,
                          b.BackButtonDown};
    for (bool f : flags) out.push_back(f ? 1.0f : 0.0f);
    return out;
}

TEST_F(InputBridgeActionsTest, ThePadClicksChangeNoFieldOnTheActionSource) {
    InputBridge* bridge = MakeBridgeWithSource(InputSourceKind::ActionInput);
    Set(rig.left, U::trigger, 0.5f);  // something to keep, so a wipe would show as well
    // The second frame lets one-frame fields such as LeftTriggerDown fall back. After a single
    // step they would be in the saved row and differ in the next frame without any pad click.
    Step(2);
    const std::vector<float> before = InputFields(*bridge);
    // An action on the same path sees the press, so the bridge's pad-click actions do too.
    InputAction probe("probe", InputActionType::Button, "<XRController>{LeftHand}/{secondary2DAxisClick}");
    probe.Enable();
    for (InputDevice d : {rig.left, rig.right}) Set(d, U::secondary2DAxisClick, true);
    // One frame for the press itself and one with the pad held, since an edge and a held state
    // could each touch a field.
    for (int frame = 0; frame < 2; ++frame) {
        Step();
        // Shows that the press really reaches actions on this path. Without it, the comparison
        // below would also pass if the simulated click went nowhere.
        ASSERT_TRUE(probe.IsPressed());
        EXPECT_EQ(InputFields(*bridge), before) << "frame " << frame;
    }
    // The test enabled this action itself, so it turns it off again.
    probe.Disable();
}

// The bridge's own actions stay enabled while the bridge is disabled. A count of 44 after a cycle
// would mean a second set had been made beside the first.
TEST_F(InputBridgeActionsTest, EnableCyclesKeepOneSetOfTwentyTwoActions) {
    InputBridge* bridge = MakeBridge();
    EXPECT_EQ(InputSystem::EnabledActionCount(), 22);
    for (int cycle = 0; cycle < 3; ++cycle) {
        bridge->SetEnabled(false);
        Step();
        EXPECT_EQ(InputSystem::EnabledActionCount(), 22) << "disabled, cycle " << cycle;
        bridge->SetEnabled(true);
        Step();
        EXPECT_EQ(InputSystem::EnabledActionCount(), 22) << "enabled, cycle " << cycle;
    }
    // The re-enabled set still drives the fallback it exists for.
    Set(rig.left, U::triggerTouch, true);
    Step();
    EXPECT_TRUE(bridge->LeftTriggerNear);
    // Destruction is completed during the next step, and the actions go with the bridge.
    Destroy(&bridge->gameObject());
    Step();
    EXPECT_EQ(InputSystem::EnabledActionCount(), 0);
}

TEST_F(InputBridgeActionsTest, ActionSetFollowsTheBridge) {
    auto asset = std::make_shared<InputActionAsset>("Game");
    InputActionMap& hands = asset->AddActionMap("Hands");
    // The local variables act as handles to the actions in the asset, so enabling the asset
    // through the bridge shows in them.
    InputAction pinch =
        hands.AddAction("Pinch", InputActionType::Value, "<XRController>{RightHand}/{trigger}");
    InputAction point = asset->AddActionMap("Menu").AddAction("Point", InputActionType::Button,
                                                              "<XRController>{LeftHand}/{primaryButton}");
    // The animation input refers to the asset's action and does not enable it, so its value
    // depends on somebody else doing so.
    AnimationInput animation{"Pinch", InputActionProperty{InputActionReference(pinch), {}}};
    Set(rig.right, U::trigger, 0.6f);
    Step();
    EXPECT_EQ(animation.action.Action().ReadValue<float>(), 0.0f);  // nobody enabled it yet

    InputBridge* bridge = MakeBridge([&](InputBridge& b) { b.actionSet = asset; });
    // The asset is enabled while the bridge is being created, in both of its maps, before any
    // frame has run. A value can be read only after the next step.
    EXPECT_TRUE(pinch.Enabled());
    EXPECT_TRUE(point.Enabled());
    Step();
    EXPECT_FLOAT_EQ(animation.action.Action().ReadValue<float>(), 0.6f);

    // Unlike the bridge's own actions, those of the asset are switched off and on together with
    // the bridge, and at once, with no frame in between.
    bridge->SetEnabled(false);
    EXPECT_FALSE(pinch.Enabled());
    EXPECT_FALSE(point.Enabled());
    bridge->SetEnabled(true);
    EXPECT_TRUE(pinch.Enabled());
    EXPECT_TRUE(point.Enabled());
}

// The helper is never given the bridge and has to find it in the scene. None is tied to no button
// and reads as not pressed.
TEST_F(InputBridgeActionsTest, BindingHelperAsksTheScenesBridge) {
    InputBridge* bridge = MakeBridge();
    Set(rig.right, U::primaryButton, true);
    Step();
    EXPECT_TRUE(InputBindingHelper::GetBinding(ControllerBinding::AButton));
    EXPECT_EQ(InputBindingHelper::GetBinding(ControllerBinding::AButtonDown), bridge->AButtonDown);
    EXPECT_FALSE(InputBindingHelper::GetBinding(ControllerBinding::None));
}

}  // namespace
}  // namespace tarn::test
