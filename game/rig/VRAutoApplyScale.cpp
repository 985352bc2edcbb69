/*
 * Sizes and places the avatar from the saved scale as soon as the object wakes. A missing or
 * unusable value loads the calibration scene instead and leaves the transform alone. Otherwise the
 * scale is set, the avatar goes under the headset facing its way, and the controllers pulse to
 * confirm.
 */
#include "game/rig/VRAutoApplyScale.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/prefs/Prefs.h"
#include "engine/xr/InputDevice.h"
#include "game/flow/PrefsKeys.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRAutoApplyScale);

namespace {
constexpr float kMinHorizontalView = 0.01f;  // squared length of the view's horizontal part
constexpr float kPulseAmplitude = 0.3f;
constexpr float kPulseSeconds = 0.1f;
}  // namespace

void VRAutoApplyScale::Awake() {
    ApplySavedSettings();
}

void VRAutoApplyScale::ApplySavedSettings() {
    if (!Prefs::HasKey(PrefsKeys::ScaleFactor)) {
        SceneManager::LoadScene(calibrationSceneName);
        return;
    }
    const float s = Prefs::GetFloat(PrefsKeys::ScaleFactor);
    // Zero would collapse the avatar into a singular transform and a negative factor mirror it.
    if (!std::isfinite(s) || !(s > 0.0f)) {
        Debug::LogWarning(
            Format("VRAutoApplyScale: stored scale factor {0} is not usable; calibrating again.", s), this);
        SceneManager::LoadScene(calibrationSceneName);
        return;
    }
    transform().SetLocalScale(Vector3(s));
    if (headset) {
        const Vector3 at = headset->Position();
        // Only x and z follow the headset; the height is fixed at 0.
        transform().SetPosition(Vector3(at.x, 0.0f, at.z));
        const Vector3 f = headset->Forward();
        // The limit is a horizontal length of 0.1, about 6 degrees off straight up or down; nearer
        // than that the view gives no steady yaw, so the present rotation stays.
        if (f.x * f.x + f.z * f.z > kMinHorizontalView)
            transform().SetRotation(Quat::LookRotation(Vector3(f.x, 0.0f, f.z)));
    }
    PulseBothControllers();
    Debug::Log("VRAutoApplyScale: Settings Applied.", this);
}

void VRAutoApplyScale::PulseBothControllers() {
    for (const XRNode node : {XRNode::LeftHand, XRNode::RightHand}) {
        const InputDevice device = InputDevices::GetDeviceAtXRNode(node);
        if (device.IsValid()) device.SendHapticImpulse(0, kPulseAmplitude, kPulseSeconds);
    }
}
