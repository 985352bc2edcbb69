/*
 * Lets mouse, keyboard and bound input actions stand in for the headset and controllers while the
 * bridge reports no active headset. Update follows headset changes and drives the cursor, camera,
 * hand anchors and player. UpdateInputs hangs on the bridge's OnInputsUpdated event, so it writes
 * over values the bridge has just refreshed. When a headset becomes active or the component is
 * disabled, ResetAll puts back what Start recorded.
 */
#include "game/input/VREmulator.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"
#include "game/rig/TarnPlayerController.h"

using namespace engine;
using Tarn::ControllerHand;
using Tarn::Grabber;
using Tarn::InputBridge;

namespace {

// Buttons are read as floats too, which is why callers compare with 1.0f. The reference is not
// checked here; callers test it first.
float Read(const InputActionReference& action) {
    return action.Action().ReadValue<float>();
}

Transform* TransformOf(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g ? &g->transform() : nullptr;
}

}  // namespace

void VREmulator::Start() {
    Transform* rig = TransformOf("CameraRig");
    cameraRig = rig ? rig : TransformOf("OVRCameraRig");
    leftControllerAnchor = TransformOf("LeftControllerAnchor");
    rightControllerAnchor = TransformOf("RightControllerAnchor");
    player = FindObjectOfType<Tarn::TarnPlayerController>();
    // Without a player the locomotion and teleport references stay empty, and later code skips
    // whatever depends on them.
    if (!player) return;
    // Recorded before any emulated height change, so that ResetAll can return to it.
    initialPlayerHeight = player->ElevateCameraHeight;
    player->ElevateCameraIfNoHMDPresent = ElevatePlayerHeightOnDisconnect;
    smoothLocomotion = player->GetComponentInChildren<Tarn::SmoothLocomotion>(true);
    if (smoothLocomotion && !smoothLocomotion->IsActiveAndEnabled())
        smoothLocomotion->CheckControllerReferences();
    playerTeleport = player->GetComponentInChildren<Tarn::PlayerTeleport>(true);
    if (playerTeleport) initialForceStraightArrow = playerTeleport->ForceStraightArrow;
    if (!smoothLocomotion)
        Debug::Log(
            "No Smooth Locomotion component found. Will not be able to use SmoothLocomotion without calling "
            "it "
            "manually.");
    else if (!smoothLocomotion->MoveAction)
        Debug::Log(
            "Smooth Locomotion Move Action has not been assigned. Make sure to assign this in the inspector "
            "if "
            "you want to be able to move around using the VR Emulator.");
}

void VREmulator::Update() {
    HMDIsActive = InputBridge::Instance()->HMDActive;
    // The switch handlers run before the ResetAll below because OnSwitchToVR reads
    // controllersPlaced, which ResetAll clears.
    if (HMDIsActive != hmdWasActive) {
        if (HMDIsActive)
            OnSwitchToVR();
        else
            OnSwitchToPC();
    }
    if (EmulatorEnabled && !HMDIsActive) {
        if (cursorLocked && Keyboard::Key(KeyCode::Escape).WasPressedThisFrame()) {
            UnlockCursor();
        } else if (AutoLockCursor && !cursorLocked && Mouse::LeftButton().WasPressedThisFrame()) {
            Invoke("LockCursor", 0.1f, [this] { LockCursor(); });
        }
        // Placed once even without focus, so the hands do not wait at the origin until the window
        // is clicked.
        if (!controllersPlaced) {
            UpdateControllerPositions();
            controllersPlaced = true;
        }
        if (HasRequiredFocus()) {
            CheckHeadControls();
            UpdateControllerPositions();
            CheckPlayerControls();
        }
    }
    UpdateRemoteGrabberPreviews();
    // ResetAll clears controllersPlaced, so this happens once per switch to the headset and not on
    // every headset frame.
    if (EmulatorEnabled && controllersPlaced && HMDIsActive) ResetAll();
    hmdWasActive = HMDIsActive;
}

// Each caller passes its own flag, so a missing object is reported once instead of every frame,
// and one missing object does not silence the warning for another.
bool VREmulator::Has(const void* reference, bool& warned, const char* what) {
    if (reference) return true;
    if (!warned) {
        warned = true;
        Debug::LogWarning(std::string("VREmulator: the scene has no ") + what +
                          "; what needs it is skipped.");
    }
    return false;
}

// Focus counts only when EditorOnly and RequireGameFocus are both set; any other combination
// passes.
bool VREmulator::HasRequiredFocus() {
    if (EditorOnly && RequireGameFocus) return Application::IsFocused();
    return true;
}

void VREmulator::LockCursor() {
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Locked);
    cursorLocked = true;
}

void VREmulator::UnlockCursor() {
    Cursor::SetVisible(true);
    Cursor::SetLockState(CursorLockMode::None);
    cursorLocked = false;
}

void VREmulator::CheckHeadControls() {
    if (!LockCameraAction) return;
    const float lock = Read(LockCameraAction);
    // With auto lock the cursor state decides; otherwise the lock action must be held at full
    // value. A half-pressed 0.5 neither turns the view nor frees the cursor, which needs exactly
    // 0.
    const bool look = AutoLockCursor ? cursorLocked : lock == 1.0f;
    if (!look) {
        if (!AutoLockCursor && lock == 0.0f) {
            Cursor::SetLockState(CursorLockMode::None);
            Cursor::SetVisible(true);
        }
        return;
    }
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Locked);
    // The view turns only once the cursor really reports hidden and locked, so a lock that has not
    // taken effect causes no camera movement.
    if (Cursor::Visible() || Cursor::LockState() != CursorLockMode::Locked) return;
    const Vector2 delta = CameraLookAction ? CameraLookAction.Action().ReadValue<Vector2>() : Mouse::Delta();
    // Pitch is accumulated here instead of being read back from Euler angles, which may wrap. With
    // limits of -80 and 80, a pitch of 78, a delta of 2 and a sensitivity of 2 give 82, clamped to
    // 80. The minimum must not exceed the maximum, or std::clamp is undefined.
    cameraPitch = std::clamp(cameraPitch + delta.y * CameraLookSensitivityY, MinimumCameraY, MaximumCameraY);
    if (Has(cameraRig.Get(), warnedRig, "\"CameraRig\" or \"OVRCameraRig\"")) {
        const float yaw = cameraRig->LocalEulerAngles().y;
        // The rig takes only the pitch and keeps its own yaw; sideways mouse movement turns the
        // whole player below, so movement follows the view.
        cameraRig->SetLocalEulerAngles(Vector3(-cameraPitch, yaw, 0.0f));
    }
    if (Has(player.Get(), warnedPlayer, "player controller"))
        player->transform().Rotate(Vector3(0.0f, 1.0f, 0.0f), delta.x * CameraLookSensitivityX, Space::Self);
}

void VREmulator::UpdateControllerPositions() {
    if (Has(leftControllerAnchor.Get(), warnedLeftAnchor, "\"LeftControllerAnchor\"")) {
        leftControllerAnchor->SetLocalPosition(LeftControllerPosition);
        leftControllerAnchor->SetLocalEulerAngles(Vector3(0.0f));
    }
    if (Has(rightControllerAnchor.Get(), warnedRightAnchor, "\"RightControllerAnchor\"")) {
        rightControllerAnchor->SetLocalPosition(RightControllerPosition);
        rightControllerAnchor->SetLocalEulerAngles(Vector3(0.0f));
    }
}

void VREmulator::CheckPlayerControls() {
    if (EditorOnly && !Application::IsEditor()) return;
    if (AllowUpDownControls && Has(player.Get(), warnedPlayer, "player controller")) {
        const float dt = Time::DeltaTime();
        // Height changes by one unit per second: a 0.02 s frame adds 0.02. Up wins when both
        // actions are held.
        if (PlayerUpAction && Read(PlayerUpAction) == 1.0f)
            player->ElevateCameraHeight =
                std::clamp(player->ElevateCameraHeight + dt, MinPlayerHeight, MaxPlayerHeight);
        else if (PlayerDownAction && Read(PlayerDownAction) == 1.0f)
            player->ElevateCameraHeight =
                std::clamp(player->ElevateCameraHeight - dt, MinPlayerHeight, MaxPlayerHeight);
    }
    if (ForceStraightTeleportRotation && playerTeleport && !playerTeleport->ForceStraightArrow)
        playerTeleport->ForceStraightArrow = true;
    // Only a disabled locomotion component is driven by hand. References and inputs are refreshed
    // first because the move calls come after them; an enabled component is left to itself.
    if (smoothLocomotion && !smoothLocomotion->enabled()) {
        smoothLocomotion->CheckControllerReferences();
        smoothLocomotion->UpdateInputs();
        if (smoothLocomotion->ControllerType == Tarn::MovementControllerType::CharacterController)
            smoothLocomotion->MoveCharacter();
        else if (smoothLocomotion->ControllerType == Tarn::MovementControllerType::Rigidbody)
            smoothLocomotion->MoveRigidCharacter();
    }
}

// Copies one action into a bridge value and derives its edges from the value of the previous call.
// With a threshold of 0.2, going from 0.1 to 0.6 sets down; the next call at 0.6 clears it, and a
// drop to 0.1 sets up. Each input needs its own `previous`, or presses of one would hide or fake
// edges of another.
void VREmulator::CopyAnalog(const InputActionReference& action, float& value, bool* down, bool* up,
                            float& previous, bool forceFull) {
    const float threshold = InputBridge::Instance()->DownThreshold();
    previousInputValue = previous;
    value = Read(action);
    // Applied before the edge tests, so a forced grab from rest goes from 0 to 1 and raises down
    // like a real press.
    if (forceFull) value = 1.0f;
    if (down) *down = previousInputValue < threshold && value >= threshold;
    if (up) *up = previousInputValue > threshold && value < threshold;
    previous = value;
}

void VREmulator::UpdateInputs() {
    if (!EmulatorEnabled || HMDIsActive || !HasRequiredFocus()) return;
    FindHandGrabbers();
    InputBridge& bridge = *InputBridge::Instance();
    // An unassigned action leaves the bridge's own value untouched.
    if (LeftTriggerAction)
        CopyAnalog(LeftTriggerAction, bridge.LeftTrigger, &bridge.LeftTriggerDown, &bridge.LeftTriggerUp,
                   lastLeftTrigger, false);
    if (LeftGripAction)
        CopyAnalog(LeftGripAction, bridge.LeftGrip, &bridge.LeftGripDown, nullptr, lastLeftGrip, false);
    if (LeftThumbNearAction) bridge.LeftThumbNear = Read(LeftThumbNearAction) == 1.0f;
    if (RightTriggerAction)
        CopyAnalog(RightTriggerAction, bridge.RightTrigger, &bridge.RightTriggerDown, &bridge.RightTriggerUp,
                   lastRightTrigger, false);
    if (RightGripAction) {
        // The right mouse button grabs only in auto lock mode, and only with RightClickGrab set.
        const bool clickGrab = AutoLockCursor && RightClickGrab && Mouse::RightButton().IsPressed();
        CopyAnalog(RightGripAction, bridge.RightGrip, &bridge.RightGripDown, nullptr, lastRightGrip,
                   clickGrab);
    }
    if (RightThumbNearAction) bridge.RightThumbNear = Read(RightThumbNearAction) == 1.0f;
}

void VREmulator::FindHandGrabbers() {
    const bool needLeft = !leftGrabber || !leftGrabber->IsActiveAndEnabled();
    const bool needRight = !rightGrabber || !rightGrabber->IsActiveAndEnabled();
    // The scene is searched only while a cached grabber is missing or inactive. If several active
    // grabbers share a side, the last one found is kept.
    if (!needLeft && !needRight) return;
    for (Grabber* g : FindObjectsOfType<Grabber>()) {
        if (!g->IsActiveAndEnabled()) continue;
        if (needLeft && g->HandSide == ControllerHand::Left) leftGrabber = g;
        if (needRight && g->HandSide == ControllerHand::Right) rightGrabber = g;
    }
}

void VREmulator::UpdateRemoteGrabberPreviews() {
    GameObject* previews[2] = {LeftRemoteGrabberPreviewObject.Get(), RightRemoteGrabberPreviewObject.Get()};
    if (HMDIsActive) {
        for (GameObject* p : previews)
            if (p && p->ActiveSelf()) p->SetActive(false);
        return;
    }
    const Grabber* grabbers[2] = {leftGrabber.Get(), rightGrabber.Get()};
    // A preview shows only while its hand neither holds nor remotely grabs something. Without a
    // known grabber it keeps its current state.
    for (int i = 0; i < 2; ++i)
        if (previews[i] && grabbers[i])
            previews[i]->SetActive(!grabbers[i]->HoldingItem() && !grabbers[i]->RemoteGrabbingItem());
}

void VREmulator::ResetHands() {
    for (Transform* anchor : {leftControllerAnchor.Get(), rightControllerAnchor.Get()}) {
        if (!anchor) continue;
        anchor->SetLocalPosition(Vector3(0.0f));
        anchor->SetLocalEulerAngles(Vector3(0.0f));
    }
}

// The restored height and arrow setting are valid whenever their references are set, since Start
// fills each pair together. Clearing controllersPlaced makes the next emulated frame place the
// hands again.
void VREmulator::ResetAll() {
    ResetHands();
    if (cameraRig) cameraRig->SetLocalEulerAngles(Vector3(0.0f));
    if (player) player->ElevateCameraHeight = initialPlayerHeight;
    if (ForceStraightTeleportRotation && playerTeleport)
        playerTeleport->ForceStraightArrow = initialForceStraightArrow;
    controllersPlaced = false;
    // The next emulated press starts from rest.
    lastLeftTrigger = lastLeftGrip = lastRightTrigger = lastRightGrip = 0.0f;
}

void VREmulator::OnSwitchToPC() {
    switchedToPC = true;
    if (cameraRig) cameraRig->SetLocalEulerAngles(Vector3(0.0f));
    // The zero pose is temporary while the emulator is enabled: the before-render step moves the
    // anchors to their emulated positions.
    ResetHands();
}

void VREmulator::OnSwitchToVR() {
    if (cameraRig) {
        cameraRig->SetLocalPosition(Vector3(0.0f));
        cameraRig->SetLocalEulerAngles(Vector3(0.0f));
    }
    if ((switchedToPC || controllersPlaced) && player) player->ElevateCameraIfNoHMDPresent = false;
}

void VREmulator::OnBeforeRender() {
    // hmdWasActive is deliberately not touched here, so a headset change first seen at this point
    // still reaches the switch handlers in the next Update.
    HMDIsActive = InputBridge::Instance()->HMDActive;
    // Written again just before drawing, so changes made to the anchors since Update do not show.
    if (!HMDIsActive && EmulatorEnabled) UpdateControllerPositions();
}

void VREmulator::OnEnable() {
    if (EmulatorActionSet) EmulatorActionSet->Enable();
    InputBridge::OnInputsUpdated.Add(this, &VREmulator::UpdateInputs);
    Application::OnBeforeRender().Add(this, &VREmulator::OnBeforeRender);
}

void VREmulator::OnDisable() {
    if (EmulatorActionSet) EmulatorActionSet->Disable();
    Application::OnBeforeRender().Remove(this, &VREmulator::OnBeforeRender);
    // On quit the rig, player and teleport settings are not reset. This relies on
    // OnApplicationQuit having run before this call.
    if (isQuitting) return;
    ResetAll();
    InputBridge::OnInputsUpdated.Remove(this, &VREmulator::UpdateInputs);
}

void VREmulator::OnApplicationQuit() {
    isQuitting = true;
}

TARN_REGISTER_COMPONENT(VREmulator);
