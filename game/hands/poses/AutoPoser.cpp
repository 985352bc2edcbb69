/*
 * Searches for a grip by really moving the hand's joints: it applies the open pose, closes the
 * fingers in small steps while testing for contact, reads the result and puts the old pose back,
 * all within one call. Update repeats the search while UpdateContinuously is set and passes the
 * result to the inspected poser. The hit flags of the last search stay in the shared state, and
 * the next Update uses them to choose between the idle pose and the found one.
 */
#include "game/hands/poses/AutoPoser.h"

#include "engine/physics/Physics.h"

namespace Tarn {

using namespace engine;

TARN_REGISTER_COMPONENT(AutoPoser);

namespace {
// Per pass a joint moves at most this far toward the closed pose (units of its parent's space) …
constexpr float kPositionStep = 1.0f;
// … and turns at most this many degrees.
constexpr float kDegreesStep = 1.0f;
constexpr float kBurstSeconds = 0.2f;
}  // namespace

// If either pose is already set, neither is loaded, so a chosen pose is not overwritten.
void AutoPoser::OnEnable() {
    // Editing aid: a new auto poser starts from the stock poses.
    if (!Application::IsEditor() || OpenHandPose || ClosedHandPose) return;
    OpenHandPose = HandPose::Load("Default");
    ClosedHandPose = HandPose::Load("Fist");
}

void AutoPoser::Start() {
    if (!InspectedPose) InspectedPose = GetComponent<HandPoser>();
}

void AutoPoser::Update() {
    if (!UpdateContinuously) return;
    // These flags come from the previous search, so the choice made here lags one update behind
    // the contact.
    if (CollisionDetected()) {
        UpdateAutoPose(true);
    } else if (IdleHandPose && InspectedPose) {
        // The idle pose shows until a finger touches something.
        state_->collisionPose = GetAutoPose();
        // The search above still has to run: it refreshes the hit flags, without which the idle
        // pose would never give way.
        InspectedPose->UpdateHandPose(*IdleHandPose, true);
    } else {
        UpdateAutoPose(true);
    }
}

bool AutoPoser::CollisionDetected() const {
    const SearchState& s = state_.value;
    return s.thumbHit || s.indexHit || s.middleHit || s.ringHit || s.pinkyHit;
}

void AutoPoser::UpdateAutoPose(bool lerp) {
    state_->collisionPose = GetAutoPose();
    // Without a found pose the hand keeps the one it has.
    if (state_->collisionPose && InspectedPose) InspectedPose->UpdateHandPose(*state_->collisionPose, lerp);
}

void AutoPoser::UpdateAutoPoseOnce() {
    StartCoroutine(AutoPoseBurst());
}

Routine AutoPoser::AutoPoseBurst() {
    // Update does the actual work during the burst, which gives a smoothed pose time to settle.
    // The flag ends up false whatever it was before.
    UpdateContinuously = true;
    co_await WaitForSeconds(kBurstSeconds);
    UpdateContinuously = false;
}

std::optional<HandPoseDefinition> AutoPoser::GetAutoPose() {
    HandPoser* poser = InspectedPose.Get();
    if (!poser || !OpenHandPose || !ClosedHandPose) return std::nullopt;
    SearchState& s = state_.value;
    // Saved before the open pose overwrites the joints; the end of the search restores it.
    s.currentPose = poser->GetHandPoseDefinition();
    poser->UpdateHandPose(*OpenHandPose, false);

    s.count = 0;
    s.thumbHit = s.indexHit = s.middleHit = s.ringHit = s.pinkyHit = false;
    // At one degree per pass, 300 passes exceed the 180 degrees two rotations can lie apart, so a
    // finger that meets nothing gets its rotation fully closed.
    while (s.count < kMaxPasses) {
        // A finger that has hit is no longer moved, while the others go on closing.
        if (!s.thumbHit) s.thumbHit = GetThumbHit(*poser);
        if (!s.indexHit) s.indexHit = GetIndexHit(*poser);
        if (!s.middleHit) s.middleHit = GetMiddleHit(*poser);
        if (!s.ringHit) s.ringHit = GetRingHit(*poser);
        if (!s.pinkyHit) s.pinkyHit = GetPinkyHit(*poser);
        ++s.count;
        if (s.thumbHit && s.indexHit && s.middleHit && s.ringHit && s.pinkyHit) break;
    }

    // Must be read before the next line puts the hand back.
    s.tempPose = poser->GetHandPoseDefinition();
    poser->UpdateHandPose(*s.currentPose, false);
    return s.tempPose;
}

bool AutoPoser::FingerHit(const TransformList& joints, const std::vector<FingerJoint>& closed,
                          const FingerTipCollider* tip) {
    // The sphere is placed before this pass moves the finger.
    const Vector3 position = tip ? tip->transform().Position()
                                 : HandPoser::GetFingerTipPositionWithOffset(joints, FingerTipRadius);
    const float radius = tip ? tip->Radius : FingerTipRadius;
    return LoopThroughJoints(joints, closed, position, radius);
}

// This and the four methods below read ClosedHandPose unchecked, so it must be set; GetAutoPose
// makes sure of that.
bool AutoPoser::GetThumbHit(HandPoser& poser) {
    return FingerHit(poser.ThumbJoints, ClosedHandPose->Joints.ThumbJoints, ThumbCollider.Get());
}

bool AutoPoser::GetIndexHit(HandPoser& poser) {
    return FingerHit(poser.IndexJoints, ClosedHandPose->Joints.IndexJoints, IndexFingerCollider.Get());
}

bool AutoPoser::GetMiddleHit(HandPoser& poser) {
    return FingerHit(poser.MiddleJoints, ClosedHandPose->Joints.MiddleJoints, MiddleFingerCollider.Get());
}

bool AutoPoser::GetRingHit(HandPoser& poser) {
    return FingerHit(poser.RingJoints, ClosedHandPose->Joints.RingJoints, RingFingerCollider.Get());
}

bool AutoPoser::GetPinkyHit(HandPoser& poser) {
    return FingerHit(poser.PinkyJoints, ClosedHandPose->Joints.PinkyJoints, PinkyFingerCollider.Get());
}

bool AutoPoser::LoopThroughJoints(const TransformList& fromJoints, const std::vector<FingerJoint>& toJoints,
                                  const Vector3& tipPosition, float tipRadius) {
    if (fromJoints.empty() || toJoints.empty()) return false;
    for (size_t i = 0; i < fromJoints.size(); ++i) {
        // A closed pose with fewer joints ends the walk before the contact test. With 4 joints and
        // 3 stored ones, three joints move and the finger never reports a hit.
        if (i >= toJoints.size()) return false;
        if (Transform* joint = fromJoints[i].Get()) {
            joint->SetLocalPosition(
                Vec3::MoveTowards(joint->LocalPosition(), toJoints[i].LocalPosition, kPositionStep));
            joint->SetLocalRotation(
                Quat::RotateTowards(joint->LocalRotation(), toJoints[i].LocalRotation, kDegreesStep));
        }
        // The contact test runs once per pass, after the last joint has moved.
        if (i + 1 < fromJoints.size()) continue;
        for (Collider* hit : Physics::OverlapSphere(tipPosition, tipRadius, CollisionLayerMask,
                                                    QueryTriggerInteraction::Ignore))
            if (IsValidCollision(hit)) return true;
    }
    return false;
}

bool AutoPoser::IsValidCollision(const Collider* collider) const {
    if (!collider || collider->isTrigger) return false;
    // The hand's own colliders never stop a finger.
    return collider->GetComponentInParent<AutoPoser>() != this;
}

}  // namespace Tarn
