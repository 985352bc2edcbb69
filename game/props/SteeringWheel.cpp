/*
 * Adds up the turning of the hands around the wheel's local Z axis and shows the result on
 * RotatorObject. While held, hand motion changes targetAngle and smoothedAngle follows it; once
 * released, ReturnToCenterAngle may bring both back to 0. Update then applies the clamped smoothed
 * angle, raises the events and writes the debug text. Because the angle is summed from changes
 * between frames, the wheel can turn further than the 180 degrees a single measurement can
 * express.
 */
#include "game/props/SteeringWheel.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(SteeringWheel);

namespace {
constexpr float kSnapToCenter = 0.02f;
}

void SteeringWheel::WarnOnce(Warning which, const char* message) const {
    if (state_->warned & which) return;
    state_->warned |= which;
    Debug::LogWarning(Format("Steering wheel '{0}': {1}", gameObject().name, message), this);
}

float SteeringWheel::Angle() const {
    return Mathf::Clamp(state_->smoothedAngle, MinAngle, MaxAngle);
}

float SteeringWheel::ScaleValue() const {
    return GetScaledValue(Angle(), MinAngle, MaxAngle);
}

float SteeringWheel::GetScaledValue(float value, float min, float max) const {
    // An empty range has no middle to measure from; a NaN here would steer a car.
    if (max == min) {
        WarnOnce(EmptyRange, "MinAngle equals MaxAngle; the scaled value reads 0");
        return 0.0f;
    }
    // The result runs from -1 at min to 1 at max: with limits -90 and 90, a value of 45 gives 135
    // / 90 - 1 = 0.5.
    return (value - min) / ((max - min) * 0.5f) - 1.0f;
}

Grabber* SteeringWheel::FirstHolder(ControllerHand side) const {
    if (!grabbable) return nullptr;
    for (const Ref<Grabber>& g : grabbable->HeldByGrabbers())
        if (g && g->HandSide == side) return g.Get();
    return nullptr;
}

Grabber* SteeringWheel::GetPrimaryGrabber() const {
    return FirstHolder(ControllerHand::Right);
}

Grabber* SteeringWheel::GetSecondaryGrabber() const {
    return FirstHolder(ControllerHand::Left);
}

// Measured in the wheel's own space, so motion of the whole wheel does not count as turning;
// dropping Z leaves the position in its plane.
Vector3 SteeringWheel::LocalHandPosition(const Grabber& grabber) const {
    Vector3 p = transform().InverseTransformPoint(grabber.transform().Position());
    p.z = 0.0f;
    return p;
}

// Records where the hand took hold, so that the first HandChange measures from the grab and not
// from a position left over from an earlier hold.
void SteeringWheel::OnGrab(Grabber* grabber) {
    Grabber* secondary = GetSecondaryGrabber();
    if (grabber && grabber == secondary) {
        state_->previousSecondaryPosition = LocalHandPosition(*grabber);
    } else if (Grabber* primary = GetPrimaryGrabber()) {
        state_->previousPrimaryPosition = LocalHandPosition(*primary);
    }
}

float SteeringWheel::GetRelativeAngle(const Vector3& a, const Vector3& b) {
    const float d = std::sqrt(Vec3::SqrMagnitude(a) * Vec3::SqrMagnitude(b));
    // A hand on the axis has no direction and counts as no turn, which avoids a division by zero.
    // The clamp keeps rounding from pushing the cosine past 1, where acos gives NaN.
    const float angle =
        d < 1e-15f ? 0.0f : std::acos(Mathf::Clamp(Vec3::Dot(a, b) / d, -1.0f, 1.0f)) * 57.29578f;
    return a.x * b.y - a.y * b.x < 0.0f ? -angle : angle;
}

float SteeringWheel::HandChange(const Grabber& grabber, Vector3& previous) {
    state_->currentPosition = LocalHandPosition(grabber);
    // Measured from the new position to the old one, so a hand going from (1, 0) to (0, 1) gives
    // -90, and subtracting that raises targetAngle by 90.
    const float change = GetRelativeAngle(state_->currentPosition, previous);
    previous = state_->currentPosition;
    return change;
}

void SteeringWheel::UpdateAngleCalculations() {
    State& s = *state_;
    float change = 0.0f;
    Grabber* primary = GetPrimaryGrabber();
    Grabber* secondary = AllowTwoHanded ? GetSecondaryGrabber() : nullptr;
    if (primary) change += HandChange(*primary, s.previousPrimaryPosition);
    if (secondary) change += HandChange(*secondary, s.previousSecondaryPosition);
    // Two hands turn the wheel by the mean of their motions.
    if (primary && secondary) change *= 0.5f;
    s.targetAngle -= change;
    if (RotationSpeed != 0.0f)
        s.smoothedAngle +=
            (s.targetAngle - s.smoothedAngle) * Mathf::Clamp01(Time::DeltaTime() * RotationSpeed);
    else
        s.smoothedAngle = s.targetAngle;
    // A limit at 0 leaves the stored angles free; only the visible angle is held inside.
    if (MinAngle != 0.0f && MaxAngle != 0.0f) {
        // With the stored angles clamped, a hand that went past the limit takes effect as soon as
        // it turns back, with no excess to unwind.
        s.targetAngle = Mathf::Clamp(s.targetAngle, MinAngle, MaxAngle);
        s.smoothedAngle = Mathf::Clamp(s.smoothedAngle, MinAngle, MaxAngle);
    }
}

void SteeringWheel::ReturnToCenterAngle() {
    State& s = *state_;
    const float step = Time::DeltaTime() * ReturnToCenterSpeed;
    if (s.smoothedAngle > 0.0f)
        s.smoothedAngle = std::max(0.0f, s.smoothedAngle - step);
    else if (s.smoothedAngle < 0.0f)
        s.smoothedAngle = std::min(0.0f, s.smoothedAngle + step);
    if (s.smoothedAngle > -kSnapToCenter && s.smoothedAngle < kSnapToCenter) s.smoothedAngle = 0.0f;
    // Keeps the next grab from pulling the wheel back toward the angle it was released at.
    s.targetAngle = s.smoothedAngle;
}

void SteeringWheel::ApplyAngleToSteeringWheel(float angle) {
    if (!RotatorObject) {
        WarnOnce(NoRotator, "no RotatorObject to turn");
        return;
    }
    RotatorObject->SetLocalEulerAngles(Vector3(0.0f, 0.0f, angle));
}

void SteeringWheel::CallEvents() {
    // onAngleChange carries the unsmoothed target and fires on a change, while onValueChange
    // reports the smoothed, clamped angle whether or not it changed.
    if (state_->targetAngle != state_->previousTargetAngle) onAngleChange.Invoke(state_->targetAngle);
    onValueChange.Invoke(GetScaledValue(Angle(), MinAngle, MaxAngle));
}

void SteeringWheel::UpdatePreviewText() {
    if (!DebugText) return;
    DebugText->text =
        Format("{0}\n{1:F2}", static_cast<int>(std::trunc(AngleInverted())), ScaleValueInverted());
}

void SteeringWheel::Update() {
    if (!grabbable) WarnOnce(NoGrabbable, "no Grabbable on the wheel; it never counts as held");
    if (grabbable && grabbable->BeingHeld)
        UpdateAngleCalculations();
    else if (ReturnToCenter)
        ReturnToCenterAngle();
    ApplyAngleToSteeringWheel(Angle());
    CallEvents();
    UpdatePreviewText();
    // Comes after CallEvents, whose change test still needs the previous target.
    UpdatePreviousAngle(state_->targetAngle);
}

}  // namespace Tarn
