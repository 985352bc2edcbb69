/*
 * Turns the object about the vertical by stick input, either in fixed snaps or smoothly. Each
 * Update merges the configured axes and the optional action into one signed value, passes it to
 * the chosen mode, and then keeps it as the previous input, which the snap needs to notice a fresh
 * push.
 */
#include "game/rig/PlayerRotation.h"

#include <algorithm>

#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(PlayerRotation);

namespace {
constexpr float kSnapThreshold = 0.1f;
constexpr float kRecentSnapSeconds = 0.1f;
}  // namespace

void PlayerRotation::Update() {
    if (!AllowInput) return;
    state->currentInput = GetAxisInput();
    if (RotationType == RotationMechanic::Smooth)
        DoSmoothRotation(state->currentInput);
    else
        DoSnapRotation(state->currentInput);
    // Kept in both modes, so changing from smooth to snap with the stick already held over does
    // not cause a snap.
    state->previousInput = state->currentInput;
}

// A plain signed comparison: a later positive value wins over an earlier negative one of any size.
float PlayerRotation::GetAxisInput() {
    const InputBridge& bridge = *InputBridge::Instance();
    float result = 0.0f;
    for (InputAxis axis : inputAxis) {
        const float v = bridge.GetInputAxisValue(axis).x;
        if (result == 0.0f)
            result = v;
        else if (v > result && v != 0.0f)
            result = v;
    }
    if (!RotateAction) return result;
    const float action = RotateAction.Action().ReadValue<Vector2>().x;
    // A resting source must not enter the max: a left turn of -0.8 against 0 would come out as 0.
    if (result == 0.0f) return action;
    if (action == 0.0f) return result;
    return std::max(action, result);
}

// One snap per crossing of the threshold: holding the stick does not repeat it.
void PlayerRotation::DoSnapRotation(float input) {
    state->turnAmount = 0.0f;
    // Going from 0.05 to 0.6 snaps; 0.8 on the next frame does not, until the input has dropped
    // below 0.1 again.
    if (input >= kSnapThreshold && state->previousInput < kSnapThreshold)
        state->turnAmount = SnapRotationAmount;
    else if (input <= -kSnapThreshold && state->previousInput > -kSnapThreshold)
        state->turnAmount = -SnapRotationAmount;
    if (state->turnAmount == 0.0f) return;

    OnBeforeRotate.Invoke();
    TurnBy(state->turnAmount);
    // Noted before the event, so its handlers already see RecentlySnapTurned as true.
    state->lastSnapTime = Time::GameTime();
    OnAfterRotate.Invoke();
}

void PlayerRotation::DoSmoothRotation(float input) {
    state->turnAmount = 0.0f;
    // Scaled by frame time: a speed of 40, input 0.5 and a frame of 0.02 s turn 0.4 degrees.
    if (input >= SmoothTurnMinInput || input <= -SmoothTurnMinInput)
        state->turnAmount = SmoothTurnSpeed * input * Time::DeltaTime();
    TurnBy(state->turnAmount);
}

bool PlayerRotation::RecentlySnapTurned() {
    // Smooth turns leave this time alone, so only snaps count.
    return Time::GameTime() - state->lastSnapTime <= kRecentSnapSeconds;
}

void PlayerRotation::TurnBy(float degrees) {
    const Vector3 euler = transform().EulerAngles();
    transform().SetEulerAngles(Vector3(euler.x, euler.y + degrees, euler.z));
}

}  // namespace Tarn
