#pragma once

#include <cstdint>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/hands/poses/HandPose.h"

namespace Tarn {

class AutoPoser;
class ControllerOffsetHelper;
class Grabbable;
class Grabber;
class GrabPoint;
class HandPoseBlender;
class HandPoser;
class InputBridge;

// How the empty hand is posed.
enum class IdleHandPoseType : int32_t { HandPoser = 0, Animator = 1, AutoPoser = 2, None = 3 };

// Shapes the visible hand model every frame, from the controller's grip, trigger and touches or from
// what the hand's grabber holds: through the model's animator or through the hand-pose module.
class HandController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> HandAnchor;
    bool ResetHandAnchorPosition = true;
    engine::Ref<engine::Animator> HandAnimator;
    engine::Ref<HandPoser> handPoser;
    engine::Ref<AutoPoser> autoPoser;
    IdleHandPoseType IdlePoseType = IdleHandPoseType::HandPoser;
    std::shared_ptr<HandPose> DefaultOpenPose;
    std::shared_ptr<HandPose> DefaultClosePose;
    bool UseIndexFingerTracking = true;
    float HandAnimationSpeed = 20.0f;
    engine::Ref<Grabber> grabber;
    std::shared_ptr<HandPose> HandPoseOverride;
    bool ReadControllerInputs = true;
    bool DoUpdateAnimationStates = true;
    bool DoUpdateHandPoser = true;

    // Published each frame or on grab changes.
    float GripAmount = 0.0f;
    float PointAmount = 0.0f;
    float ThumbAmount = 0.0f;
    int PoseId = 0;
    engine::Ref<engine::GameObject> PreviousHeldObject;
    bool UseBlending = false;

    virtual void DisablePoseBlender();
    virtual bool IsHandPoserGrabbable() const;
    virtual void UpdateFromInputs();
    virtual void UpdateHandPoser();
    virtual bool HoldingObject() const;
    virtual bool IsAnimatorGrabbable() const;
    virtual void SetHandAnimator();
    virtual void OnGrabDrop();
    virtual void UpdateHandPoserBlendState();
    virtual void DisableAutoPoser();
    virtual bool SetupPoseBlender();
    virtual void OnGrabberGrabbed(Grabbable* grabbable);
    virtual void UpdateHandPoserIdleState();
    virtual void OnGrabberReleased(Grabbable* grabbable);
    virtual void EnableAutoPoser(bool continuous);
    virtual void CheckForGrabChange();
    virtual std::shared_ptr<HandPose> GetDefaultOpenPose();
    virtual void UpdateCurrentHandPose();
    virtual void EnableHandAnimator();
    virtual void UpdateHeldObjectState();
    virtual std::shared_ptr<HandPose> GetDefaultClosedPose();
    virtual void DisableHandAnimator();
    virtual bool IsAutoPoserGrabbable() const;
    virtual void OnGrabChange(engine::GameObject* newlyHeld);
    virtual void UpdateAnimimationStates();
    virtual void UpdateIdleState();
    // A hook for controllers that track the index finger themselves; no behaviour of its own.
    virtual void UpdateIndexFingerBlending();
    virtual void EnableHandPoser();

    engine::Vector3 GetControllerOffsetPosition() const;
    engine::Vector3 GetControllerOffsetRotation() const;
    // The layer's weight becomes max × amount; the minimum does not enter.
    void SetBlendedLayerWeight(float min, float max, float amount, int layer);

    // The blender in use, once one is set up.
    HandPoseBlender* PoseBlender() const;

    void Start() override;
    void Update() override;

private:
    struct RunState {
        engine::Ref<HandPoseBlender> poseBlender;
        bool thumbIsNear = false;
        bool indexIsNear = false;
        float triggerValue = 0.0f;
        float gripValue = 0.0f;
        float smoothedGrip = 0.0f;
        float smoothedPoint = 0.0f;
        float smoothedThumb = 0.0f;
        engine::Ref<ControllerOffsetHelper> offsetHelper;
        engine::Ref<InputBridge> input;
    };

    Grabbable* Held() const;
    HandPoser* FindHandPoser();
    InputBridge& Input();
    void SubscribeToGrabber();
    void UseHeldPose(Grabbable& held);
    static void ApplyBlendRanges(HandPoseBlender& blender, const GrabPoint& point);

    engine::Fresh<RunState> rt_;
};

}  // namespace Tarn
