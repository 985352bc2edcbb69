/*
 * Sets the player controller's vertical offset to the difference between the wanted height and the
 * camera's. OnEnable hooks the input action; Start finds the controller if the scene set none and
 * begins the delayed first calibration. That run notes the old offset beforehand, and
 * ResetPlayerHeight puts it back.
 */
#include "game/rig/CalibratePlayerHeight.h"

#include "game/rig/TarnPlayerController.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(CalibratePlayerHeight);

namespace {
constexpr float kStartDelay = 0.1f;  // seconds: the head's first tracked height has arrived by then
}

void CalibratePlayerHeight::OnEnable() {
    if (!CalibrateHeightAction) return;
    CalibrateHeightAction.Enable();
    CalibrateHeightAction.Performed().Add(this, &CalibratePlayerHeight::OnCalibrateHeightPerformed);
}

// The action lives on past us; a handler left behind would reach a component that is gone.
void CalibratePlayerHeight::OnDisable() {
    if (CalibrateHeightAction)
        CalibrateHeightAction.Performed().Remove(this, &CalibratePlayerHeight::OnCalibrateHeightPerformed);
}

void CalibratePlayerHeight::Start() {
    if (!PlayerController) PlayerController = GetComponentInChildren<TarnPlayerController>();
    if (CalibrateOnStart) StartCoroutine(CalibrateAfterDelay());
}

Routine CalibratePlayerHeight::CalibrateAfterDelay() {
    co_await WaitForSeconds(kStartDelay);
    // Has to come before the calibration, or a reset would bring back the calibrated offset
    // instead of the original.
    SetInitialOffset();
    CalibrateHeight(DesiredPlayerHeight);
}

void CalibratePlayerHeight::OnCalibrateHeightPerformed(const InputActionContext& /*context*/) {
    CalibrateHeight(DesiredPlayerHeight);
}

void CalibratePlayerHeight::CalibrateHeight(float desiredHeight) {
    const float current = GetCurrentPlayerHeight();
    // Replaces the offset rather than adding to it: a wanted 1.65 with the camera at 1.5 gives
    // 0.15.
    if (PlayerController) PlayerController->CharacterControllerYOffset = desiredHeight - current;
}

void CalibratePlayerHeight::CalibrateHeight() {
    CalibrateHeight(DesiredPlayerHeight);
}

float CalibratePlayerHeight::GetCurrentPlayerHeight() const {
    // Without a controller the height reads 0, and CalibrateHeight then sets nothing.
    return PlayerController ? PlayerController->CameraHeight : 0.0f;
}

void CalibratePlayerHeight::SetInitialOffset() {
    if (PlayerController) initialYOffset = PlayerController->CharacterControllerYOffset;
}

void CalibratePlayerHeight::ResetPlayerHeight() {
    if (PlayerController) PlayerController->CharacterControllerYOffset = initialYOffset;
}

}  // namespace Tarn
