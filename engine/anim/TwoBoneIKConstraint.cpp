/*
 * Turns a target, an optional hint and a set of weights into a two-bone goal, solves it, and
 * blends the solved pose with the current one by constraint weight times rig weight. Target
 * offsets are taken once by Bind and reused on each solve; Evaluate binds by itself if that has
 * not happened yet. Rotations go through the animation system when there is one, else straight to
 * the bones.
 */
#include "engine/anim/TwoBoneIKConstraint.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"

namespace engine {

TARN_REGISTER_COMPONENT(TwoBoneIKConstraint);

namespace {
// A NaN or infinite weight counts as 0, so even positive infinity switches the effect off.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void Write(Behaviour& owner, Transform& bone, const Quaternion& rotation) {
    if (AnimationSystem* system = AnimationSystem::Find())
        system->WriteRotation(owner, bone, rotation);
    else
        bone.SetRotation(rotation);
}
}  // namespace

bool TwoBoneIKConstraint::IsValid() const {
    return root && mid && tip && target;
}

void TwoBoneIKConstraint::Bind() {
    // Set before the validity check: binding with a reference unset still counts, with zero
    // offsets.
    offsets_->bound = true;
    offsets_->position = Vector3(0.0f);
    offsets_->rotation = Quat::Identity();
    if (!IsValid()) return;
    // Offsets are stored in the target's own rotation frame, so they swing with it when it turns
    // later.
    const Quaternion inverseTarget = Quat::Inverse(target->Rotation());
    if (maintainTargetPositionOffset)
        offsets_->position = inverseTarget * (tip->Position() - target->Position());
    if (maintainTargetRotationOffset) offsets_->rotation = inverseTarget * tip->Rotation();
}

void TwoBoneIKConstraint::Evaluate(float rigWeight, Behaviour& owner) {
    const float w = Clamp01(weight) * Clamp01(rigWeight);
    if (w <= 0.0f || !IsValid()) return;
    if (!offsets_->bound) Bind();
    const Quaternion targetRotation = target->Rotation();
    // The whole pose is read before any bone is written, so solve and blend work from the same
    // chain.
    const TwoBoneIKChain chain{root->Position(), mid->Position(), tip->Position(),
                               root->Rotation(), mid->Rotation(), tip->Rotation()};
    TwoBoneIKGoal goal;
    goal.target = target->Position() + targetRotation * offsets_->position;
    goal.targetRotation = targetRotation * offsets_->rotation;
    goal.positionWeight = targetPositionWeight;
    goal.rotationWeight = targetRotationWeight;
    if (Transform* h = hint.Get()) {
        goal.hasHint = true;
        goal.hint = h->Position();
        goal.hintWeight = hintWeight;
    }
    const TwoBoneIKResult blended = BlendTwoBoneIK(chain, SolveTwoBoneIK(chain, goal), w);
    Write(owner, *root, blended.rootRotation);
    Write(owner, *mid, blended.midRotation);
    // At rotation weight 0 the tip gets no write at all.
    if (Clamp01(targetRotationWeight) > 0.0f) Write(owner, *tip, blended.tipRotation);
}

}  // namespace engine
