/*
 * Drives a humanoid avatar in two passes that share the bones and animator cached by Start. Update
 * rescales the hidden bones, turns the avatar's own movement into an animator value and then
 * remembers the position for the next frame. OnAnimatorIK writes the look-at and hand goals first,
 * then lets the ground raycasts decide the foot goals.
 */
#include "game/body/CharacterIK.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/grab/VelocityTracker.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(CharacterIK);

namespace {
constexpr float kMovingSpeed = 0.1f;  // m/s; at or below it the avatar stands
constexpr float kWalkValue = 0.4f;

// Compares squared lengths to avoid a root: 1e-10 means positions closer than 0.00001 count as
// equal.
bool SamePosition(const Vector3& a, const Vector3& b) {
    return Vec3::SqrMagnitude(a - b) < 1e-10f;
}

// Writes the scale in both cases, so clearing a hide flag at runtime brings the bone back at scale
// 1. A bone the rig lacks is skipped.
void SetScale(Transform* bone, bool hidden, const Vector3& hiddenScale) {
    if (bone) bone->SetLocalScale(hidden ? hiddenScale : Vector3(1.0f));
}
}  // namespace

void CharacterIK::Start() {
    animator = GetComponent<Animator>();
    if (animator) {
        headBone = animator->GetBoneTransform(HumanBodyBones::Head);
        leftHandBone = animator->GetBoneTransform(HumanBodyBones::LeftHand);
        rightHandBone = animator->GetBoneTransform(HumanBodyBones::RightHand);
        leftShoulderBone = animator->GetBoneTransform(HumanBodyBones::LeftShoulder);
        rightShoulderBone = animator->GetBoneTransform(HumanBodyBones::RightShoulder);
    }
    velocityTracker = GetComponent<VelocityTracker>();
    // A tracker already on the object is used with its own tracking type; only one added here is
    // switched to per-frame.
    if (!velocityTracker && ApplyVelocityToAnimator) {
        velocityTracker = gameObject().AddComponent<VelocityTracker>();
        // The avatar's own change of position, not a controller's.
        velocityTracker->trackingType = VelocityTrackingType::PerFrame;
    }
    // An explicitly assigned PlayerTransform wins over the one taken from FollowPlayer.
    if (FollowPlayer && !PlayerTransform) PlayerTransform = &FollowPlayer->transform();
}

void CharacterIK::Update() {
    HideBones();
    if (ApplyVelocityToAnimator && animator)
        animator->SetFloat("ForwardVelocity", IsMoving() ? kWalkValue : 0.0f);
    // Must come after IsMoving, which compares against the previous frame's position; stored
    // earlier, the avatar would read as standing.
    lastPosition = transform().Position();
}

void CharacterIK::HideBones() {
    const Vector3 zero(0.0f);
    SetScale(headBone.Get(), HideHead, zero);
    // The shoulders shrink to the adjustable hideBoneScale, while the head, hands and hips go to
    // exactly zero.
    SetScale(leftShoulderBone.Get(), HideLeftArm, hideBoneScale);
    SetScale(rightShoulderBone.Get(), HideRightArm, hideBoneScale);
    SetScale(leftHandBone.Get(), HideLeftHand, zero);
    SetScale(rightHandBone.Get(), HideRightHand, zero);
    SetScale(HipsJoint.Get(), HideLegs, zero);
}

bool CharacterIK::IsMoving() const {
    // The averaged velocity can lag behind a stop, so an unchanged position ends the walk at once.
    if (SamePosition(transform().Position(), lastPosition)) return false;
    // Not a number before the tracker's first sample: that reads as standing too.
    const float speed = velocityTracker ? Vec3::Magnitude(velocityTracker->GetAveragedVelocity()) : 0.0f;
    // Keep the negated form: a NaN speed fails every comparison, so `speed <= kMovingSpeed` would
    // let it through as walking.
    if (!(speed > kMovingSpeed)) return false;
    return !IsSeated();
}

// Seated means the player is parented to something and rests at that parent's origin. Without a
// parent or a player transform the answer is false.
bool CharacterIK::IsSeated() const {
    const Transform* player = PlayerTransform.Get();
    return player && player->Parent() && SamePosition(player->LocalPosition(), Vector3(0.0f));
}

void CharacterIK::OnAnimatorIK(int /*layerIndex*/) {
    UpdateAnimatorIK();
    // Runs after UpdateAnimatorIK because that call zeroes the weights of feet with a follow
    // transform; a ground hit here raises them to 1 again. It does not depend on IKActive.
    if (RaycastFeetPosition) {
        AlignFootToGround(AvatarIKGoal::LeftFoot);
        AlignFootToGround(AvatarIKGoal::RightFoot);
    }
}

void CharacterIK::UpdateAnimatorIK() {
    Animator* a = animator.Get();
    if (!a) return;
    if (!IKActive) {
        for (const AvatarIKGoal hand : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
            a->SetIKPositionWeight(hand, 0.0f);
            a->SetIKRotationWeight(hand, 0.0f);
        }
        a->SetLookAtWeight(0.0f);
        return;
    }
    // A missing head or hand target leaves its goal untouched, so each target can be assigned
    // independently.
    if (FollowHead) {
        a->SetLookAtWeight(1.0f);
        a->SetLookAtPosition(FollowHead->Position());
    }
    const struct {
        AvatarIKGoal goal;
        Transform* follow;
    } hands[] = {{AvatarIKGoal::LeftHand, FollowLeftController.Get()},
                 {AvatarIKGoal::RightHand, FollowRightController.Get()}};
    for (const auto& h : hands) {
        if (!h.follow) continue;
        a->SetIKPositionWeight(h.goal, 1.0f);
        a->SetIKRotationWeight(h.goal, 1.0f);
        a->SetIKPosition(h.goal, h.follow->Position());
        a->SetIKRotation(h.goal, h.follow->Rotation());
    }
    // Feet with a follow transform are released in every pass, whichever way IKFeetActive points.
    const struct {
        AvatarIKGoal goal;
        bool follows;
    } feet[] = {{AvatarIKGoal::LeftFoot, static_cast<bool>(FollowLeftFoot)},
                {AvatarIKGoal::RightFoot, static_cast<bool>(FollowRightFoot)}};
    for (const auto& f : feet) {
        if (!f.follows) continue;
        a->SetIKPositionWeight(f.goal, 0.0f);
        a->SetIKRotationWeight(f.goal, 0.0f);
    }
}

void CharacterIK::AlignFootToGround(AvatarIKGoal goal) {
    Animator* a = animator.Get();
    if (!a) return;
    const Vector3 p = a->GetIKPosition(goal);
    const Quaternion r = a->GetIKRotation(goal);
    const Vector3 up(0.0f, 1.0f, 0.0f);
    RaycastHit hit;
    // The ray starts above the foot so that a foot already sunk into the floor still finds it.
    // With RaycastDistance 0.5 and a foot at height 0.2, it runs from 0.7 down to -0.3.
    if (!Physics::Raycast(p + up * RaycastDistance, -up, hit, 2.0f * RaycastDistance, GroundedLayers,
                          QueryTriggerInteraction::Ignore)) {
        // With no ground in reach, zero weights hand the foot back to the animation.
        a->SetIKPositionWeight(goal, 0.0f);
        a->SetIKRotationWeight(goal, 0.0f);
        return;
    }
    a->SetIKPositionWeight(goal, 1.0f);
    a->SetIKRotationWeight(goal, 1.0f);
    // The offset follows the surface normal, not world up: on flat ground at height 0 an offset of
    // 0.1 puts the goal at 0.1.
    a->SetIKPosition(goal, hit.point + hit.normal * footOffset);
    // The tilt is applied on the left, in world axes, so the foot leans with the slope and keeps
    // its animated heading. Flat ground adds no rotation.
    a->SetIKRotation(goal, Quat::FromToRotation(up, hit.normal) * r);
}

}  // namespace Tarn
