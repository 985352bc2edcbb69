#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/input/InputAction.h"

namespace Tarn {
class TarnPlayerController;
class SmoothLocomotion;
class PlayerTeleport;
class Grabber;
}  // namespace Tarn

// Plays the rig from a desktop while no headset is active: the mouse turns the player and tilts the
// camera rig, the controller anchors stand at fixed spots before the eyes, input actions on keys and
// mouse buttons fill the bridge's grip, trigger and thumb-near values, and the camera height can be
// raised and lowered. A headset that becomes active gets everything back as it was.
class VREmulator : public engine::Behaviour {
public:
    bool EmulatorEnabled = true;
    bool EditorOnly = true;
    bool RequireGameFocus = true;
    bool AutoLockCursor = false;
    bool RightClickGrab = false;
    std::shared_ptr<engine::InputActionAsset> EmulatorActionSet;
    bool ForceStraightTeleportRotation = true;
    bool AllowUpDownControls = true;
    bool ElevatePlayerHeightOnDisconnect = true;
    engine::InputActionReference PlayerUpAction;
    engine::InputActionReference PlayerDownAction;
    float MinPlayerHeight = 0.2f;
    float MaxPlayerHeight = 5.0f;
    engine::InputActionReference LockCameraAction;
    engine::InputActionReference CameraLookAction;
    float CameraLookSensitivityX = 0.1f;
    float CameraLookSensitivityY = 0.1f;
    float MinimumCameraY = -90.0f;
    float MaximumCameraY = 90.0f;
    engine::InputActionReference LeftGripAction;
    engine::InputActionReference LeftTriggerAction;
    engine::InputActionReference LeftThumbNearAction;
    engine::InputActionReference RightGripAction;
    engine::InputActionReference RightTriggerAction;
    engine::InputActionReference RightThumbNearAction;
    engine::Ref<engine::GameObject> LeftRemoteGrabberPreviewObject;
    engine::Ref<engine::GameObject> RightRemoteGrabberPreviewObject;
    bool HMDIsActive = false;
    engine::Vector3 LeftControllerPosition{-0.2f, -0.2f, 0.5f};
    engine::Vector3 RightControllerPosition{0.2f, -0.2f, 0.5f};

    virtual void UnlockCursor();
    virtual void OnSwitchToVR();
    virtual void LockCursor();
    virtual void UpdateControllerPositions();
    virtual bool HasRequiredFocus();
    virtual void UpdateRemoteGrabberPreviews();
    virtual void ResetHands();
    virtual void ResetAll();
    virtual void OnSwitchToPC();

    void CheckPlayerControls();
    void CheckHeadControls();
    void UpdateInputs();
    void OnBeforeRender();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

private:
    void FindHandGrabbers();
    // Each missing scene reference is named once on the log; the steps that need it are skipped.
    bool Has(const void* reference, bool& warned, const char* what);
    // One emulated trigger or grip: the action's value with its edges against the value written the
    // frame before, so each press gives one Down and one Up.
    void CopyAnalog(const engine::InputActionReference& action, float& value, bool* down, bool* up,
                    float& previous, bool forceFull);

    engine::Ref<engine::Transform> cameraRig;
    engine::Ref<engine::Transform> leftControllerAnchor;
    engine::Ref<engine::Transform> rightControllerAnchor;
    engine::Ref<Tarn::TarnPlayerController> player;
    engine::Ref<Tarn::SmoothLocomotion> smoothLocomotion;
    engine::Ref<Tarn::PlayerTeleport> playerTeleport;
    float initialPlayerHeight = 1.65f;
    bool initialForceStraightArrow = false;
    engine::Ref<Tarn::Grabber> leftGrabber;
    engine::Ref<Tarn::Grabber> rightGrabber;
    bool cursorLocked = false;
    bool controllersPlaced = false;
    bool hmdWasActive = false;
    bool switchedToPC = false;
    float cameraPitch = 0.0f;
    float previousInputValue = 0.0f;
    bool isQuitting = false;

    float lastLeftTrigger = 0.0f, lastLeftGrip = 0.0f, lastRightTrigger = 0.0f, lastRightGrip = 0.0f;
    bool warnedRig = false, warnedLeftAnchor = false, warnedRightAnchor = false, warnedPlayer = false;
};
