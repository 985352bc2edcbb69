/*
 * Turns the state of headset and controllers into public fields that the rest of the game reads.
 * Awake claims the single instance, OnEnable hooks device events and builds the bridge's input
 * actions, and Update then refills the fields through the reader that InputSource selects. The
 * fields double as memory of the previous frame: press and release edges come from comparing the
 * old value with the new one, so each reader must run once per frame. Device events rerun
 * detection, which sets the controller type and the axis layout used by UpdateXRInput. The queries
 * near the end answer partly from these fields and partly from the devices directly.
 */
#include "game/input/InputBridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/SceneSingleton.h"
#include "engine/input/Input.h"
#include "engine/xr/XRSubsystems.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT_ORDER(InputBridge, -1000);

namespace {

using C = InputDeviceCharacteristics;
namespace U = CommonUsages;

// Together with the wait below this allows 50 * 0.1 s = 5 s for each subsystem to start running.
constexpr int kMaxOriginWaits = 50;
constexpr float kOriginWaitSeconds = 0.1f;
// Slightly under the engine's default step of 0.02 s, so the default is caught despite float
// rounding, while a step already set for 72 Hz (about 0.0139 s) is left alone.
constexpr float kDefaultStepFloor = 0.019f;
// About 1/72 s, used when the display reports no refresh rate. It lies below the floor above, so a
// second check would leave it in place.
constexpr float kUnknownRateStep = 0.0138889f;

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values, which a plain char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // string is not scanned.
    return s.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    // The length test must come first: without it the unsigned subtraction would wrap for a string
    // shorter than the suffix, and compare would throw.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// A failed read leaves the start value, so a missing device or feature reads neutral.
template <class T>
T Read(const InputDevice& device, InputFeatureUsage<T> usage, T start = T{}) {
    T value = start;
    // A usage without a name is not looked up at all, and the start value is returned.
    if (usage.name) device.TryGetFeatureValue(usage, value);
    return value;
}

// NaN from a runtime must not leak into the game as a half-pressed trigger.
float Clamp01(float v) {
    // The negated form matters: NaN fails every comparison, so it lands here and becomes 0,
    // whereas a test for v <= 0 would let it through.
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

float DeadZone(float v, float zone) {
    // Values at or beyond the zone pass unscaled. With a zone of 0.2, 0.19 gives 0, while 0.2 and
    // -0.5 stay as they are, so the output jumps from 0 to the zone's edge.
    return std::fabs(v) >= zone ? v : 0.0f;
}

// Refers to one button's fields on the bridge. held also serves as last frame's state; down and up
// may be null for a button that does not publish that edge.
struct ButtonEdges {
    bool& held;
    bool* down;
    bool* up;
};

// Call this once per frame for a button. For the readings off, on, on, off, down is true only in
// the second frame and up only in the fourth; a second call in the same frame would clear the edge
// again.
void SetButton(ButtonEdges b, bool now) {
    const bool before = b.held;
    b.held = now;
    if (b.down) *b.down = now && !before;
    if (b.up) *b.up = before && !now;
}

}  // namespace

// ---- Instance and lifecycle -------------------------------------------------------------------

InputBridge* InputBridge::Instance() {
    // Callers use the result without a null check, so this has to keep returning a bridge.
    return SceneSingleton<InputBridge>::FindOrCreate("InputBridge");
}

void InputBridge::Awake() {
    // The first bridge keeps the claim. A later one marks itself removed before asking to be
    // destroyed, because its other lifecycle methods may still be called and test that mark.
    if (!SceneSingleton<InputBridge>::Claim(*this, SingletonRule::FirstStays)) {
        state_->removed = true;
        Destroy(this);
        return;
    }
    if (!GetSupportsXRInput()) return;
    InputDevices::GetDevices(deviceList);
    RefreshDeviceInfo();
}

void InputBridge::OnEnable() {
    if (Removed()) return;
    InputDevices::DeviceConnected().Add(this, &InputBridge::HandleDeviceChange);
    InputDevices::DeviceDisconnected().Add(this, &InputBridge::HandleDeviceChange);
    InputDevices::DeviceConfigChanged().Add(this, &InputBridge::HandleDeviceChange);
    // Lets OnDisable undo only what was really hooked up; a removed duplicate never gets this far.
    state_->subscribed = true;
    // Every enable makes a fresh set; CreateBridgeActions lets the earlier one go, so sets never pile up.
    CreateBridgeActions();
    EnableActions();
}

void InputBridge::Start() {
    if (Removed()) return;
    // The origin is set by a coroutine, so this returns at once and the physics check does not
    // wait for it.
    if (GetSupportsXRInput()) SetTrackingOriginMode(TrackingOrigin);
    CheckPhysicsStep();
}

void InputBridge::Update() {
    if (Removed()) return;
    if (GetSupportsXRInput()) UpdateDeviceActive();
    UpdateInputs();
    // Pressing R asks for the tracking origin again. This matters only while no attempt has
    // succeeded, since the routine ends early afterwards.
    if (Input::GetKeyDown(KeyCode::R)) SetTrackingOriginMode(TrackingOrigin);
}

void InputBridge::OnDisable() {
    if (!state_->subscribed) return;
    // Cleared before the work, so a second disable without an enable in between does nothing.
    state_->subscribed = false;
    // The device events are touched only while a world exists; during shutdown it may already be
    // gone. The action maps are disabled in either case.
    if (World::HasCurrent()) {
        InputDevices::DeviceConnected().Remove(this, &InputBridge::HandleDeviceChange);
        InputDevices::DeviceDisconnected().Remove(this, &InputBridge::HandleDeviceChange);
        InputDevices::DeviceConfigChanged().Remove(this, &InputBridge::HandleDeviceChange);
    }
    DisableActions();
}

void InputBridge::OnDestroy() {
    // The bridge's own actions outlive a disable, not the bridge.
    ReleaseBridgeActions();
}

void InputBridge::OnApplicationQuit() {
    if (Removed() || !GetSupportsXRInput() || !XRManagement::IsLoaderActive()) return;
    // Order matters: the subsystems belong to the loader, so they are stopped before it is
    // deinitialized.
    XRManagement::StopSubsystems();
    XRManagement::DeinitializeLoader();
}

bool InputBridge::GetSupportsXRInput() const {
    // Every source other than WebXR and None counts, ActionInput included. This gates the first
    // device scan, the headset check, the origin request in Start and the loader shutdown.
    return InputSource != InputSourceKind::WebXR && InputSource != InputSourceKind::None;
}

// ---- Per-frame update -------------------------------------------------------------------------

float InputBridge::RoundToThousandths(float value) {
    // Works in whole thousandths: 0.7496 becomes 749.6, then 750, then 0.75. A resting value such
    // as 0.0004 becomes 0, which keeps sensor noise from passing the "> 0" tests used for touches
    // and buttons.
    const float scaled = value * 1000.0f;
    // The default rounding mode sends exact halves to the even neighbour.
    const double rounded = std::nearbyint(static_cast<double>(scaled));
    return static_cast<float>(rounded) / 1000.0f;
}

// Prefers the headset's own presence sensor. A successful read of false means the headset is not
// being worn; only a failed read falls back to whether the XR device is active.
void InputBridge::UpdateDeviceActive() {
    bool present = false;
    if (GetHMD().TryGetFeatureValue(U::userPresence, present))
        HMDActive = present;
    else
        HMDActive = XRDevice::IsActive();
}

void InputBridge::UpdateInputs() {
    switch (InputSource) {
        case InputSourceKind::XRInput:
            UpdateXRInput();
            break;
        case InputSourceKind::ActionInput:
            UpdateActionInput();
            break;
        case InputSourceKind::OVRInput:
            UpdateOVRInput();
            break;
        case InputSourceKind::SteamVR:
            UpdateSteamInput();
            break;
        case InputSourceKind::Pico:
            UpdatePicoInput();
            break;
        case InputSourceKind::WebXR:
        case InputSourceKind::None:
            break;
    }
    // Raised after the reader has run, so listeners see this frame's values. It also fires for
    // WebXR and None, where nothing was read and the fields keep what they held.
    if (OnInputsUpdated.Count() > 0) OnInputsUpdated.Invoke();
}

void InputBridge::UpdateOVRInput() {
    if (OnInputsUpdated.Count() > 0) OnInputsUpdated.Invoke();
}

void InputBridge::UpdateSteamInput() {}

void InputBridge::UpdatePicoInput() {}

// The controllers and axis usages are cached first because all the Read methods below take them
// from state_. The order among those methods is free, as each writes its own fields.
void InputBridge::UpdateXRInput() {
    InputDevices::GetDevices(deviceList);
    state_->leftController = GetLeftController();
    state_->rightController = GetRightController();
    // On a controller with both a touchpad and a stick, the touchpad holds the primary axis and
    // the stick the secondary one. RefreshDeviceInfo sets this flag for the Valve Index; without
    // the swap, touchpad input would land in the thumbstick fields.
    const bool swap = SupportsBothTouchPadAndJoystick;
    state_->thumbstickAxisUsage = swap ? U::secondary2DAxis : U::primary2DAxis;
    state_->touchpadAxisUsage = swap ? U::primary2DAxis : U::secondary2DAxis;
    state_->thumbstickClickUsage = swap ? U::secondary2DAxisClick : U::primary2DAxisClick;
    ReadStickClicks();
    ReadAxes();
    ReadGripsAndTriggers();
    ReadTouches();
    ReadButtons();
}

void InputBridge::ReadStickClicks() {
    const auto click = state_->thumbstickClickUsage;
    // A missing controller reads as not clicked, so a stick held while its controller drops out
    // gets a normal release edge.
    SetButton({LeftThumbstick, &LeftThumbstickDown, &LeftThumbstickUp}, Read(state_->leftController, click));
    SetButton({RightThumbstick, &RightThumbstickDown, &RightThumbstickUp},
              Read(state_->rightController, click));
}

void InputBridge::ReadAxes() {
    auto axis = [this](const InputDevice& d, InputFeatureUsage<Vector2> usage) {
        const Vector2 v = Read(d, usage);
        // Each axis is filtered by itself. With both zones at 0.1, (0.05, 0.9) becomes (0, 0.9),
        // which keeps a straight push straight. The touchpads share the stick's zones.
        return Vector2(DeadZone(v.x, ThumbstickDeadzoneX), DeadZone(v.y, ThumbstickDeadzoneY));
    };
    const InputDevice& left = state_->leftController;
    const InputDevice& right = state_->rightController;
    LeftTouchPadAxis = axis(left, state_->touchpadAxisUsage);
    LeftThumbstickAxis = axis(left, state_->thumbstickAxisUsage);
    RightTouchPadAxis = axis(right, state_->touchpadAxisUsage);
    RightThumbstickAxis = axis(right, state_->thumbstickAxisUsage);
}

void InputBridge::ReadGripsAndTriggers() {
    const float t = DownThreshold();
    auto analog = [](const InputDevice& d, InputFeatureUsage<float> usage) {
        // Clamping comes before rounding, so NaN and out-of-range readings are gone by then and
        // the stored value is between 0 and 1.
        return RoundToThousandths(Clamp01(Read(d, usage)));
    };
    auto grip = [&](float& value, bool& down, const InputDevice& d) {
        // The field still holds last frame's value here and must be copied before it is
        // overwritten. With a threshold of 0.5, going from 0.3 to 0.6 sets down; staying at 0.6 in
        // the next frame clears it.
        const float before = value;
        value = analog(d, U::grip);
        down = value >= t && before < t;
    };
    auto trigger = [&](float& value, bool& up, bool& down, const InputDevice& d) {
        const float before = value;
        value = analog(d, U::trigger);
        // The release edge mirrors the press: with a threshold of 0.5, a drop from 0.8 to 0.2 sets
        // up for that one frame.
        up = value < t && before > t;
        down = value >= t && before < t;
    };
    grip(LeftGrip, LeftGripDown, state_->leftController);
    grip(RightGrip, RightGripDown, state_->rightController);
    trigger(LeftTrigger, LeftTriggerUp, LeftTriggerDown, state_->leftController);
    trigger(RightTrigger, RightTriggerUp, RightTriggerDown, state_->rightController);
}

void InputBridge::ReadTouches() {
    auto triggerNear = [](const InputDevice& d, const InputAction& fallback) {
        if (Clamp01(Read(d, U::indexTouch)) > 0) return true;
        // Used when the device reports no index touch. The action is tested first because an unset
        // one has no value to read.
        return fallback && RoundToThousandths(fallback.ReadValue<float>()) > 0;
    };
    // Later features are read only while the earlier ones answer false.
    auto thumbNear = [](const InputDevice& d) {
        return Clamp01(Read(d, U::thumbTouch)) > 0 || Read(d, U::primaryTouch) ||
               Read(d, U::secondaryTouch) || Read(d, U::primary2DAxisTouch);
    };
    // These two actions are read on the XRInput path too, so OnEnable has to build the bridge's
    // actions whatever InputSource says.
    LeftTriggerNear = triggerNear(state_->leftController, state_->actions.leftTriggerNear);
    LeftThumbNear = thumbNear(state_->leftController);
    RightTriggerNear = triggerNear(state_->rightController, state_->actions.rightTriggerNear);
    RightThumbNear = thumbNear(state_->rightController);
}

// The same device feature means a different button on each hand: the primary button is A on the
// right and X on the left, the secondary one is B and Y. The menu button is Start on the right and
// Back on the left.
void InputBridge::ReadButtons() {
    const InputDevice& left = state_->leftController;
    const InputDevice& right = state_->rightController;
    SetButton({AButton, &AButtonDown, &AButtonUp}, Read(right, U::primaryButton));
    SetButton({BButton, &BButtonDown, &BButtonUp}, Read(right, U::secondaryButton));
    SetButton({XButton, &XButtonDown, &XButtonUp}, Read(left, U::primaryButton));
    SetButton({YButton, &YButtonDown, &YButtonUp}, Read(left, U::secondaryButton));
    // Start and Back publish no release edge, hence the null.
    SetButton({StartButton, &StartButtonDown, nullptr}, Read(right, U::menuButton));
    SetButton({BackButton, &BackButtonDown, nullptr}, Read(left, U::menuButton));
}

// ---- Actions ----------------------------------------------------------------------------------

std::vector<InputAction*> InputBridge::BridgeActions::All() {
    // Points into this very object, so the list must not outlive it. ReleaseBridgeActions disables
    // exactly what is listed here; an action added to the table in CreateBridgeActions must be
    // added here too, or it would keep running after a release.
    return {&leftGrip,
            &leftTrigger,
            &leftTriggerNear,
            &rightGrip,
            &rightTrigger,
            &rightTriggerNear,
            &leftThumbstick,
            &leftThumbstickDown,
            &leftThumbNear,
            &leftTouchpad,
            &leftTouchpadDown,
            &rightThumbstick,
            &rightThumbstickDown,
            &rightThumbNear,
            &rightTouchpad,
            &rightTouchpadDown,
            &aButton,
            &bButton,
            &xButton,
            &yButton,
            &startButton,
            &backButton};
}

// The action is already enabled when it is returned, so storing it in a slot is all that is left
// to do.
InputAction InputBridge::CreateInputAction(const std::string& name, const std::string& bindingPath,
                                           bool isValue) {
    InputAction action(name, isValue ? InputActionType::Value : InputActionType::Button, bindingPath);
    action.Enable();
    return action;
}

void InputBridge::CreateBridgeActions() {
    BridgeActions& a = state_->actions;
    // One row per action: the slot it goes to, its name, its control path and its kind. Axes,
    // grips, triggers and touches are Value actions; clicks and buttons are Button actions.
    const struct {
        InputAction* slot;
        const char* name;
        const char* path;
        bool isValue;
    } table[] = {
        {&a.leftGrip, "leftGrip", "<XRController>{LeftHand}/{grip}", true},
        {&a.leftTrigger, "leftTrigger", "<XRController>{LeftHand}/{trigger}", true},
        {&a.leftTriggerNear, "leftTriggerNear", "<XRController>{LeftHand}/triggerTouched", true},
        {&a.rightGrip, "rightGrip", "<XRController>{RightHand}/{grip}", true},
        {&a.rightTrigger, "rightTrigger", "<XRController>{RightHand}/{trigger}", true},
        {&a.rightTriggerNear, "rightTriggerNear", "<XRController>{RightHand}/triggerTouched", true},
        {&a.leftThumbstick, "leftThumbstick", "<XRController>{LeftHand}/{primary2DAxis}", true},
        {&a.leftThumbstickDown, "leftThumbstickDown", "<XRController>{LeftHand}/{primary2DAxisClick}", false},
        {&a.leftThumbNear, "leftThumbNear", "<XRController>{LeftHand}/thumbstickTouched", true},
        {&a.leftTouchpad, "leftTouchpad", "<XRController>{LeftHand}/{secondary2DAxis}", true},
        {&a.leftTouchpadDown, "leftTouchpadDown", "<XRController>{LeftHand}/{secondary2DAxisClick}", false},
        {&a.rightThumbstick, "rightThumbstick", "<XRController>{RightHand}/{primary2DAxis}", true},
        {&a.rightThumbstickDown, "rightThumbstickDown", "<XRController>{RightHand}/{primary2DAxisClick}",
         false},
        {&a.rightThumbNear, "rightThumbNear", "<XRController>{RightHand}/thumbstickTouched", true},
        {&a.rightTouchpad, "rightTouchpad", "<XRController>{RightHand}/{secondary2DAxis}", true},
        {&a.rightTouchpadDown, "rightTouchpadDown", "<XRController>{RightHand}/{secondary2DAxisClick}",
         false},
        {&a.aButton, "aButton", "<XRController>{RightHand}/{primaryButton}", false},
        {&a.bButton, "bButton", "<XRController>{RightHand}/{secondaryButton}", false},
        {&a.xButton, "xButton", "<XRController>{LeftHand}/{primaryButton}", false},
        {&a.yButton, "yButton", "<XRController>{LeftHand}/{secondaryButton}", false},
        {&a.startButton, "startButton", "<XRController>{RightHand}/{menu}", false},
        {&a.backButton, "backButton", "<XRController>{LeftHand}/{menu}", false},
    };
    // An override that calls this again replaces the set instead of leaving the old one running.
    ReleaseBridgeActions();
    // Overwrites the slots, which is why the old actions had to be disabled first: after this they
    // could no longer be reached through the slots.
    for (const auto& row : table) *row.slot = CreateInputAction(row.name, row.path, row.isValue);
}

void InputBridge::ReleaseBridgeActions() {
    // On the first enable the slots still hold default-made actions, so Disable must accept those.
    // The slots are not emptied, only stopped.
    for (InputAction* action : state_->actions.All()) action->Disable();
}

// Concerns the assigned actionSet, which is optional and separate from the bridge's own actions.
// Those are enabled on creation and stay enabled through a disable.
void InputBridge::EnableActions() {
    if (!actionSet) return;
    for (const InputActionMap& map : actionSet->ActionMaps()) map.Enable();
}

void InputBridge::DisableActions() {
    if (!actionSet) return;
    for (const InputActionMap& map : actionSet->ActionMaps()) map.Disable();
}

// The counterpart of UpdateXRInput for action-based input: it fills the same fields, but from the
// bridge's own actions, so queries need not know which source is active.
void InputBridge::UpdateActionInput() {
    ReadActionHand(true);
    ReadActionHand(false);
    const BridgeActions& a = state_->actions;
    auto r = [](const InputAction& action) { return RoundToThousandths(action.ReadValue<float>()); };
    auto stick = [&](bool& held, bool& down, bool& up, bool& thumbNear, Vector2& pad, Vector2& axis,
                     const InputAction& axisAction, const InputAction& click, const InputAction& near,
                     const InputAction& padAction) {
        // Stick and touchpad values are taken as the actions deliver them; the dead zones are
        // applied only on the XRInput path.
        axis = axisAction.ReadValue<Vector2>();
        // The click arrives as a number and counts as pressed when it is above 0 after rounding,
        // so 0.0004 is still released.
        SetButton({held, &down, &up}, r(click) > 0);
        thumbNear = r(near) > 0;
        pad = padAction.ReadValue<Vector2>();
    };
    stick(LeftThumbstick, LeftThumbstickDown, LeftThumbstickUp, LeftThumbNear, LeftTouchPadAxis,
          LeftThumbstickAxis, a.leftThumbstick, a.leftThumbstickDown, a.leftThumbNear, a.leftTouchpad);
    stick(RightThumbstick, RightThumbstickDown, RightThumbstickUp, RightThumbNear, RightTouchPadAxis,
          RightThumbstickAxis, a.rightThumbstick, a.rightThumbstickDown, a.rightThumbNear, a.rightTouchpad);
    ReadActionButtons();
}

void InputBridge::ReadActionHand(bool left) {
    const BridgeActions& a = state_->actions;
    const float t = DownThreshold();
    // References to the chosen hand's fields, so the code below both reads last frame's value and
    // writes the new one through them.
    float& grip = left ? LeftGrip : RightGrip;
    float& trigger = left ? LeftTrigger : RightTrigger;
    const float gripBefore = grip;
    grip = RoundToThousandths((left ? a.leftGrip : a.rightGrip).ReadValue<float>());
    (left ? LeftGripDown : RightGripDown) = grip >= t && gripBefore < t;
    // Kept until the end of the method, since both the press and the release edge compare against
    // it.
    const float triggerBefore = trigger;
    trigger = RoundToThousandths((left ? a.leftTrigger : a.rightTrigger).ReadValue<float>());
    (left ? LeftTriggerDown : RightTriggerDown) = trigger >= t && triggerBefore < t;
    const InputAction& near = left ? a.leftTriggerNear : a.rightTriggerNear;
    (left ? LeftTriggerNear : RightTriggerNear) = RoundToThousandths(near.ReadValue<float>()) > 0;
    (left ? LeftTriggerUp : RightTriggerUp) = triggerBefore > t && trigger < t;
}

void InputBridge::ReadActionButtons() {
    const BridgeActions& a = state_->actions;
    // Buttons are read as numbers as well; anything that rounds to at least 0.001 counts as
    // pressed.
    auto on = [](const InputAction& action) { return RoundToThousandths(action.ReadValue<float>()) > 0; };
    SetButton({AButton, &AButtonDown, &AButtonUp}, on(a.aButton));
    SetButton({BButton, &BButtonDown, &BButtonUp}, on(a.bButton));
    SetButton({XButton, &XButtonDown, &XButtonUp}, on(a.xButton));
    SetButton({YButton, &YButtonDown, &YButtonUp}, on(a.yButton));
    SetButton({StartButton, &StartButtonDown, nullptr}, on(a.startButton));
    SetButton({BackButton, &BackButtonDown, nullptr}, on(a.backButton));
}

// ---- Detection and tracking origin ------------------------------------------------------------

void InputBridge::RefreshDeviceInfo() {
    // Detection results are stored before the values derived from them:
    // SupportsBothTouchPadAndJoystick copies the Valve Index flag, and GetControllerType asks for
    // the device kinds.
    RunState& s = *state_;
    s.isOculusDevice = GetIsOculusDevice();
    s.isOculusQuest = GetIsOculusQuest();
    s.isHTCDevice = GetIsHTCDevice();
    s.isPicoDevice = GetIsPicoDevice();
    s.isValveIndexController = GetIsValveIndexController();
    s.loadedSDK = GetLoadedSDK();
    SupportsIndexTouch = GetSupportsIndexTouch();
    SupportsThumbTouch = GetSupportsThumbTouch();
    SupportsBothTouchPadAndJoystick = s.isValveIndexController;
    ConnectedControllerType = GetControllerType();
    // Fires only when some controller reports a name, and again on each later device change for as
    // long as one does.
    if (!Instance()->GetControllerName().empty() && OnControllerFound.Count() > 0) OnControllerFound.Invoke();
}

// The device itself does not matter, since everything is queried afresh. The origin is requested
// again because the headset may have connected only after the attempt made in Start.
void InputBridge::HandleDeviceChange(InputDevice /*device*/) {
    RefreshDeviceInfo();
    SetTrackingOriginMode(TrackingOrigin);
}

bool InputBridge::GetIsOculusDevice() const {
    if (GetHMD().Manufacturer() == "Oculus") return true;
    // The manufacturer must match exactly; the loaded device name is lowered first, so its case
    // does not matter.
    return Contains(Lower(XRSettings::LoadedDeviceName()), "oculus");
}

bool InputBridge::GetIsOculusQuest() const {
    const std::string name = GetHMD().Name();
    if (EndsWith(name, "(Oculus Quest)") || Contains(name, "Oculus Quest")) return true;
    // Fallback when the name does not tell: an Oculus device running at exactly 72 Hz is taken for
    // a Quest. At any other rate only the name decides.
    return GetIsOculusDevice() && Time::DisplayRefreshRate() == 72.0f;
}

bool InputBridge::GetIsHTCDevice() const {
    return GetHMD().Manufacturer() == "HTC" || StartsWith(XRSettings::LoadedDeviceName(), "HTC");
}

bool InputBridge::GetIsPicoDevice() const {
    // Choosing Pico as the input source is enough, whatever device is loaded.
    return InputSource == InputSourceKind::Pico || StartsWith(XRSettings::LoadedDeviceName(), "Pico");
}

bool InputBridge::GetIsValveIndexController() const {
    // Only the right controller is asked, so a left one alone is not recognised here.
    const std::string name = GetRightController().Name();
    return !name.empty() && Contains(name, "Knuckles");
}

SdkKind InputBridge::GetLoadedSDK() const {
    // Lowered so that the prefix tests ignore case: "OpenVR Display" gives OpenVR. A name that
    // merely contains the word further in stays Unknown.
    const std::string name = Lower(XRSettings::LoadedDeviceName());
    if (StartsWith(name, "oculus")) return SdkKind::OculusSDK;
    if (StartsWith(name, "openvr")) return SdkKind::OpenVR;
    return SdkKind::Unknown;
}

bool InputBridge::GetSupportsIndexTouch() const {
    return true;
}

bool InputBridge::GetSupportsThumbTouch() const {
    return true;
}

ControllerKind InputBridge::GetControllerType() const {
    // Must come first: this kind is recognised by the controller, the others mainly by the
    // headset. Knuckles used with an HTC headset would otherwise be reported as Wand.
    if (IsValveIndexController()) return ControllerKind::Knuckles;
    if (IsOculusDevice()) return ControllerKind::OculusTouch;
    if (IsHTCDevice()) return ControllerKind::Wand;
    return ControllerKind::Unknown;
}

void InputBridge::SetTrackingOriginMode(TrackingOriginModeFlags mode) {
    // Returns immediately; the mode is applied a frame later at the earliest, and several requests
    // can be pending at once.
    StartCoroutine(SetTrackingOriginModeRoutine(mode));
}

Routine InputBridge::SetTrackingOriginModeRoutine(TrackingOriginModeFlags mode) {
    co_await NextFrame();
    // Checked after the one-frame wait, so a request also notices a success that came in the
    // meantime. The first success is final: later requests end here, even with a different mode.
    if (state_->trackingOriginApplied || mode == TrackingOriginModeFlags::Unknown) co_return;
    std::vector<XRInputSubsystem> subsystems;
    SubsystemManager::GetInputSubsystems(subsystems);
    if (subsystems.empty()) {
        Debug::LogWarning("No subsystems detected. Unable to set Tracking Origin to " + ToString(mode));
        co_return;
    }
    for (const XRInputSubsystem& subsystem : subsystems) {
        // The supported modes are a bit mask; no overlap with the requested mode means this
        // subsystem is passed over and the next one is tried.
        if (!Any(subsystem.GetSupportedTrackingOriginModes() & mode)) {
            Debug::Log("No support for mode " + ToString(mode));
            continue;
        }
        int waits = 0;
        while (!subsystem.Running() && waits < kMaxOriginWaits) {
            co_await WaitForSeconds(kOriginWaitSeconds);
            ++waits;
        }
        // A subsystem that used up all its waits is skipped without a message, and the flag stays
        // unset, so a later request can try again.
        if (waits >= kMaxOriginWaits) continue;
        // The loop goes on after a success, so every remaining subsystem that supports the mode is
        // set as well. One success is enough to mark the origin as applied.
        if (subsystem.TrySetTrackingOriginMode(mode))
            state_->trackingOriginApplied = true;
        else
            Debug::LogWarning("Failed to set TrackingOriginMode to " + ToString(mode));
    }
}

void InputBridge::CheckPhysicsStep() {
    // A step below the floor means someone has already chosen one, and it is left untouched.
    if (!CheckFixedDeltaTime || Time::FixedDeltaTime() < kDefaultStepFloor) return;
    Debug::LogWarning(
        "The physics step is still at the engine's default of 0.02 s, which can make movement jitter in a "
        "headset, rotations above all. Setting it to the display's refresh rate instead; set the physics "
        "step by hand to avoid this check.",
        this);
    const float rate = Time::DisplayRefreshRate();
    // One physics step per displayed frame: at 72 Hz and time scale 1 this is 1 / 72, about 0.0139
    // s; at time scale 0.5 it is about 0.0069 s. The test for 0 avoids a division by zero.
    Time::SetFixedDeltaTime(rate == 0.0f ? kUnknownRateStep : Time::TimeScale() / rate);
}

// ---- Queries ----------------------------------------------------------------------------------

bool InputBridge::GetControllerBindingValue(ControllerBinding binding) const {
    // The answers come from the fields as the last update left them. Buttons and edges are
    // returned as stored; a held trigger or grip is worked out here from its analog value and the
    // threshold.
    const float t = DownThreshold();
    switch (binding) {
        case ControllerBinding::None:
            return false;
        case ControllerBinding::AButton:
            return AButton;
        case ControllerBinding::AButtonDown:
            return AButtonDown;
        case ControllerBinding::BButton:
            return BButton;
        case ControllerBinding::BButtonDown:
            return BButtonDown;
        case ControllerBinding::XButton:
            return XButton;
        case ControllerBinding::XButtonDown:
            return XButtonDown;
        case ControllerBinding::YButton:
            return YButton;
        case ControllerBinding::YButtonDown:
            return YButtonDown;
        case ControllerBinding::LeftTrigger:
            return LeftTrigger > t;
        case ControllerBinding::LeftTriggerDown:
            return LeftTriggerDown;
        case ControllerBinding::LeftGrip:
            return LeftGrip > t;
        case ControllerBinding::LeftGripDown:
            return LeftGripDown;
        case ControllerBinding::LeftThumbstick:
            return LeftThumbstick;
        case ControllerBinding::LeftThumbstickDown:
            return LeftThumbstickDown;
        case ControllerBinding::RightTrigger:
            return RightTrigger > t;
        case ControllerBinding::RightTriggerDown:
            return RightTriggerDown;
        case ControllerBinding::RightGrip:
            return RightGrip > t;
        case ControllerBinding::RightGripDown:
            return RightGripDown;
        case ControllerBinding::RightThumbstick:
            return RightThumbstick;
        case ControllerBinding::RightThumbstickDown:
            return RightThumbstickDown;
        case ControllerBinding::StartButton:
            return StartButton;
        case ControllerBinding::StartButtonDown:
            return StartButtonDown;
        case ControllerBinding::BackButton:
            return BackButton;
        case ControllerBinding::BackButtonDown:
            return BackButtonDown;
    }
    // Reached only for a number outside the enum, such as one cast from an integer; it counts as
    // not pressed.
    return false;
}

bool InputBridge::GetGrabbedControllerBinding(GrabbedControllerBinding binding, ControllerHand hand) const {
    // The binding names no side by itself, so a hand that is neither left nor right has no answer
    // and gives false.
    if (hand != ControllerHand::Left && hand != ControllerHand::Right) return false;
    const bool left = hand == ControllerHand::Left;
    const float t = DownThreshold();
    switch (binding) {
        case GrabbedControllerBinding::None:
            return false;
        case GrabbedControllerBinding::Button1:
            // This is what makes the binding follow the holding hand: Button1 is X in the left
            // hand and A in the right, and Button2 below is Y and B.
            return left ? XButton : AButton;
        case GrabbedControllerBinding::Button1Down:
            return left ? XButtonDown : AButtonDown;
        case GrabbedControllerBinding::Button2:
            return left ? YButton : BButton;
        case GrabbedControllerBinding::Button2Down:
            return left ? YButtonDown : BButtonDown;
        case GrabbedControllerBinding::Trigger:
            return (left ? LeftTrigger : RightTrigger) > t;
        case GrabbedControllerBinding::TriggerDown:
            return left ? LeftTriggerDown : RightTriggerDown;
        case GrabbedControllerBinding::Grip:
            return (left ? LeftGrip : RightGrip) > t;
        case GrabbedControllerBinding::GripDown:
            return left ? LeftGripDown : RightGripDown;
    }
    return false;
}

Vector2 InputBridge::GetInputAxisValue(InputAxis axis) const {
    switch (axis) {
        case InputAxis::LeftThumbStickAxis:
            return LeftThumbstickAxis;
        case InputAxis::LeftTouchPadAxis:
            return LeftTouchPadAxis;
        case InputAxis::RightThumbStickAxis:
            return RightThumbstickAxis;
        case InputAxis::RightTouchPadAxis:
            return RightTouchPadAxis;
        case InputAxis::None:
            break;
    }
    // None and values outside the enum read as a centred stick.
    return Vector2(0.0f);
}

Vector3 InputBridge::GetControllerVelocity(ControllerHand hand) const {
    // Every hand other than Left is read from the right controller. The device is asked at the
    // time of the call, not taken from the last update.
    const InputDevice d = hand == ControllerHand::Left ? GetLeftController() : GetRightController();
    return Read(d, U::deviceVelocity, Vector3(0.0f));
}

Vector3 InputBridge::GetControllerAngularVelocity(ControllerHand hand) const {
    const InputDevice d = hand == ControllerHand::Left ? GetLeftController() : GetRightController();
    return Read(d, U::deviceAngularVelocity, Vector3(0.0f));
}

// Read directly from the device. Zero is returned both for a hand that is neither side and for a
// failed read, so a caller cannot tell these from a controller at the origin.
Vector3 InputBridge::GetControllerLocalPosition(ControllerHand hand) const {
    if (hand == ControllerHand::Left) return Read(GetLeftController(), U::devicePosition, Vector3(0.0f));
    if (hand == ControllerHand::Right) return Read(GetRightController(), U::devicePosition, Vector3(0.0f));
    return Vector3(0.0f);
}

Quaternion InputBridge::GetControllerLocalRotation(ControllerHand hand) const {
    if (hand == ControllerHand::Left) return Read(GetLeftController(), U::deviceRotation, Quat::Identity());
    if (hand == ControllerHand::Right) return Read(GetRightController(), U::deviceRotation, Quat::Identity());
    // Identity rather than zeros, because an all-zero quaternion is no rotation and would spoil
    // any maths done with it.
    return Quat::Identity();
}

Vector3 InputBridge::GetHMDLocalPosition() const {
    return Read(GetHMD(), U::devicePosition, Vector3(0.0f));
}

Quaternion InputBridge::GetHMDLocalRotation() const {
    // Identity, not the all-zero value: a head without a rotation feature must still give a valid pose.
    return Read(GetHMD(), U::deviceRotation, Quat::Identity());
}

InputDevice InputBridge::GetLeftController() const {
    // Looked up on every call, so connects and disconnects show at once. UpdateXRInput keeps one
    // result per frame so that its reads share the same device.
    return InputDevices::GetFirstDeviceWithCharacteristics(C::Left | C::Controller | C::HeldInHand);
}

InputDevice InputBridge::GetRightController() const {
    return InputDevices::GetFirstDeviceWithCharacteristics(C::Right | C::Controller | C::HeldInHand);
}

InputDevice InputBridge::GetHMD() const {
    return InputDevices::GetFirstDeviceWithCharacteristics(C::HeadMounted);
}

std::string InputBridge::GetControllerName() const {
    const std::string right = GetRightController().Name();
    // The right controller's name wins; the left one is used only if the right has none. An empty
    // result means neither reports a name, which RefreshDeviceInfo takes as no controller found.
    if (!right.empty()) return right;
    return GetLeftController().Name();
}

std::string InputBridge::GetHMDName() const {
    return GetHMD().Name();
}

// ---- Haptics ----------------------------------------------------------------------------------

void InputBridge::VibrateController(float /*frequency*/, float amplitude, float duration,
                                    ControllerHand hand) {
    if (InputSource == InputSourceKind::OVRInput) {
        StartCoroutine(HapticWait(duration));
        return;
    }
    // With WebXR as the source, impulses are sent only when running in the editor.
    if (InputSource == InputSourceKind::WebXR && !Application::IsEditor()) return;
    // Reuses the shared deviceList, so its earlier contents are lost; UpdateXRInput refills it
    // before its own reads. The filter is the side alone, so each device on that side that
    // supports impulses vibrates. Every hand other than Right goes to the left.
    InputDevices::GetDevicesWithCharacteristics(hand == ControllerHand::Right ? C::Right : C::Left,
                                                deviceList);
    for (const InputDevice& device : deviceList) {
        HapticCapabilities caps;
        // The query must succeed and impulses must be supported before one is sent; other devices
        // in the list are skipped silently.
        if (device.TryGetHapticCapabilities(caps) && caps.supportsImpulse)
            device.SendHapticImpulse(0, amplitude, duration);
    }
}

Routine InputBridge::HapticWait(float duration) {
    co_await WaitForSeconds(duration);
}

}  // namespace Tarn
