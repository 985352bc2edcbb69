#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/core/World.h"

namespace engine {
class CharacterController;
}

namespace Tarn {

class VelocityTracker;

// The player's humanoid avatar: hides chosen bones, drives "ForwardVelocity" from its own movement,
// pulls the hands onto the controllers, points the head at the headset and sets the feet on the ground.
class CharacterIK : public engine::Behaviour, public engine::AnimatorIKReceiver {
public:
    engine::Ref<engine::Transform> FollowLeftController;
    engine::Ref<engine::Transform> FollowRightController;
    engine::Ref<engine::Transform> FollowLeftFoot;
    engine::Ref<engine::Transform> FollowRightFoot;
    engine::Ref<engine::Transform> FollowHead;
    engine::Ref<engine::Transform> PlayerTransform;
    bool RaycastFeetPosition = true;
    int GroundedLayers = 0;  // layer mask; nothing until the scene sets it
    float RaycastDistance = 0.5f;
    float footOffset = 0.1f;
    bool IKActive = true;
    bool IKFeetActive = true;
    bool HideHead = true;
    bool HideLeftArm = false;
    bool HideRightArm = false;
    bool HideLeftHand = false;
    bool HideRightHand = false;
    bool HideLegs = false;
    engine::Ref<engine::Transform> HipsJoint;
    engine::Ref<engine::CharacterController> FollowPlayer;
    bool ApplyVelocityToAnimator = true;
    engine::Vector3 hideBoneScale{0.0001f, 0.0001f, 0.0001f};

    virtual void AlignFootToGround(engine::AvatarIKGoal goal);
    virtual void UpdateAnimatorIK();

    void Start() override;
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    void HideBones();
    bool IsMoving() const;
    bool IsSeated() const;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> headBone, leftShoulderBone, rightShoulderBone, leftHandBone, rightHandBone;
    engine::Ref<VelocityTracker> velocityTracker;
    engine::Vector3 lastPosition{0.0f};
};

}  // namespace Tarn
