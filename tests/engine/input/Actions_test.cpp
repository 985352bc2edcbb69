/*
 * Drives input actions through simulated keys, mouse and controllers and checks what they report.
 * The usual order is to set a simulated value, call Step() to run a frame, then compare callbacks,
 * edge flags and values, because callbacks and edges are worked out in the update and not when the
 * value is set. InputSystem keeps one list of enabled actions, in the order they were enabled, and
 * its count shows whether enabling and disabling balance. The last tests cover ways to reach an
 * action: maps, assets, references and empty handles.
 */
#include <memory>

#include "engine/core/Format.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/xr/SimulatedXR.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using T = InputActionType;

class ActionsTest : public WorldTest {
protected:
    SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);

    // Subscribes to all three callbacks and writes what ran into `out`.
    static void Trace(const InputAction& action, std::string& out) {
        // The callbacks hold a reference to the caller's string, so it must be alive whenever the
        // action can still fire, including during Disable().
        action.Started().Add([&out](const InputActionContext&) { out += "started "; });
        action.Performed().Add(
            [&out](const InputActionContext& c) { out += "performed(" + Format("{0}", c.value) + ") "; });
        action.Canceled().Add([&out](const InputActionContext&) { out += "canceled "; });
    }
};

TEST_F(ActionsTest, CallbacksFollowTheActionType) {
    // The samples cross the halfway press point, repeat once and end at rest. For a Button, 0.3
    // only starts, 0.7 performs, the repeat is silent, 0.2 drops the press without cancelling, 0.8
    // performs again without a second start, and 0 cancels.
    const std::vector<float> trigger = {0.3f, 0.7f, 0.7f, 0.2f, 0.8f, 0.0f};
    const struct {
        T type;
        // One entry per frame, empty when nothing may run. Value performs on each change and
        // cancels on reaching 0, while PassThrough has no start or cancel and reports the 0 as an
        // ordinary performed value.
        std::vector<std::string> expected;
    } cases[] = {
        {T::Button, {"started ", "performed(0.7) ", "", "", "performed(0.8) ", "canceled "}},
        {T::Value,
         {"started performed(0.3) ", "performed(0.7) ", "", "performed(0.2) ", "performed(0.8) ",
          "canceled "}},
        {T::PassThrough,
         {"performed(0.3) ", "performed(0.7) ", "", "performed(0.2) ", "performed(0.8) ", "performed(0) "}},
    };
    for (const auto& c : cases) {
        InputAction action("fire", c.type, "<XRController>{RightHand}/{trigger}");
        action.Enable();
        std::string out;
        Trace(action, out);
        for (size_t i = 0; i < trigger.size(); ++i) {
            // Cleared before the step so that the comparison sees one frame's callbacks and not
            // the whole history.
            out.clear();
            SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, trigger[i]);
            Step();
            EXPECT_EQ(out, c.expected[i]) << "type " << static_cast<int>(c.type) << " frame " << i;
            EXPECT_EQ(action.WasPerformedThisFrame(), out.find("performed") != std::string::npos);
        }
        // The last sample left the trigger at 0, so the next type starts from rest.
        action.Disable();
    }
}

// The update walks its list in place: what a callback enables or disables counts from the next update,
// and an action whose last handle a callback drops lives to the end of the walk.
TEST_F(ActionsTest, CallbacksThatEnableOrDisableActionsTakeEffectFromTheNextUpdate) {
    // Held by pointer so that the callback can drop the handle while the update is still walking
    // over the action.
    auto first = std::make_unique<InputAction>("first", T::Button, "<Keyboard>/space");
    InputAction second("second", T::Button, "<Keyboard>/space");
    InputAction late("late", T::Button, "<Keyboard>/space");
    std::string out;
    first->Performed().Add([&](const InputActionContext&) {
        // The callback belongs to the action and outlives the handle, so a null handle tells a
        // later run from the first one.
        if (!first) {
            out += "first-again ";
            return;
        }
        out += "first ";
        second.Disable();
        late.Enable();
        first->Disable();
        first->Enable();  // back at the end of the list
        first.reset();    // the list holds the last reference now
    });
    second.Performed().Add([&](const InputActionContext&) { out += "second "; });
    late.Performed().Add([&](const InputActionContext&) { out += "late "; });
    first->Enable();
    second.Enable();
    ASSERT_EQ(InputSystem::EnabledActionCount(), 2);

    SimulatedInput::SetKey(KeyCode::Space, true);
    Step();
    // All three are bound to space, yet one is heard: second was switched off before its turn and
    // late joined during the walk.
    EXPECT_EQ(out, "first ");
    EXPECT_EQ(InputSystem::EnabledActionCount(), 2);  // the re-enabled first and late
    EXPECT_FALSE(second.Enabled());

    out.clear();
    // A Button performs on a new press, so the key has to be seen released for a frame before it
    // can fire again.
    SimulatedInput::SetKey(KeyCode::Space, false);
    Step();
    SimulatedInput::SetKey(KeyCode::Space, true);
    Step();
    EXPECT_EQ(out, "late first-again ");  // in the order they were enabled; second is off
}

TEST_F(ActionsTest, ButtonEdgesAcrossFrames) {
    InputAction jump("jump", T::Button, "<Keyboard>/space");
    jump.Enable();
    const struct {
        bool key;
        // Pressed lasts as long as the key is held; down and up are true for just the frame in
        // which the state changes.
        bool pressed, down, up;
    } frames[] = {
        {true, true, true, false},   {true, true, false, false},   {true, true, false, false},
        {false, false, false, true}, {false, false, false, false}, {true, true, true, false},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SimulatedInput::SetKey(KeyCode::Space, frames[i].key);
        Step();
        EXPECT_EQ(jump.IsPressed(), frames[i].pressed) << i;
        EXPECT_EQ(jump.WasPressedThisFrame(), frames[i].down) << i;
        EXPECT_EQ(jump.WasReleasedThisFrame(), frames[i].up) << i;
    }
}

TEST_F(ActionsTest, AnalogButtonPressesAtHalfway) {
    InputAction grab("grab", T::Button, "<XRController>{LeftHand}/{grip}");
    grab.Enable();
    // The press point is 0.5 and belongs to the pressed side: 0.49 is up, 0.5 is down. ReadValue
    // still gives the raw grip, so an unpressed button can read 0.49.
    const struct {
        float grip;
        bool pressed, down;
    } frames[] = {{0.49f, false, false},
                  {0.5f, true, true},
                  {1.0f, true, false},
                  {0.3f, false, false},
                  {0.6f, true, true}};
    for (const auto& f : frames) {
        SimulatedXR::SetFeature(rig.left, CommonUsages::grip, f.grip);
        Step();
        EXPECT_EQ(grab.IsPressed(), f.pressed) << f.grip;
        EXPECT_EQ(grab.WasPressedThisFrame(), f.down) << f.grip;
        EXPECT_FLOAT_EQ(grab.ReadValue<float>(), f.grip);
    }
}

TEST_F(ActionsTest, DisabledActionsReadRestAndStaySilent) {
    InputAction fire("fire", T::Value, "<XRController>{RightHand}/{trigger}");
    std::string out;
    Trace(fire, out);
    // The trigger is held before the action is enabled, so a disabled action that let the value
    // through would show here.
    SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, 0.9f);
    Step();
    EXPECT_FALSE(fire.Enabled());
    EXPECT_EQ(fire.ReadValue<float>(), 0.0f);
    EXPECT_EQ(fire.Phase(), InputActionPhase::Disabled);
    EXPECT_EQ(out, "");

    fire.Enable();
    EXPECT_FLOAT_EQ(fire.ReadValue<float>(), 0.9f);  // readable at once
    // Enabling made the value readable, but the callbacks wait for the update.
    Step();
    EXPECT_EQ(out, "started performed(0.9) ");
    out.clear();
    fire.Disable();  // a held control is cancelled on the way out
    EXPECT_EQ(out, "canceled ");
    EXPECT_EQ(fire.ReadValue<float>(), 0.0f);
    // The trigger is still at 0.9, but a disabled action gets no more callbacks.
    Step();
    EXPECT_EQ(out, "canceled ");
}

TEST_F(ActionsTest, LargestBindingWins) {
    InputAction move("move", T::Value);
    move.AddBinding("<XRController>{LeftHand}/{primary2DAxis}");
    move.AddBinding("<Mouse>/delta");
    move.Enable();
    // Bindings compete by magnitude: the stick's length of 0.8 beats the mouse's 0.1.
    SimulatedInput::MoveMouse({0.1f, 0});
    SimulatedXR::SetFeature(rig.left, CommonUsages::primary2DAxis, Vector2(0, -0.8f));
    Step();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0, -0.8f));
    // Mouse movement is not scaled to the stick's range, so a delta of 5 now beats the held 0.8.
    SimulatedInput::MoveMouse({5, 0});
    Step();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(5, 0));
}

TEST_F(ActionsTest, HandlersOfDestroyedComponentsNeverRun) {
    struct Listener : Behaviour {
        int calls = 0;
        void OnPerformed(const InputActionContext&) { ++calls; }
    };
    InputAction fire("fire", T::Button, "<Keyboard>/f");
    fire.Enable();
    GameObject* g = Make("listener");
    Listener* l = g->AddComponent<Listener>();
    // Passing the component along with its method ties the subscription to the component's life,
    // which a plain lambda could not do.
    fire.Performed().Add(l, &Listener::OnPerformed);
    SimulatedInput::PressKey(KeyCode::F);
    Step();
    EXPECT_EQ(l->calls, 1);
    Destroy(g);
    Step();
    // Without this release the second press would be no new edge, and the test would pass without
    // trying the handler.
    SimulatedInput::ReleaseKey(KeyCode::F);
    Step();
    SimulatedInput::PressKey(KeyCode::F);
    Step();  // must not touch the destroyed listener
    // The dead subscription is removed from the list, not merely skipped.
    EXPECT_EQ(fire.Performed().Count(), 0u);
}

TEST_F(ActionsTest, MapsAndAssetsEnumerateAndSwitchTogether) {
    InputActionAsset asset("Controls");
    InputActionMap& player = asset.AddActionMap("Player");
    // The player reference is used after this call, so adding a map must leave references to
    // earlier maps valid.
    InputActionMap& debug = asset.AddActionMap("Debug");
    player.AddAction("Move", T::Value, "<XRController>{LeftHand}/{primary2DAxis}");
    player.AddAction("Jump", T::Button, "<Keyboard>/space");
    debug.AddAction("Pause", T::Button, "<Keyboard>/p");

    std::vector<std::string> names;
    for (const InputActionMap& m : asset.ActionMaps())
        for (const InputAction& a : m.Actions()) names.push_back(m.Name() + "/" + a.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Player/Move", "Player/Jump", "Debug/Pause"}));
    // A lookup takes either Map/Action or a bare action name. A known action under the wrong map,
    // or under an unknown map, gives an empty handle.
    EXPECT_EQ(asset.FindAction("Debug/Pause"), debug.Actions()[0]);
    EXPECT_EQ(asset.FindAction("Jump"), player.Actions()[1]);
    EXPECT_FALSE(asset.FindAction("Player/Pause"));
    EXPECT_FALSE(asset.FindAction("Nope/Jump"));
    EXPECT_EQ(asset.FindActionMap("Nope"), nullptr);

    const int before = InputSystem::EnabledActionCount();
    asset.Enable();
    asset.Enable();  // enabling twice counts once
    EXPECT_EQ(InputSystem::EnabledActionCount(), before + 3);
    EXPECT_TRUE(player.Enabled());
    debug.Disable();
    // Debug's single action leaves and Player's two stay. Disabling the asset afterwards must not
    // subtract Debug a second time.
    EXPECT_EQ(InputSystem::EnabledActionCount(), before + 2);
    asset.Disable();
    EXPECT_EQ(InputSystem::EnabledActionCount(), before);
}

TEST_F(ActionsTest, ReferencesShareTheirAction) {
    InputActionAsset asset;
    asset.AddActionMap("Rig").AddAction("Up", T::Button, "<Keyboard>/upArrow");
    const InputActionReference byPath(asset, "Rig/Up");
    // A reference that finds nothing converts to false but still hands out an empty action, which
    // reads as disabled and 0.
    const InputActionReference missing(asset, "Rig/Down");
    EXPECT_TRUE(byPath);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.Action().Enabled());
    EXPECT_EQ(missing.Action().ReadValue<float>(), 0.0f);

    byPath.Action().Enable();
    SimulatedInput::PressKey(KeyCode::UpArrow);
    Step();
    EXPECT_TRUE(asset.FindAction("Up").IsPressed());  // same action, seen through the asset

    // The property pairs a reference with an action of its own. The empty reference here selects
    // the action; in the next one the set reference wins and the action is ignored.
    InputActionProperty inPlace{{}, InputAction("Pinch", T::Value, "<XRController>{LeftHand}/{trigger}")};
    EXPECT_EQ(inPlace.Action().Name(), "Pinch");
    InputActionProperty referenced{byPath, InputAction("Ignored")};
    EXPECT_EQ(referenced.Action(), byPath.Action());
}

TEST_F(ActionsTest, EmptyHandleIsHarmless) {
    InputAction none;
    none.Enable();
    EXPECT_FALSE(none.Enabled());
    EXPECT_FALSE(none.AddBinding("<Keyboard>/p"));
    // FAIL() would report the callback if the step ever ran it.
    none.Performed().Add([](const InputActionContext&) { FAIL(); });
    Step();
    EXPECT_EQ(InputSystem::EnabledActionCount(), 0);
}

}  // namespace
}  // namespace tarn::test
