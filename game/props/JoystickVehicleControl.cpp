/*
 * Turns two hinge transforms toward the hand that holds JoystickGrabbable and derives the lever
 * values from their angles. Update first moves the hinges, through LookAtTarget while held or by
 * easing them to identity once released, and then CallJoystickEvents reads the angles back from
 * the hinges. The reported values therefore follow the smoothed and clamped pose rather than the
 * hand itself. Without a JoystickGrabbable, Update neither moves the hinges nor raises events.
 */
#include "game/props/JoystickVehicleControl.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(JoystickVehicleControl);

namespace {
// A local Euler component in 0..360 as a signed tilt.
float SignedAngle(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}
}  // namespace

// Warning values are single bits, so one int remembers them together: after NoGrabber (2) and
// EmptyRangeX (4) it holds 6.
void JoystickVehicleControl::WarnOnce(Warning which, const char* message) {
    if (state_->warned & which) return;
    state_->warned |= which;
    Debug::LogWarning(Format("Vehicle joystick '{0}': {1}", gameObject().name, message), this);
}

void JoystickVehicleControl::LookAtTarget(Transform& hinge, const Vector3& target, bool aboutX) {
    State& s = *state_;
    s.rotationBeforeLook = hinge.Rotation();
    hinge.LookAt(target, Vector3(-1.0f, 0.0f, 0.0f));
    // The angle must be wrapped before it is clamped: 350 becomes -10 and stays, while 310 becomes
    // -50 and is held at -45 with the default limits. Unwrapped, 350 would clamp to 45.
    const Vector3 euler = hinge.LocalEulerAngles();
    if (aboutX) {
        s.angleX = SignedAngle(euler.x);
        hinge.SetLocalEulerAngles(Vector3(Mathf::Clamp(s.angleX, MinXAngle, MaxXAngle), 0.0f, 0.0f));
    } else {
        s.angleY = SignedAngle(euler.y);
        hinge.SetLocalEulerAngles(Vector3(0.0f, Mathf::Clamp(s.angleY, MinYAngle, MaxYAngle), 0.0f));
    }
    // Blends from the pose saved before LookAt overwrote it; at a speed of 15 and a frame of 0.02
    // seconds the hinge covers 0.3 of the way.
    if (UseSmoothLook)
        hinge.SetRotation(
            Quat::Lerp(s.rotationBeforeLook, hinge.Rotation(), Time::DeltaTime() * SmoothLookSpeed));
}

void JoystickVehicleControl::Update() {
    if (!JoystickGrabbable) return;
    if (JoystickGrabbable->BeingHeld) {
        if (Grabber* hand = JoystickGrabbable->GetPrimaryGrabber()) {
            const Vector3 target = hand->transform().Position();
            if (HingeXTransform) LookAtTarget(*HingeXTransform, target, true);
            if (HingeYTransform) LookAtTarget(*HingeYTransform, target, false);
        } else {
            WarnOnce(NoGrabber, "held without a primary grabber; the stick stays");
        }
    } else if (ReturnToCenterSpeed > 0.0f) {
        const float t = Time::DeltaTime() * ReturnToCenterSpeed;
        for (Transform* hinge : {HingeXTransform.Get(), HingeYTransform.Get()})
            if (hinge) hinge->SetLocalRotation(Quat::Lerp(hinge->LocalRotation(), Quat::Identity(), t));
    }
    CallJoystickEvents();
}

float JoystickVehicleControl::Percentage(float angle, float min, float max, Warning emptyRange) {
    // An empty range would give NaN, and a NaN vector turns a car's wheels into NaN: call it centred.
    if (max == min) {
        WarnOnce(emptyRange, "a hinge's limits are equal; it reads 50 percent");
        return 50.0f;
    }
    return (angle - min) / (max - min) * 100.0f;
}

void JoystickVehicleControl::CallJoystickEvents() {
    if (!HingeXTransform || !HingeYTransform) {
        WarnOnce(NoHinge, "HingeXTransform and HingeYTransform are both needed; no events");
        return;
    }
    State& s = *state_;
    s.angleX = SignedAngle(HingeXTransform->LocalEulerAngles().x);
    s.angleY = SignedAngle(HingeYTransform->LocalEulerAngles().y);
    LeverPercentageX = Percentage(s.angleY, MinYAngle, MaxYAngle, EmptyRangeY);
    LeverPercentageY = Percentage(s.angleX, MinXAngle, MaxXAngle, EmptyRangeX);
    // LeverVector is written after this call, so percentage listeners still find the previous
    // vector there.
    OnJoystickChange(LeverPercentageX, LeverPercentageY);
    // An angle of 22.5 within -45 to 45 is 75 percent and gives 0.5 here; the clamp keeps the
    // vector in range although the percentage is unlimited.
    float x = Mathf::Clamp01(LeverPercentageX / 100.0f) * 2.0f - 1.0f;
    float y = Mathf::Clamp01(LeverPercentageY / 100.0f) * 2.0f - 1.0f;
    if (DeadZone > 0.0f) {
        if (std::abs(x) < DeadZone) x = 0.0f;
        if (std::abs(y) < DeadZone) y = 0.0f;
    }
    LeverVector = Vector2(x, y);
    OnJoystickChange(LeverVector);
}

}  // namespace Tarn
