#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fresh.h"
#include "engine/input/InputAction.h"
#include "engine/xr/InputDevice.h"
#include "game/input/InputTypes.h"

namespace Tarn {

enum class InputSourceKind : int32_t {
    XRInput = 0,
    OVRInput = 1,
    SteamVR = 2,
    Pico = 3,
    ActionInput = 4,
    WebXR = 5,
    None = 6,
};

enum class ControllerKind : int32_t { None = 0, Unknown = 1, OculusTouch = 2, Wand = 3, Knuckles = 4 };

enum class SdkKind : int32_t { Unknown = 0, OculusSDK = 1, OpenVR = 2 };

// The one place where controller, head and button state enters the game. It refreshes plain public
// values first thing every frame, then raises OnInputsUpdated; everyone else polls the values.
class InputBridge : public engine::Behaviour {
public:
    using InputsUpdatedHandler = std::function<void()>;
    using ControllerFoundHandler = std::function<void()>;

    // Never empty: finds the scene's bridge, or makes one.
    static InputBridge* Instance();

    InputSourceKind InputSource = InputSourceKind::XRInput;
    // Enabled and disabled together with the bridge, so actions nobody enables still deliver.
    std::shared_ptr<engine::InputActionAsset> actionSet;
    engine::TrackingOriginModeFlags TrackingOrigin = engine::TrackingOriginModeFlags::Floor;
    float ThumbstickDeadzoneX = 0.001f;
    float ThumbstickDeadzoneY = 0.001f;

    float LeftGrip = 0;
    bool LeftGripDown = false;
    float RightGrip = 0;
    bool RightGripDown = false;
    float LeftTrigger = 0;
    bool LeftTriggerNear = false;
    bool LeftTriggerUp = false;
    bool LeftTriggerDown = false;
    float RightTrigger = 0;
    bool RightTriggerUp = false;
    bool RightTriggerDown = false;
    bool RightTriggerNear = false;
    bool LeftThumbNear = false;
    bool RightThumbNear = false;
    bool LeftThumbstickDown = false;
    bool LeftThumbstickUp = false;
    bool RightThumbstickDown = false;
    bool RightThumbstickUp = false;
    bool LeftThumbstick = false;
    bool RightThumbstick = false;
    bool AButton = false, AButtonDown = false, AButtonUp = false;
    bool BButton = false, BButtonDown = false, BButtonUp = false;
    bool XButton = false, XButtonDown = false, XButtonUp = false;
    bool YButton = false, YButtonDown = false, YButtonUp = false;
    bool StartButton = false, StartButtonDown = false;
    bool BackButton = false, BackButtonDown = false;
    engine::Vector2 LeftThumbstickAxis{0.0f};
    engine::Vector2 RightThumbstickAxis{0.0f};
    engine::Vector2 LeftTouchPadAxis{0.0f};
    engine::Vector2 RightTouchPadAxis{0.0f};
    // Finger curl slots, kept for scenes that carry them; nothing writes or reads them yet.
    float LeftThumbCurl = 0, LeftIndexCurl = 0, LeftMiddleCurl = 0, LeftRingCurl = 0, LeftPinkyCurl = 0;
    float RightThumbCurl = 0, RightIndexCurl = 0, RightMiddleCurl = 0, RightRingCurl = 0, RightPinkyCurl = 0;
    ControllerKind ConnectedControllerType = ControllerKind::None;
    bool HMDActive = false;
    bool SupportsBothTouchPadAndJoystick = false;
    bool SupportsIndexTouch = false;
    bool SupportsThumbTouch = false;
    bool ShowInputDebugger = false;
    bool ForceStartXRInEditor = false;
    bool CheckFixedDeltaTime = true;

    static inline engine::Event<> OnInputsUpdated;
    static inline engine::Event<> OnControllerFound;

    // Detection results (written by device detection only).
    float DownThreshold() const { return downThreshold_; }
    SdkKind LoadedSDK() const { return state_->loadedSDK; }
    bool IsOculusDevice() const { return state_->isOculusDevice; }
    bool IsOculusQuest() const { return state_->isOculusQuest; }
    bool IsHTCDevice() const { return state_->isHTCDevice; }
    bool IsPicoDevice() const { return state_->isPicoDevice; }
    bool IsValveIndexController() const { return state_->isValveIndexController; }

    // Overridable operations.
    virtual bool GetIsValveIndexController() const;
    virtual void DisableActions();
    virtual void UpdateSteamInput();
    virtual void UpdateXRInput();
    virtual std::string GetControllerName() const;
    virtual SdkKind GetLoadedSDK() const;
    virtual bool GetSupportsThumbTouch() const;
    virtual bool GetIsHTCDevice() const;
    virtual bool GetIsPicoDevice() const;
    virtual void UpdateActionInput();
    virtual void CreateBridgeActions();
    virtual void EnableActions();
    virtual void UpdateDeviceActive();
    virtual void SetTrackingOriginMode(engine::TrackingOriginModeFlags mode);
    virtual bool GetIsOculusQuest() const;
    virtual bool GetSupportsIndexTouch() const;
    virtual bool GetSupportsXRInput() const;
    virtual void UpdatePicoInput();
    virtual void UpdateInputs();
    virtual void UpdateOVRInput();
    virtual bool GetIsOculusDevice() const;
    virtual ControllerKind GetControllerType() const;

    // Queries over the last refresh.
    bool GetControllerBindingValue(ControllerBinding binding) const;
    bool GetGrabbedControllerBinding(GrabbedControllerBinding binding, ControllerHand hand) const;
    engine::Vector2 GetInputAxisValue(InputAxis axis) const;

    // Device queries, read afresh on every call; poses are relative to the tracking origin.
    engine::Vector3 GetControllerVelocity(ControllerHand hand) const;
    engine::Vector3 GetControllerAngularVelocity(ControllerHand hand) const;
    engine::Vector3 GetControllerLocalPosition(ControllerHand hand) const;
    engine::Quaternion GetControllerLocalRotation(ControllerHand hand) const;
    engine::Vector3 GetHMDLocalPosition() const;
    engine::Quaternion GetHMDLocalRotation() const;
    engine::InputDevice GetLeftController() const;
    engine::InputDevice GetRightController() const;
    engine::InputDevice GetHMD() const;
    std::string GetHMDName() const;

    // `frequency` is accepted for callers that carry one; the runtimes' impulses have none.
    void VibrateController(float frequency, float amplitude, float duration, ControllerHand hand);

    // An action with one binding, enabled at once.
    engine::InputAction CreateInputAction(const std::string& name, const std::string& bindingPath,
                                          bool isValue);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    struct BridgeActions {
        engine::InputAction leftGrip, leftTrigger, leftTriggerNear;
        engine::InputAction rightGrip, rightTrigger, rightTriggerNear;
        engine::InputAction leftThumbstick, leftThumbstickDown, leftThumbNear, leftTouchpad, leftTouchpadDown;
        engine::InputAction rightThumbstick, rightThumbstickDown, rightThumbNear, rightTouchpad,
            rightTouchpadDown;
        engine::InputAction aButton, bButton, xButton, yButton, startButton, backButton;

        std::vector<engine::InputAction*> All();
    };
    // Run-time state: a copy of the component starts with none of it.
    struct RunState {
        SdkKind loadedSDK = SdkKind::Unknown;
        bool isOculusDevice = false;
        bool isOculusQuest = false;
        bool isHTCDevice = false;
        bool isPicoDevice = false;
        bool isValveIndexController = false;
        BridgeActions actions;
        engine::InputDevice leftController, rightController;
        engine::InputFeatureUsage<engine::Vector2> thumbstickAxisUsage{nullptr};
        engine::InputFeatureUsage<engine::Vector2> touchpadAxisUsage{nullptr};
        engine::InputFeatureUsage<bool> thumbstickClickUsage{nullptr};
        bool trackingOriginApplied = false;
        bool subscribed = false;
        bool removed = false;  // a second bridge, on its way out
    };

    static float RoundToThousandths(float value);
    void RefreshDeviceInfo();
    void HandleDeviceChange(engine::InputDevice device);
    engine::Routine SetTrackingOriginModeRoutine(engine::TrackingOriginModeFlags mode);
    engine::Routine HapticWait(float duration);
    void CheckPhysicsStep();
    // A second bridge removes itself and must then stay out of everything. A bridge destroyed by
    // others is no second one: it keeps working until the end of the frame.
    bool Removed() const { return state_->removed; }

    void ReadStickClicks();
    void ReadAxes();
    void ReadGripsAndTriggers();
    void ReadTouches();
    void ReadButtons();
    void ReadActionHand(bool left);
    void ReadActionButtons();
    void ReleaseBridgeActions();

    static inline std::vector<engine::InputDevice> deviceList;
    float downThreshold_ = 0.2f;
    engine::Fresh<RunState> state_;
};

}  // namespace Tarn
