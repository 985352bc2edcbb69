#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/hands/poses/HandPose.h"
#include "game/hands/poses/HandPoser.h"

namespace Tarn {

// Every frame shows Pose1 at once and bends the thumb, the index and the other three fingers toward
// Pose2 by their blend values: open hand to fist, driven by grip, trigger and touch.
class HandPoseBlender : public engine::Behaviour {
public:
    bool UpdatePose = true;
    std::shared_ptr<HandPose> Pose1;
    std::shared_ptr<HandPose> Pose2;
    float ThumbValue = 0.0f;
    float IndexValue = 0.0f;
    float MiddleValue = 0.0f;
    float RingValue = 0.0f;
    float PinkyValue = 0.0f;
    float GripValue = 0.0f;

    virtual void ResetBlendRatios();
    virtual void SetIndexBlend(float min, float max);
    virtual void SetThumbBlend(float min, float max);
    virtual void UpdatePoseFromInputs();
    virtual void DoIdleBlendPose();

    void UpdateThumb(float amount);
    void UpdateIndex(float amount);
    // The amount comes from MiddleValue; the argument is there for symmetry with the other fingers.
    void UpdateMiddle(float amount);
    void UpdateRing(float amount);
    void UpdatePinky(float amount);
    void UpdateGrip(float amount);

    void Start() override;
    void Update() override;

private:
    struct BlendState {
        float lastGripValue = 0.0f;
        engine::Ref<HandPoser> handPoser;
        bool updatedPoseLastFrame = false;
        bool warnedNoPoser = false;
        bool warnedNoPose2 = false;
        float indexBlendMin = 0.0f;
        float indexBlendMax = 1.0f;
        float thumbBlendMin = 0.0f;
        float thumbBlendMax = 1.0f;
    };

    HandPoser* Poser();
    // The poser and Pose2 the fingers blend toward; warns once for each that is missing.
    bool CanBlend();
    void BlendFinger(const std::vector<FingerJoint>& target, const TransformList& joints, float amount);

    engine::Fresh<BlendState> state_;
};

}  // namespace Tarn
