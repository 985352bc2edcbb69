#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/hands/poses/HandPose.h"

namespace Tarn {

using TransformList = std::vector<engine::Ref<engine::Transform>>;

// Shapes a hand model by writing the local positions and rotations of its joints: shows CurrentPose
// over a short animation and turns the joints back into a pose definition.
class HandPoser : public engine::Behaviour {
public:
    std::shared_ptr<HandPose> CurrentPose;
    float AnimationSpeed = 15.0f;
    bool UpdateJointRotations = true;
    bool UpdateJointPositions = false;
    bool UpdateWristPosition = true;
    engine::Ref<engine::Transform> WristJoint;
    TransformList ThumbJoints;
    TransformList IndexJoints;
    TransformList MiddleJoints;
    TransformList RingJoints;
    TransformList PinkyJoints;
    TransformList OtherJoints;
    bool ContinuousUpdate = false;
    bool ShowGizmos = true;
    std::string ResourcePath = "HandPoses/";
    std::string PoseName = "Default";

    virtual void DoPoseUpdate();
    virtual std::vector<FingerJoint> GetJointsFromTransforms(const TransformList& joints) const;
    virtual std::optional<FingerJoint> GetJointFromTransform(const engine::Transform* joint) const;
    virtual void UpdateHandPose(const HandPose& pose, bool lerp);
    virtual void UpdateHandPose(const HandPoseDefinition& pose, bool lerp);
    virtual void UpdateJoint(const FingerJoint* joint, engine::Transform* transform, bool doLerp,
                             bool updatePosition, bool updateRotation);
    virtual void UpdateJoint(const FingerJoint* joint, engine::Transform* transform, float amount,
                             bool updatePosition, bool updateRotation);
    virtual void UpdateJoints(const std::vector<FingerJoint>& joints, const TransformList& transforms,
                              bool doLerp);
    virtual void UpdateJoints(const std::vector<FingerJoint>& joints, const TransformList& transforms,
                              float amount);
    virtual HandPoseDefinition GetHandPoseDefinition() const;
    virtual void SavePoseAsAsset();
    virtual std::shared_ptr<HandPose> CreateUniquePose(const std::string& poseName);
    virtual std::shared_ptr<HandPose> GetHandPoseAsset(const std::string& poseName) const;
    virtual void ResetEditorHandles();

    void ResetAnimationState();
    // Starts a pose animation toward CurrentPose, even when the pose has not changed.
    void OnPoseChanged();
    bool IsAnimating() const { return state_->doSingleAnimation; }

    HandPoseDefinition HandPoseJoints() const { return GetHandPoseDefinition(); }
    std::optional<FingerJoint> GetWristJoint() const { return GetJointFromTransform(WristJoint.Get()); }
    std::vector<FingerJoint> GetThumbJoints() const { return GetJointsFromTransforms(ThumbJoints); }
    std::vector<FingerJoint> GetIndexJoints() const { return GetJointsFromTransforms(IndexJoints); }
    std::vector<FingerJoint> GetMiddleJoints() const { return GetJointsFromTransforms(MiddleJoints); }
    std::vector<FingerJoint> GetRingJoints() const { return GetJointsFromTransforms(RingJoints); }
    std::vector<FingerJoint> GetPinkyJoints() const { return GetJointsFromTransforms(PinkyJoints); }
    std::vector<FingerJoint> GetOtherJoints() const { return GetJointsFromTransforms(OtherJoints); }
    int GetTotalJointsCount() const;

    // The last joint of a finger; none for an empty list.
    static engine::Transform* GetTip(const TransformList& joints);
    engine::Transform* GetThumbTip() const { return GetTip(ThumbJoints); }
    engine::Transform* GetIndexTip() const { return GetTip(IndexJoints); }
    engine::Transform* GetMiddleTip() const { return GetTip(MiddleJoints); }
    engine::Transform* GetRingTip() const { return GetTip(RingJoints); }
    engine::Transform* GetPinkyTip() const { return GetTip(PinkyJoints); }
    // Where the tip sphere of a finger sits: the last joint pulled tipRadius back toward the one before.
    static engine::Vector3 GetFingerTipPositionWithOffset(const TransformList& joints, float tipRadius);

    void Start() override;
    void Update() override;

private:
    struct AnimationState {
        std::shared_ptr<HandPose> previousPose;
        bool doSingleAnimation = false;
        float lastAnimTime = 0.0f;  // game time a joint last moved noticeably
        float editorAnimationTime = 0.0f;
    };
    static constexpr float maxEditorAnimationTime = 2.0f;
    // A pose animation ends once no joint has moved for this long.
    static constexpr float kSettleSeconds = 0.1f;

    void CheckForPoseChange();
    float LerpAmount(bool doLerp) const;

    engine::Fresh<AnimationState> state_;
};

}  // namespace Tarn
