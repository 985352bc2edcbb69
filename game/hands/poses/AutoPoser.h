#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/hands/poses/FingerTipCollider.h"
#include "game/hands/poses/HandPose.h"
#include "game/hands/poses/HandPoser.h"

namespace Tarn {

enum class GizmoDisplayType : int32_t { Wire = 0, Solid = 1, None = 2 };

// Finds a pose in which every finger closes from the open pose toward the closed one until its tip
// touches a collider, so the hand wraps around what it holds.
class AutoPoser : public engine::Behaviour {
public:
    static constexpr int kMaxPasses = 300;

    std::shared_ptr<HandPose> OpenHandPose;
    std::shared_ptr<HandPose> ClosedHandPose;
    std::shared_ptr<HandPose> IdleHandPose;
    float FingerTipRadius = 0.00875f;
    engine::Ref<FingerTipCollider> ThumbCollider;
    engine::Ref<FingerTipCollider> IndexFingerCollider;
    engine::Ref<FingerTipCollider> MiddleFingerCollider;
    engine::Ref<FingerTipCollider> RingFingerCollider;
    engine::Ref<FingerTipCollider> PinkyFingerCollider;
    bool UpdateContinuously = false;
    int CollisionLayerMask = engine::LayerMask::AllLayers;
    engine::Ref<HandPoser> InspectedPose;
    bool ShowGizmos = true;
    GizmoDisplayType GizmoType = GizmoDisplayType::Wire;
    engine::Color GizmoColor{1.0f, 1.0f, 1.0f, 1.0f};

    virtual void UpdateAutoPose(bool lerp);
    virtual void UpdateAutoPoseOnce();
    virtual bool LoopThroughJoints(const TransformList& fromJoints, const std::vector<FingerJoint>& toJoints,
                                   const engine::Vector3& tipPosition, float tipRadius);
    virtual bool IsValidCollision(const engine::Collider* collider) const;

    // The pose the fingers reach, or none without an inspected poser and both poses. The hand is left
    // as it was.
    std::optional<HandPoseDefinition> GetAutoPose();
    bool GetThumbHit(HandPoser& poser);
    bool GetIndexHit(HandPoser& poser);
    bool GetMiddleHit(HandPoser& poser);
    bool GetRingHit(HandPoser& poser);
    bool GetPinkyHit(HandPoser& poser);

    static HandPoseDefinition CopyHandDefinition(const HandPoseDefinition& definition) { return definition; }
    static std::vector<FingerJoint> GetJointsCopy(const std::vector<FingerJoint>& joints) { return joints; }
    static std::optional<FingerJoint> GetJointCopy(const FingerJoint* joint) {
        return joint ? std::optional<FingerJoint>(*joint) : std::nullopt;
    }

    const std::optional<HandPoseDefinition>& CollisionPose() const { return state_->collisionPose; }
    bool CollisionDetected() const;
    // Passes the last search ran.
    int PassCount() const { return state_->count; }

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    struct SearchState {
        std::optional<HandPoseDefinition> currentPose, tempPose, collisionPose;
        int count = 0;
        bool thumbHit = false, indexHit = false, middleHit = false, ringHit = false, pinkyHit = false;
    };

    bool FingerHit(const TransformList& joints, const std::vector<FingerJoint>& closed,
                   const FingerTipCollider* tip);
    engine::Routine AutoPoseBurst();

    engine::Fresh<SearchState> state_;
};

}  // namespace Tarn
