/*
 * Turns a gun's graphics once around in a coroutine that advances a step per frame. The button
 * starts it only when no spin runs, which isSpinning tells. The graphics begin and end at no local
 * rotation, so any they had before is lost.
 */
#include "game/weapons/WeaponSpinner.h"

#include <algorithm>
#include <cmath>

#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(WeaponSpinner);

namespace {
constexpr float kFullTurn = 360.0f;
const Quaternion kUnturned(1.0f, 0.0f, 0.0f, 0.0f);
}  // namespace

void WeaponSpinner::OnButton1Down() {
    if (SpinOnButton1 && !isSpinning && GraphicsTransform) StartCoroutine(SpinGunRoutine());
}

void WeaponSpinner::DoSpin() {
    if (GraphicsTransform) StartCoroutine(SpinGunRoutine());
}

Routine WeaponSpinner::SpinGunRoutine() {
    isSpinning = true;
    float totalRotation = 0.0f;
    Ref<Transform> graphics = GraphicsTransform;
    graphics->SetLocalRotation(kUnturned);
    const InputBridge* bridge = input ? input.Get() : InputBridge::Instance();
    const ControllerHand hand = holdingGrabber ? holdingGrabber->HandSide : ControllerHand::None;
    const float direction = bridge->GetControllerAngularVelocity(hand).x < 0.0f ? -1.0f : 1.0f;
    while (totalRotation < kFullTurn) {
        // The last step is cut to what remains: at 720 degrees a second and 0.016 s a frame, 31
        // steps of 11.52 make 357.12 and the last adds 2.88. SpinSpeed must be above zero or the
        // loop never ends.
        const float size = std::min(SpinSpeed * Time::DeltaTime(), kFullTurn - totalRotation);
        if (graphics) graphics->Rotate(Vector3(1.0f, 0.0f, 0.0f), size * direction, Space::Self);
        totalRotation += size;
        co_await WaitForEndOfFrame();
    }
    if (graphics) graphics->SetLocalRotation(kUnturned);
    isSpinning = false;
}

}  // namespace Tarn
