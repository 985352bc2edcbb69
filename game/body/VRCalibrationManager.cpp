#include "game/body/VRCalibrationManager.h"

#include <cmath>

#include "engine/anim/RigBuilder.h"
#include "engine/core/Format.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "engine/xr/InputDevice.h"
#include "game/flow/PrefsKeys.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRCalibrationManager);

namespace {
constexpr float kMinEyeLevel = 0.1f;         // metres; an eye marker this low cannot be measured
constexpr float kMinHorizontalView = 0.01f;  // squared length of the view's horizontal part
constexpr float kPulseAmplitude = 0.5f;
constexpr float kPulseSeconds = 0.1f;
}  // namespace

void VRCalibrationManager::Update() {
    const InputDevice left = InputDevices::GetDeviceAtXRNode(XRNode::LeftHand);
    bool pressed = false;
    // Held, not pressed: the calibration runs again every frame the button stays down.
    if (left.TryGetFeatureValue(CommonUsages::secondaryButton, pressed) && pressed) CalibrateAndSave();
}

void VRCalibrationManager::CalibrateAndSave() {
    if (!headset || !avatarRoot || !avatarEyeLevel) return;
    Transform& avatar = avatarRoot->transform();
    avatar.SetLocalScale(Vector3(1.0f));
    const float h = headset->Position().y;
    const float e = avatarEyeLevel->LocalPosition().y;
    if (!(e > kMinEyeLevel)) return;
    const float factor = h / e;
    // A headset at or below the floor would store a flat or mirrored avatar for every later rig.
    if (!(factor > 0.0f) || !std::isfinite(factor)) return;
    avatar.SetLocalScale(Vector3(factor));
    const Vector3 at = headset->Position();
    avatar.SetPosition(Vector3(at.x, 0.0f, at.z));
    const Vector3 f = headset->Forward();
    if (f.x * f.x + f.z * f.z > kMinHorizontalView)
        avatar.SetRotation(Quat::LookRotation(Vector3(f.x, 0.0f, f.z)));
    if (RigBuilder* rig = avatarRoot->GetComponent<RigBuilder>()) rig->Build();
    Prefs::SetFloat(PrefsKeys::ScaleFactor, factor);
    Prefs::Save();
    if (statusText) statusText->text = "Calibrated: " + Format("{0:F2}", factor);
    PulseBothControllers();
}

void VRCalibrationManager::PulseBothControllers() {
    for (const XRNode node : {XRNode::LeftHand, XRNode::RightHand}) {
        const InputDevice device = InputDevices::GetDeviceAtXRNode(node);
        if (device.IsValid()) device.SendHapticImpulse(0, kPulseAmplitude, kPulseSeconds);
    }
}
