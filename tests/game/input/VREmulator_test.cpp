/*
 * Drives the desktop emulator through whole frames and checks what it leaves in the input bridge,
 * the rig's transforms, the player controller and the cursor. The parameterized tests describe
 * input as one list of acts per frame and feed it either as SDL events to a hidden window or as a
 * text recording, and both ways must give the same results. Build has to come before anything that
 * uses the rig, the emulator or the bindings; Frame then steps once and notes the bridge's edges.
 * The other tests set simulated input directly and cover headset takeover, disabling, focus, click
 * grabbing and a scene without a rig.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordedInput.h"
#include "engine/window/WindowSystem.h"
#include "game/input/InputBridge.h"
#include "game/input/VREmulator.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/TarnPlayerController.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::InputBridge;

// One input event of a scenario, as a desktop player would give it.
struct Act {
    enum Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Move } kind;
    std::string name;  // key or button
    // Used by Move only. A positive dy means up, as in the recording's text; Push flips it for the
    // window.
    float dx = 0, dy = 0;
};

// How the scenario reaches the engine: the window's own events, or a recording.
enum class Driver { Window, Recorded };

// SDL ignores case here, so "t" finds the T key. An unknown name gives SDL_SCANCODE_UNKNOWN rather
// than an error, and the scenario would then press nothing useful.
SDL_Scancode ScancodeOf(const std::string& key) {
    return SDL_GetScancodeFromName(key.c_str());
}

class VREmulatorTest : public WorldTest {
protected:
    // A desktop world: a bridge reading XR without a headset, a player rig with a teleport, and the
    // emulator with actions on keys and mouse buttons.
    void Build(bool autoLock = false, bool editorOnly = false) {
        bridge = InputBridge::Instance();
        bridge->CheckFixedDeltaTime = false;
        world->BeginBuild(world->ActiveScene());
        Tarn::PlayerRigOptions o;
        o.gravity = false;
        o.teleport = true;
        o.trackDevices = true;
        rigRoot = Tarn::BuildPlayerRig(o);
        actions = std::make_shared<InputActionAsset>("Emulator");
        InputActionMap& map = actions->AddActionMap("Desktop");
        // Adds an action with a single binding to the map and returns the reference the emulator's
        // fields take.
        auto bind = [&](const char* name, const char* path) {
            InputAction a = map.AddAction(name, InputActionType::Value);
            a.AddBinding(path);
            return InputActionReference(a);
        };
        emulator = Make("Emulator")->AddComponent<VREmulator>();
        emulator->EmulatorActionSet = actions;
        emulator->EditorOnly = editorOnly;
        emulator->AutoLockCursor = autoLock;
        // One flag turns on both options, so with autoLock the right button serves the grip as
        // well as the Look action.
        emulator->RightClickGrab = autoLock;
        emulator->LockCameraAction = bind("Look", "<Mouse>/rightButton");
        emulator->RightTriggerAction = bind("RightTrigger", "<Keyboard>/t");
        emulator->RightGripAction = bind("RightGrip", "<Keyboard>/g");
        emulator->LeftGripAction = bind("LeftGrip", "<Keyboard>/h");
        emulator->LeftThumbNearAction = bind("LeftNear", "<Keyboard>/n");
        emulator->PlayerUpAction = bind("Up", "<Keyboard>/r");
        emulator->PlayerDownAction = bind("Down", "<Keyboard>/f");
        world->EndBuild();
        // A plain Step, not Frame, so this first frame leaves no entry in the edge lists and entry
        // 0 belongs to the first scenario frame.
        Step();
    }

    bool OpenWindow() {
        WindowOptions o;
        o.width = 64;
        o.height = 48;
        o.visible = false;
        o.vsync = false;
        std::string error;
        if (WindowSystem::Of(*world)->Open(o, error)) return true;
        // On a developer's machine a missing display only skips the window tests; under CI it also
        // counts as a failure, so they can't drop out unnoticed.
        if (std::getenv("CI")) ADD_FAILURE() << "no window under CI: " << error;
        return false;
    }

    // Runs frames, one act list per frame, through the driver.
    void Run(Driver driver, const std::vector<std::vector<Act>>& frames) {
        if (driver == Driver::Recorded) {
            std::string text;
            for (size_t f = 0; f < frames.size(); ++f)
                for (const Act& a : frames[f]) {
                    // Each line starts with the index of its frame: releasing t in the fourth list
                    // gives "3 key up t".
                    const std::string at = std::to_string(f) + " ";
                    switch (a.kind) {
                        case Act::KeyDown:
                            text += at + "key down " + a.name + "\n";
                            break;
                        case Act::KeyUp:
                            text += at + "key up " + a.name + "\n";
                            break;
                        case Act::ButtonDown:
                            text += at + "mouse button " + a.name + " down\n";
                            break;
                        case Act::ButtonUp:
                            text += at + "mouse button " + a.name + " up\n";
                            break;
                        case Act::Move:
                            text +=
                                at + "mouse move " + std::to_string(a.dx) + " " + std::to_string(a.dy) + "\n";
                            break;
                    }
                }
            // Five frames end at index 4. The list must not be empty, because size() is unsigned
            // and 0 - 1 would wrap round. A scenario without acts still yields this one line.
            text += std::to_string(frames.size() - 1) + " end\n";
            RecordedInputResult loaded = RecordedInput::FromText(text);
            // A failed assertion returns from Run only; the calling test goes on with its own
            // checks.
            ASSERT_TRUE(loaded.Ok()) << loaded.message;
            world->GetSubsystem<InputSystem>()->Play(*loaded.input);
            for (size_t f = 0; f < frames.size(); ++f) Frame();
            return;
        }
        for (const auto& acts : frames) {
            // All acts of a list are queued before the step, so they arrive in the same frame.
            for (const Act& a : acts) Push(a);
            Frame();
        }
    }

    void Push(const Act& a) {
        // Zeroed, so fields not filled below are 0; for keys only the type and scancode are set.
        SDL_Event e{};
        switch (a.kind) {
            case Act::KeyDown:
            case Act::KeyUp:
                e.type = a.kind == Act::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.keysym.scancode = ScancodeOf(a.name);
                break;
            case Act::ButtonDown:
            case Act::ButtonUp:
                e.type = a.kind == Act::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                // Any name other than "left" means the right button.
                e.button.button = a.name == "left" ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
                break;
            case Act::Move:
                e.type = SDL_MOUSEMOTION;
                // SDL's motion is in whole units, so a fraction in dx or dy would be cut off here
                // but kept in the recording.
                e.motion.xrel = static_cast<int>(a.dx);
                e.motion.yrel = static_cast<int>(-a.dy);  // the window's y runs down
                break;
        }
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&e);
    }

    // One frame, noting the bridge's right trigger edges and grip as the frame left them.
    void Frame() {
        // Exactly one step per call: the Down and Up flags last a single frame, and a second step
        // would lose them.
        Step();
        triggerDown.push_back(bridge->RightTriggerDown);
        triggerUp.push_back(bridge->RightTriggerUp);
        gripDown.push_back(bridge->RightGripDown);
    }

    // These accessors dereference what they look up, so they need the rig that Build makes.
    Transform& CameraRig() const { return *rigRoot->transform().Find("CameraRig"); }
    Transform& Anchor(const char* name) const {
        return *rigRoot->transform().Find(std::string("CameraRig/TrackingSpace/") + name);
    }
    Tarn::TarnPlayerController& Player() const {
        return *rigRoot->GetComponent<Tarn::TarnPlayerController>();
    }

    InputBridge* bridge = nullptr;
    GameObject* rigRoot = nullptr;
    VREmulator* emulator = nullptr;
    std::shared_ptr<InputActionAsset> actions;
    // One entry per Frame call, added up over all Run calls of a test.
    std::vector<bool> triggerDown, triggerUp, gripDown;
};

class EmulatorByDriver : public VREmulatorTest, public ::testing::WithParamInterface<Driver> {
protected:
    void SetUp() override {
        Build();
        // Only the window driver needs a display; the recorded one runs without it.
        if (GetParam() == Driver::Window && !OpenWindow()) GTEST_SKIP() << "no display for a window";
    }
};

// A frame without acts still runs and still adds its entries to the edge lists.
std::vector<Act> Nothing() {
    return {};
}

// The expected angles follow from a tenth of a degree per unit of mouse movement: 100 across turns
// the player by 10, and 50 up tilts the rig by 5, read back as 360 - 5 = 355. If the movement
// before the button press counted too, the yaw would be 20.
TEST_P(EmulatorByDriver, MouseLookTurnsThePlayerAndTiltsTheRigWithinItsPitchLimits) {
    const float startYaw = rigRoot->transform().EulerAngles().y;
    Run(GetParam(), {{{Act::Move, "", 100, 50}},  // not held: no look
                     {{Act::ButtonDown, "right"}},
                     {{Act::Move, "", 100, 50}},
                     Nothing()});
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    EXPECT_NEAR(rigRoot->transform().EulerAngles().y, startYaw + 10.0f, 1e-3f);
    EXPECT_NEAR(CameraRig().LocalEulerAngles().x, 355.0f, 1e-3f);  // pitch 5 upward is x = -5
    // The right button is still held from the first Run. 5000 units would be 500 degrees, so the
    // pitch stops at 90 upward, which reads as 270; the next move stops at 90 downward.
    Run(GetParam(), {{{Act::Move, "", 0, 5000}}});
    EXPECT_NEAR(CameraRig().LocalEulerAngles().x, 270.0f, 1e-2f);
    Run(GetParam(), {{{Act::Move, "", 0, -20000}}});
    EXPECT_NEAR(CameraRig().LocalEulerAngles().x, 90.0f, 1e-2f);
    EXPECT_NEAR(CameraRig().LocalEulerAngles().z, 0.0f, 1e-3f);
    // Letting go of the look button frees and shows the cursor again.
    Run(GetParam(), {{{Act::ButtonUp, "right"}}, Nothing()});
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
}

TEST_P(EmulatorByDriver, AnchorsStandAtTheirEmulatedSpotsFacingAhead) {
    Run(GetParam(), {Nothing()});
    EXPECT_EQ(Anchor("LeftControllerAnchor").LocalPosition(), emulator->LeftControllerPosition);
    EXPECT_EQ(Anchor("RightControllerAnchor").LocalPosition(), emulator->RightControllerPosition);
    EXPECT_EQ(Anchor("RightControllerAnchor").LocalEulerAngles(), Vector3(0.0f));
}

TEST_P(EmulatorByDriver, EachKeyPressGivesOneDownAndOneUpInTheBridge) {
    // Pressed in frame 0 and released in frame 3, so each edge may be true in that one entry only,
    // although the keys stay held in between. N is never released, which is why LeftThumbNear is
    // still true at the end.
    Run(GetParam(), {{{Act::KeyDown, "t"}, {Act::KeyDown, "g"}, {Act::KeyDown, "n"}},
                     Nothing(),
                     Nothing(),
                     {{Act::KeyUp, "t"}, {Act::KeyUp, "g"}},
                     Nothing()});
    EXPECT_EQ(triggerDown, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(triggerUp, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(gripDown, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(bridge->RightTrigger, 0.0f);
    EXPECT_TRUE(bridge->LeftThumbNear);
    // The emulator writes no face buttons or sticks.
    EXPECT_FALSE(bridge->AButton);
    EXPECT_EQ(bridge->LeftThumbstickAxis, Vector2(0.0f));
}

TEST_P(EmulatorByDriver, TheCameraHeightMovesAtOneMetrePerSecondWithinItsLimits) {
    EXPECT_FLOAT_EQ(Player().ElevateCameraHeight, 1.65f);
    // Only the first frame has an act; the key stays down through the 359 empty ones. At 90 frames
    // a second, 1.65 + 4 would be 5.65, so the height must stop at 5.
    std::vector<std::vector<Act>> up(360);  // four seconds held
    up.front() = {{Act::KeyDown, "r"}};
    Run(GetParam(), up);
    EXPECT_FLOAT_EQ(Player().ElevateCameraHeight, 5.0f);
    // Five seconds down from 5 would reach 0, so the height must stop at 0.2.
    std::vector<std::vector<Act>> down(450);
    // R is released in the same frame, otherwise both directions would be held at once.
    down.front() = {{Act::KeyUp, "r"}, {Act::KeyDown, "f"}};
    Run(GetParam(), down);
    EXPECT_FLOAT_EQ(Player().ElevateCameraHeight, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Drivers, EmulatorByDriver, ::testing::Values(Driver::Window, Driver::Recorded),
                         [](const auto& info) {
                             return info.param == Driver::Window ? "Window" : "Recorded";
                         });

TEST_F(VREmulatorTest, AHeadsetThatBecomesActiveGetsEverythingBack) {
    Build();
    auto* teleport = rigRoot->GetComponent<Tarn::PlayerTeleport>();
    ASSERT_NE(teleport, nullptr);
    EXPECT_TRUE(teleport->ForceStraightArrow);  // forced while emulating
    SimulatedInput::SetMouseButton(MouseButton::Right, true);
    SimulatedInput::MoveMouse(Vector2(0.0f, 100.0f));
    SimulatedInput::PressKey(KeyCode::R);
    Step(10);
    // Confirms that tilt and height did change, so the checks after the headset arrives have
    // something to see restored.
    EXPECT_NE(CameraRig().LocalEulerAngles(), Vector3(0.0f));
    EXPECT_GT(Player().ElevateCameraHeight, 1.65f);

    MakeRig();
    Step(2);
    ASSERT_TRUE(bridge->HMDActive);
    EXPECT_TRUE(emulator->HMDIsActive);
    // The right button and R are still held, so these values also show that held input no longer
    // moves the rig.
    EXPECT_EQ(CameraRig().LocalEulerAngles(), Vector3(0.0f));
    EXPECT_FLOAT_EQ(Player().ElevateCameraHeight, 1.65f);
    EXPECT_FALSE(teleport->ForceStraightArrow);
    EXPECT_FALSE(Player().ElevateCameraIfNoHMDPresent);
    // While the headset is on, held keys write nothing into the bridge.
    SimulatedInput::PressKey(KeyCode::T);
    Step(2);
    EXPECT_EQ(bridge->RightTrigger, 0.0f);
}

TEST_F(VREmulatorTest, DisablingTheEmulatorPutsTheRigBack) {
    Build();
    SimulatedInput::PressKey(KeyCode::R);
    SimulatedInput::SetMouseButton(MouseButton::Right, true);
    SimulatedInput::MoveMouse(Vector2(0.0f, 100.0f));
    Step(10);
    // No step follows, so tilt, anchors, height and the action map must all be reset within this
    // call.
    emulator->SetEnabled(false);
    EXPECT_EQ(CameraRig().LocalEulerAngles(), Vector3(0.0f));
    EXPECT_EQ(Anchor("LeftControllerAnchor").LocalPosition(), Vector3(0.0f));
    EXPECT_FLOAT_EQ(Player().ElevateCameraHeight, 1.65f);
    EXPECT_FALSE(actions->ActionMaps().front().Enabled());
}

TEST_F(VREmulatorTest, RightClickGrabGivesAFullGripWhileTheButtonIsHeld) {
    Build(/*autoLock=*/true);
    SimulatedInput::SetMouseButton(MouseButton::Right, true);
    Step();
    EXPECT_EQ(bridge->RightGrip, 1.0f);
    EXPECT_TRUE(bridge->RightGripDown);
    Step();
    EXPECT_FALSE(bridge->RightGripDown);
    // A left click locks the cursor a tenth of a second later; Escape frees it.
    SimulatedInput::SetMouseButton(MouseButton::Left, true);
    Step();
    // The right button is still down, and in this setup that must not lock the cursor. One frame,
    // about 0.011 s, is also too short for the click's delay of 0.1 s.
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    // Carries the time past the delay.
    StepSeconds(0.15f);
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
    SimulatedInput::PressKey(KeyCode::Escape);
    Step();
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
}

TEST_F(VREmulatorTest, WithoutFocusAndEditorOnlyNothingIsCopied) {
    Build(false, /*editorOnly=*/true);
    SimulatedInput::SetFocus(false);
    SimulatedInput::PressKey(KeyCode::T);
    // R stays held to the end, with and without focus, so the unchanged height shows that the
    // editor-only emulator leaves it alone.
    SimulatedInput::PressKey(KeyCode::R);
    Step(5);
    EXPECT_EQ(bridge->RightTrigger, 0.0f);
    // T was pressed without focus and is still held; the trigger must now read 1 without a new
    // press.
    SimulatedInput::SetFocus(true);
    Step();
    EXPECT_EQ(bridge->RightTrigger, 1.0f);
    // Height stays with the editor.
    EXPECT_FLOAT_EQ(Player().ElevateCameraHeight, 1.65f);
}

TEST_F(VREmulatorTest, AMissingRigIsNamedOnceAndItsStepsAreSkipped) {
    InputBridge::Instance()->CheckFixedDeltaTime = false;
    auto* e = Make("Emulator")->AddComponent<VREmulator>();
    auto look = InputAction("Look", InputActionType::Value, "<Mouse>/rightButton");
    // This action belongs to no asset given to the emulator, so the test enables it itself.
    look.Enable();
    e->LockCameraAction = InputActionReference(look);
    SimulatedInput::SetMouseButton(MouseButton::Right, true);
    SimulatedInput::MoveMouse(Vector2(10.0f, 10.0f));
    // Three frames with look input, while each message is expected once: a warning repeated every
    // frame would count 3.
    Step(3);
    for (const char* missing : {"\"CameraRig\" or \"OVRCameraRig\"", "\"LeftControllerAnchor\"",
                                "\"RightControllerAnchor\"", "player controller"})
        EXPECT_EQ(
            log.Count(std::string("VREmulator: the scene has no ") + missing + "; what needs it is skipped."),
            1)
            << missing;
    e->SetEnabled(false);  // resetting without a rig is safe too
}

}  // namespace
}  // namespace tarn::test
