/*
 * Runs a two-state timer each frame: while the input is held, time adds up; on the first frame
 * without it, the attempt is judged once and the state is reset for the next one.
 */
#include "game/flow/VRActionTimer.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/xr/InputDevice.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRActionTimer);

namespace {
constexpr float kPressedAbove = 0.1f;
}

void VRActionTimer::Update() {
    const char* hand = ToString(handSelection);
    if (IsChargeInputHeld()) {
        if (!isCharging.value) {
            heldTime.value = 0.0f;
            isCharging.value = true;
            Debug::Log(Format("{0} Hand: Started Charging...", hand), this);
        }
        // The frame that starts the charge counts too, while the frame of release adds nothing.
        heldTime.value += Time::DeltaTime();
        if (heldTime.value < requiredHoldTime)
            Debug::Log(Format("{0} Charging: {1:F1}s", hand, heldTime.value), this);
    } else if (isCharging.value) {
        // Judged before the reset below, since the verdict reads the held time.
        FinishChargeAttempt();
        isCharging.value = false;
        heldTime.value = 0.0f;
    }
}

bool VRActionTimer::IsChargeInputHeld() const {
    const bool left = handSelection == ChargeHand::Left;
    if (Input::GetKey(left ? KeyCode::T : KeyCode::Y)) return true;
    const InputDevice device = InputDevices::GetDeviceAtXRNode(left ? XRNode::LeftHand : XRNode::RightHand);
    float trigger = 0.0f;
    float grip = 0.0f;
    // A value the device cannot give counts as not pressed.
    if (!device.TryGetFeatureValue(CommonUsages::trigger, trigger)) trigger = 0.0f;
    if (!device.TryGetFeatureValue(CommonUsages::grip, grip)) grip = 0.0f;
    // Both must exceed the threshold: trigger 0.8 with grip 0.1 is not a hold.
    return trigger > kPressedAbove && grip > kPressedAbove;
}

void VRActionTimer::FinishChargeAttempt() {
    const Vector3 at = transform().Position();
    const char* hand = ToString(handSelection);
    // With 5 s required, 5.0 succeeds and 4.9 fails.
    const bool success = heldTime.value >= requiredHoldTime;
    Debug::Log(Format(success ? "{0} SUCCESS: Held for {1:F1}s" : "{0} FAILED: Released at {1:F1}s", hand,
                      heldTime.value),
               this);
    const Ref<GameObject>& chosen = success ? successPrefab : failPrefab;
    if (chosen) Instantiate(*chosen, at, Quat::Identity());
}
