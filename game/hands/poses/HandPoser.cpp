/*
 * Drives a hand model's joints toward CurrentPose and reads them back into a pose definition.
 * Update first looks for a new pose, then runs DoPoseUpdate, which passes the pose through
 * UpdateHandPose and UpdateJoints down to UpdateJoint, where the transforms are written. The
 * shared AnimationState decides how long this goes on: a pose change arms it, and it ends once the
 * joints settle or a time cap is reached. The capture methods run the other way, from transforms
 * to FingerJoint lists, and CreateUniquePose stores such a capture as a named pose.
 */
#include "game/hands/poses/HandPoser.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

namespace Tarn {

using namespace engine;

TARN_REGISTER_COMPONENT(HandPoser);

namespace {
// Below these a lerped joint has arrived and is snapped onto its target.
constexpr float kPositionEpsilon = 0.0001f;
constexpr float kAngleEpsilon = 0.01f;
}  // namespace

void HandPoser::Start() {
    state_->editorAnimationTime = 0.0f;
    state_->doSingleAnimation = true;
}

// The pose check comes first so that a pose assigned since the last frame starts moving in this
// one. With ContinuousUpdate set, the pose is written every frame, whether or not an animation is
// armed.
void HandPoser::Update() {
    CheckForPoseChange();
    if (ContinuousUpdate) {
        DoPoseUpdate();
        return;
    }
    if (!state_->doSingleAnimation) return;
    DoPoseUpdate();
    // Tested after DoPoseUpdate because UpdateJoint refreshes lastAnimTime while a joint is still
    // travelling. If the last movement was at 3.0 s, the animation ends on the first frame at or
    // after 3.1 s.
    if (Time::GameTime() - state_->lastAnimTime >= kSettleSeconds) state_->doSingleAnimation = false;
}

void HandPoser::CheckForPoseChange() {
    if (!CurrentPose) return;  // clearing the pose is no change
    AnimationState& s = state_.value;
    // previousPose survives a cleared CurrentPose, so clearing and then assigning the same pose
    // again starts no new animation. OnPoseChanged is the way to force one.
    if (s.previousPose && HandPose::SamePose(s.previousPose.get(), CurrentPose.get())) return;
    s.editorAnimationTime = 0.0f;
    s.doSingleAnimation = true;
    s.previousPose = CurrentPose;
}

// Moves the joints one step and advances the cap timer. The timer also runs without a pose, so an
// armed animation ends after 2 s of accumulated frame time even if a joint never settles.
void HandPoser::DoPoseUpdate() {
    if (CurrentPose) UpdateHandPose(*CurrentPose, true);
    AnimationState& s = state_.value;
    if (!s.doSingleAnimation) return;
    s.editorAnimationTime += Time::DeltaTime();
    if (s.editorAnimationTime >= maxEditorAnimationTime) {
        s.editorAnimationTime = 0.0f;
        s.doSingleAnimation = false;
    }
}

// Stops a running animation where it is. previousPose is kept, so the next Update does not start
// again for the same pose.
void HandPoser::ResetAnimationState() {
    state_->editorAnimationTime = 0.0f;
    state_->doSingleAnimation = false;
}

void HandPoser::OnPoseChanged() {
    state_->editorAnimationTime = 0.0f;
    state_->doSingleAnimation = true;
}

float HandPoser::LerpAmount(bool doLerp) const {
    // The blend share grows with frame time: at speed 15 and 90 frames per second it is 15 / 90,
    // about 0.167. The 1.0 for no lerp is the exact value UpdateJoint tests for to write the
    // target at once.
    return doLerp ? Time::DeltaTime() * AnimationSpeed : 1.0f;
}

void HandPoser::UpdateHandPose(const HandPose& pose, bool lerp) {
    UpdateHandPose(pose.Joints, lerp);
}

void HandPoser::UpdateHandPose(const HandPoseDefinition& pose, bool lerp) {
    // The wrist has its own position switch, so a blend can move it while finger positions stay
    // untouched. A pose without a wrist joint passes null, which UpdateJoint ignores.
    UpdateJoint(pose.WristJoint ? &*pose.WristJoint : nullptr, WristJoint.Get(), lerp, UpdateWristPosition,
                UpdateJointRotations);
    UpdateJoints(pose.ThumbJoints, ThumbJoints, lerp);
    UpdateJoints(pose.IndexJoints, IndexJoints, lerp);
    UpdateJoints(pose.MiddleJoints, MiddleJoints, lerp);
    UpdateJoints(pose.RingJoints, RingJoints, lerp);
    UpdateJoints(pose.PinkyJoints, PinkyJoints, lerp);
    UpdateJoints(pose.OtherJoints, OtherJoints, lerp);
}

void HandPoser::UpdateJoint(const FingerJoint* joint, Transform* transform, bool doLerp, bool updatePosition,
                            bool updateRotation) {
    UpdateJoint(joint, transform, LerpAmount(doLerp), updatePosition, updateRotation);
}

void HandPoser::UpdateJoint(const FingerJoint* joint, Transform* transform, float amount, bool updatePosition,
                            bool /*updateRotation*/) {
    if (!joint || !transform) return;
    // Applied at once, the poser's own switches decide what is written.
    if (amount == 1.0f) {
        if (UpdateJointPositions) transform->SetLocalPositionIfChanged(joint->LocalPosition);
        if (UpdateJointRotations) transform->SetLocalRotationIfChanged(joint->LocalRotation);
        return;
    }
    // A long frame can push the amount above 1, for example 15 * 0.1 = 1.5; without the clamp the
    // joint would overshoot its target.
    const float t = Mathf::Clamp01(amount);
    bool moving = false;
    if (updatePosition) {
        const Vector3 current = transform->LocalPosition();
        // Each step covers a share of the remaining distance, so the joint slows as it nears. From
        // 0 to 1 with t = 0.25 it goes 0.25, 0.4375, 0.578 and so on, which is why the last bit is
        // closed by the snap below.
        const Vector3 next = current + (joint->LocalPosition - current) * t;
        transform->SetLocalPositionIfChanged(next);
        if (Vec3::Distance(next, joint->LocalPosition) > kPositionEpsilon) {
            moving = true;
            state_->lastAnimTime = Time::GameTime();
        }
    }
    if (UpdateJointRotations) {
        // No blend at all keeps the joint as it is.
        const Quaternion current = transform->LocalRotation();
        const Quaternion next = t == 0.0f ? current : Quat::Lerp(current, joint->LocalRotation, t);
        transform->SetLocalRotationIfChanged(next);
        if (Quat::Angle(next, joint->LocalRotation) > kAngleEpsilon) {
            state_->lastAnimTime = Time::GameTime();
            // A rotation still under way also holds back the position snap; both are snapped
            // together once both are within their epsilon.
            return;
        }
    }
    if (moving) return;
    if (updatePosition) transform->SetLocalPositionIfChanged(joint->LocalPosition);
    if (UpdateJointRotations) transform->SetLocalRotationIfChanged(joint->LocalRotation);
}

void HandPoser::UpdateJoints(const std::vector<FingerJoint>& joints, const TransformList& transforms,
                             bool doLerp) {
    UpdateJoints(joints, transforms, LerpAmount(doLerp));
}

void HandPoser::UpdateJoints(const std::vector<FingerJoint>& joints, const TransformList& transforms,
                             float amount) {
    // Joints pair up by index; names only settle it when the lists disagree in length.
    const bool sameLength = joints.size() == transforms.size();
    // Stops at the shorter list, so surplus joints or transforms are left alone.
    for (size_t i = 0; i < joints.size() && i < transforms.size(); ++i) {
        Transform* transform = transforms[i].Get();
        if (!transform) continue;
        // Names are compared at the same index only, with no search. With 4 saved joints and 3
        // transforms, each of the first three pairs is applied only if its names agree.
        if (!sameLength && joints[i].TransformName != transform->gameObject().name) continue;
        UpdateJoint(&joints[i], transform, amount, UpdateJointPositions, UpdateJointRotations);
    }
}

std::optional<FingerJoint> HandPoser::GetJointFromTransform(const Transform* joint) const {
    if (!joint) return std::nullopt;
    return FingerJoint{joint->gameObject().name, joint->LocalPosition(), joint->LocalRotation()};
}

// Unset transforms are left out, so the result can be shorter than the list it came from;
// UpdateJoints then compares names as well.
std::vector<FingerJoint> HandPoser::GetJointsFromTransforms(const TransformList& joints) const {
    std::vector<FingerJoint> out;
    out.reserve(joints.size());
    for (const auto& t : joints)
        if (auto joint = GetJointFromTransform(t.Get())) out.push_back(*joint);
    return out;
}

HandPoseDefinition HandPoser::GetHandPoseDefinition() const {
    HandPoseDefinition d;
    d.WristJoint = GetWristJoint();
    d.ThumbJoints = GetThumbJoints();
    d.IndexJoints = GetIndexJoints();
    d.MiddleJoints = GetMiddleJoints();
    d.RingJoints = GetRingJoints();
    d.PinkyJoints = GetPinkyJoints();
    d.OtherJoints = GetOtherJoints();
    return d;
}

// Gives 0 until both thumb and index lists are filled. Otherwise it counts list slots, set or not:
// five fingers of 3 joints, no others and a wrist make 16.
int HandPoser::GetTotalJointsCount() const {
    if (ThumbJoints.empty() || IndexJoints.empty()) return 0;
    const size_t lists = ThumbJoints.size() + IndexJoints.size() + MiddleJoints.size() + RingJoints.size() +
                         PinkyJoints.size() + OtherJoints.size();
    return static_cast<int>(lists) + (WristJoint ? 1 : 0);
}

Transform* HandPoser::GetTip(const TransformList& joints) {
    return joints.empty() ? nullptr : joints.back().Get();
}

Vector3 HandPoser::GetFingerTipPositionWithOffset(const TransformList& joints, float tipRadius) {
    Transform* tip = GetTip(joints);
    if (!tip) return Vector3(0.0f);
    // Without a usable joint before the tip there is no direction to pull along, so the plain tip
    // position is returned.
    if (joints.size() == 1 || !joints[joints.size() - 2]) return tip->Position();
    // World positions. With the tip at z = 0.10, the joint before it at z = 0.07 and a radius of
    // 0.01, the result lies at z = 0.09.
    const Vector3 back = joints[joints.size() - 2]->Position() - tip->Position();
    return tip->Position() + Vec3::Normalized(back) * tipRadius;
}

void HandPoser::SavePoseAsAsset() {
    if (!Application::IsEditor()) {
        Debug::Log("Hand poses can only be saved in the scene editor");
        return;
    }
    CreateUniquePose(PoseName);
}

std::shared_ptr<HandPose> HandPoser::CreateUniquePose(const std::string& poseName) {
    if (!Application::IsEditor()) return nullptr;
    // A taken name gets a space and a counter, so no earlier pose is overwritten.
    std::string name = poseName;
    // Counts up until a load finds nothing: with "Fist" and "Fist 1" taken, the new pose becomes
    // "Fist 2". The same name then goes into PoseName and the resource path, so the two agree.
    for (int n = 1; Resources::Load<HandPose>(ResourcePath + name); ++n)
        name = Format("{0} {1}", poseName, n);
    auto pose = std::make_shared<HandPose>();
    pose->PoseName = name;
    // Captures the joints as they stand now, which may be halfway through an animation.
    pose->Joints = GetHandPoseDefinition();
    Resources::Add<HandPose>(ResourcePath + name, pose);
    return pose;
}

std::shared_ptr<HandPose> HandPoser::GetHandPoseAsset(const std::string& poseName) const {
    if (!Application::IsEditor()) return nullptr;
    return HandPose::Load(ResourcePath + poseName);
}

void HandPoser::ResetEditorHandles() {}

}  // namespace Tarn
