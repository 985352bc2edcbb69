/*
 * Turns the transform's change of pose in each physics step into a linear and an angular velocity,
 * and keeps short histories of both for the averaged getters. FixedUpdate measures first and
 * stores the current pose afterwards, so each difference spans one step. The linear history
 * records what GetVelocity returns, so in Device mode it can hold controller readings instead of
 * measured values.
 */
#include "game/grab/VelocityTracker.h"

#include "engine/math/Math.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VelocityTracker);

namespace {
// Below this squared length a device velocity counts as not reported.
constexpr float kZeroSqrMagnitude = 9.9999994e-11f;
}  // namespace

void VelocityTracker::Start() {
    if (GameObject* space = GameObject::Find("TrackingSpace")) s_->trackingSpace = &space->transform();
    // The first step measures the motion since start.
    s_->previousPosition = transform().Position();
    s_->previousRotation = transform().Rotation();
}

void VelocityTracker::FixedUpdate() {
    UpdateVelocities();
    s_->previousPosition = transform().Position();
    s_->previousRotation = transform().Rotation();
}

void VelocityTracker::UpdateVelocities() {
    UpdateVelocity();
    UpdateAngularVelocity();
}

void VelocityTracker::UpdateVelocity() {
    s_->velocity = (transform().Position() - s_->previousPosition) / Time::DeltaTime();
    Append(s_->previousVelocities, GetVelocity());
}

void VelocityTracker::UpdateAngularVelocity() {
    // Multiplying by the inverse on the right gives the turn in world axes: step times the
    // previous rotation is the current one.
    const Quaternion step = transform().Rotation() * Quat::Inverse(s_->previousRotation);
    Quat::ToAngleAxis(step, s_->angle, s_->axis);
    s_->angle *= Mathf::Deg2Rad;
    // Radians per second: a turn of 9 degrees in 0.02 s is 0.157 rad, giving about 7.85.
    s_->angularVelocity = s_->axis * s_->angle * (1.0f / Time::DeltaTime());
    Append(s_->previousAngularVelocities, GetAngularVelocity());
}

void VelocityTracker::Append(std::vector<Vector3>& history, const Vector3& value) const {
    history.push_back(value);
    // With a count of 3, the fourth entry pushes out the oldest.
    if (AverageVelocityCount < static_cast<float>(history.size())) history.erase(history.begin());
}

Vector3 VelocityTracker::GetVelocity() {
    if (trackingType == VelocityTrackingType::PerFrame) return s_->velocity;
    const Vector3 device = InputBridge::Instance()->GetControllerVelocity(controllerHand);
    if (Vec3::SqrMagnitude(device) < kZeroSqrMagnitude) return s_->velocity;
    // The device vector is relative to the tracking space, so it is rotated to world axes when
    // that object was found.
    return s_->trackingSpace ? s_->trackingSpace->Rotation() * device : device;
}

Vector3 VelocityTracker::GetAngularVelocity() {
    return s_->angularVelocity;
}

Vector3 VelocityTracker::GetAveragedVector(const std::vector<Vector3>& vectors) {
    // Avoids dividing by zero before the first step.
    if (vectors.empty()) return Vector3(0.0f);
    Vector3 sum(0.0f);
    for (const Vector3& v : vectors) sum += v;
    return sum / static_cast<float>(vectors.size());
}

Vector3 VelocityTracker::GetAveragedVelocity() {
    return GetAveragedVector(s_->previousVelocities);
}

Vector3 VelocityTracker::GetAveragedAngularVelocity() {
    return GetAveragedVector(s_->previousAngularVelocities);
}

}  // namespace Tarn
