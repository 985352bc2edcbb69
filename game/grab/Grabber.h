#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/input/InputAction.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbableEvents.h"
#include "game/input/InputTypes.h"

namespace engine {
class ConfigurableJoint;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class GrabbablesInTrigger;
class InputBridge;
class VelocityTracker;

// The component on each hand that decides every frame whether the hand takes hold of an object or
// lets go of it. It reads the hand's grip and trigger and the candidates of the GrabbablesInTrigger
// on its own object; everything that happens to the object itself is the Grabbable's.
class Grabber : public engine::Behaviour {
public:
    ControllerHand HandSide = ControllerHand::Left;
    HoldType DefaultHoldType = HoldType::HoldDown;
    GrabButtonKind DefaultGrabButton = GrabButtonKind::Grip;
    // A second analogue grab input, read for HoldDown grabbing only.
    engine::InputActionReference GrabAction;
    float GripAmount = 0.9f;
    float ReleaseGripAmount = 0.5f;
    float GrabCheckSeconds = 0.5f;
    engine::Ref<Grabbable> EquipGrabbableOnStart;
    engine::Ref<engine::Transform> HandsGraphics;
    engine::Ref<Grabbable> HeldGrabbable;
    bool ForceGrab = false;
    bool ForceRelease = false;
    float LastDropTime = 0.0f;
    engine::Vector3 PreviousPosition{0.0f};  // kept by climbing between frames
    engine::Ref<engine::Transform> DummyTransform;
    bool FreshGrip = true;
    GrabbableEvent onGrabEvent;
    GrabbableEvent onAfterGrabEvent;
    GrabbableEvent onReleaseEvent;
    engine::Ref<VelocityTracker> velocityTracker;

    bool HoldingItem() const { return static_cast<bool>(HeldGrabbable); }
    bool RemoteGrabbingItem() const { return static_cast<bool>(s_->remoteTarget); }
    Grabbable* RemoteGrabbingGrabbable() const { return s_->remoteTarget.Get(); }
    GrabbablesInTrigger* GrabsInTrigger() const;
    engine::Vector3 handsGraphicsGrabberOffset() const { return s_->handsGraphicsGrabberOffset; }
    engine::Vector3 handsGraphicsGrabberOffsetRotation() const {
        return s_->handsGraphicsGrabberOffsetRotation;
    }
    // The hand's own body, found at start; none when it has none.
    engine::Rigidbody* GrabberRigidbody() const;

    // Overridable operations, in slot order.
    virtual void HideHandGraphics();
    virtual bool ReleaseInputCheck();
    virtual engine::Vector3 GetGrabberAveragedAngularVelocity();
    virtual void DidDrop();
    virtual bool GetInputDownForGrabbable(Grabbable* grabObject);
    virtual void ResetHandGraphics();
    virtual void UpdateFreshGrip();
    virtual void GrabGrabbable(Grabbable* item);
    virtual engine::Vector3 GetGrabberAveragedVelocity();
    virtual bool InputCheckGrab();
    virtual float GetGrabInputValue(GrabButtonKind btn);
    virtual GrabButtonKind GetGrabButton(Grabbable* grab);
    virtual void TryRelease();
    virtual bool TryGrab();
    virtual bool GetGrabInputDown(GrabButtonKind btn);

    HoldType GetHoldType(Grabbable* grab);
    void ResetRemoteGrabbing();
    void UpdateClosestGrabbables();
    Grabbable* GetClosestAnyGrabbable();

    void Start() override;
    void Update() override;

private:
    // Run-time state: a copy starts with none of it.
    struct State {
        engine::Ref<InputBridge> input;
        float gripHeldTime = 0.0f;
        engine::Ref<Grabbable> remoteTarget;
        float remoteGrabElapsed = 0.0f;
        engine::Ref<Grabbable> previousClosestGrabbable, previousClosestRemoteGrabbable;
        engine::Ref<engine::Transform> initialHandsParent;
        engine::Vector3 initialHandsLocalPosition{0.0f};
        engine::Quaternion initialHandsLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Vector3 handsGraphicsGrabberOffset{0.0f};
        engine::Vector3 handsGraphicsGrabberOffsetRotation{0.0f};
        engine::Ref<GrabbablesInTrigger> grabsInTrigger;
        engine::Ref<engine::Rigidbody> rigid;
        engine::Ref<engine::ConfigurableJoint> joint;
    };

    // Tells the components of a candidate that it stopped or started being this hand's pick.
    void NotifyClosestChange(Grabbable* previous, Grabbable* current, bool remote);

    engine::Fresh<State> s_;
};

}  // namespace Tarn
