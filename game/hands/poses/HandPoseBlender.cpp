/*
 * Rebuilds the hand each frame from Pose1 and then bends single fingers toward Pose2, so blends do
 * not add up from frame to frame. The input values are public fields set from outside; Update
 * reads them while UpdatePose is on. Thumb and index values are mapped through adjustable ranges,
 * while a changed grip value overrides the other three fingers together.
 */
#include "game/hands/poses/HandPoseBlender.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

namespace Tarn {

using namespace engine;

TARN_REGISTER_COMPONENT(HandPoseBlender);

void HandPoseBlender::Start() {
    state_->handPoser = GetComponent<HandPoser>();
}

void HandPoseBlender::Update() {
    if (UpdatePose) UpdatePoseFromInputs();
    // Stored after the update, so the blend step sees the state of the frame before.
    state_->updatedPoseLastFrame = UpdatePose;
}

void HandPoseBlender::ResetBlendRatios() {
    SetIndexBlend(0.0f, 1.0f);
    SetThumbBlend(0.0f, 1.0f);
}

void HandPoseBlender::SetIndexBlend(float min, float max) {
    state_->indexBlendMin = min;
    state_->indexBlendMax = max;
}

void HandPoseBlender::SetThumbBlend(float min, float max) {
    state_->thumbBlendMin = min;
    state_->thumbBlendMax = max;
}

void HandPoseBlender::UpdatePoseFromInputs() {
    DoIdleBlendPose();
}

HandPoser* HandPoseBlender::Poser() {
    // Looked up again while empty, so blending works before Start has run or when the poser is
    // added later.
    if (!state_->handPoser) state_->handPoser = GetComponent<HandPoser>();
    return state_->handPoser.Get();
}

bool HandPoseBlender::CanBlend() {
    BlendState& s = state_.value;
    if (!Poser()) {
        if (!s.warnedNoPoser)
            Debug::LogWarning(
                Format("Hand pose blender on {0} has no hand poser; nothing is blended", gameObject().name),
                this);
        s.warnedNoPoser = true;
        return false;
    }
    if (!Pose2) {
        if (!s.warnedNoPose2)
            Debug::LogWarning(Format("Hand pose blender on {0} has no second pose; fingers are not blended",
                                     gameObject().name),
                              this);
        s.warnedNoPose2 = true;
        return false;
    }
    return true;
}

void HandPoseBlender::DoIdleBlendPose() {
    if (!Pose1) return;
    HandPoser* poser = Poser();
    if (!poser) {
        // Called only for its warning, which appears once.
        CanBlend();
        return;
    }
    // With grip and index released, a running pose animation is dropped so that it cannot work
    // against the pose set next.
    if (state_->updatedPoseLastFrame && poser->IsAnimating() && GripValue == 0.0f && IndexValue == 0.0f)
        poser->ResetAnimationState();
    poser->UpdateHandPose(*Pose1, false);
    // Without Pose2 the hand still shows a plain Pose1.
    if (!CanBlend()) return;
    UpdateThumb(ThumbValue);
    UpdateIndex(IndexValue);
    // Grip drives the three fingers only in the frame it changes. Going from 0 to 0.6 writes 0.6
    // into their values; after that each can be set on its own until grip moves again.
    if (GripValue != state_->lastGripValue) {
        UpdateGrip(GripValue);
    } else {
        UpdateMiddle(MiddleValue);
        UpdateRing(RingValue);
        UpdatePinky(PinkyValue);
    }
}

void HandPoseBlender::BlendFinger(const std::vector<FingerJoint>& target, const TransformList& joints,
                                  float amount) {
    Poser()->UpdateJoints(target, joints, amount);
}

void HandPoseBlender::UpdateThumb(float amount) {
    // Maps the clamped input into the range: with min 0.2 and max 1, an input of 0.5 gives 0.2 +
    // 0.5 * 0.8 = 0.6.
    const float blend =
        state_->thumbBlendMin + Mathf::Clamp01(amount) * (state_->thumbBlendMax - state_->thumbBlendMin);
    if (CanBlend()) BlendFinger(Pose2->Joints.ThumbJoints, Poser()->ThumbJoints, blend);
}

void HandPoseBlender::UpdateIndex(float amount) {
    const float blend =
        state_->indexBlendMin + Mathf::Clamp01(amount) * (state_->indexBlendMax - state_->indexBlendMin);
    if (CanBlend()) BlendFinger(Pose2->Joints.IndexJoints, Poser()->IndexJoints, blend);
}

void HandPoseBlender::UpdateMiddle(float /*amount*/) {
    if (CanBlend()) BlendFinger(Pose2->Joints.MiddleJoints, Poser()->MiddleJoints, MiddleValue);
}

void HandPoseBlender::UpdateRing(float amount) {
    // Unlike thumb and index, the amount is passed on without a range or clamping here.
    if (CanBlend()) BlendFinger(Pose2->Joints.RingJoints, Poser()->RingJoints, amount);
}

void HandPoseBlender::UpdatePinky(float amount) {
    if (CanBlend()) BlendFinger(Pose2->Joints.PinkyJoints, Poser()->PinkyJoints, amount);
}

void HandPoseBlender::UpdateGrip(float amount) {
    // Has to be set before UpdateMiddle, which blends by MiddleValue and not by its argument.
    MiddleValue = RingValue = PinkyValue = amount;
    UpdateMiddle(amount);
    UpdateRing(amount);
    UpdatePinky(amount);
    // Marks this grip as applied, so the next frame goes back to the single finger values.
    state_->lastGripValue = amount;
}

}  // namespace Tarn
