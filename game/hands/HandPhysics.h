#pragma once

#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class LineRenderer;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class Grabbable;
class Grabber;
class RemoteGrabber;

// Makes a hand a physical body: instead of riding on the tracked controller it chases a target,
// AttachTo, that takes its old place under the controller, so tables stop it and it pushes loose
// objects, while it still grabs. It keeps its colliders out of the way of what it holds or pulls in,
// and stays with the rig through its jumps.
class HandPhysics : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> AttachTo;
    float HandVelocity = 1500.0f;
    bool DisableHandCollidersOnGrab = true;
    // 0 or less: never snaps back.
    float SnapBackDistance = 1.0f;
    engine::Ref<Grabber> ThisGrabber;
    engine::Ref<Grabber> DisableGrabber;
    engine::Ref<RemoteGrabber> ThisRemoteGrabber;
    engine::Ref<RemoteGrabber> DisableRemoteGrabber;
    std::shared_ptr<engine::PhysicMaterial> ColliderMaterial;
    engine::Ref<engine::Transform> HandModel;
    engine::Ref<engine::Transform> HandModelOffset;

    bool HoldingObject() const;

    // Overridable operations, in slot order.
    virtual void UnlockLocalPosition();
    virtual void LockOffset();
    virtual void UnlockOffset();
    virtual void OnReleasedObject(Grabbable* grabbable);
    virtual void LockLocalPosition();
    virtual void OnGrabbedObject(Grabbable* grabbable);

    void IgnoreGrabbableCollisions(Grabbable* grab, bool ignorePhysics);
    void DisableHandColliders();
    void EnableHandColliders();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct State {
        engine::Ref<engine::Rigidbody> rigid;
        engine::Ref<engine::ConfigurableJoint> joint;
        engine::Ref<engine::LineRenderer> line;
        std::vector<engine::Ref<engine::Collider>> handColliders;
        engine::Ref<Grabbable> heldGrabbable;
        engine::Ref<Grabbable> remoteIgnoredGrabbable;
        bool wasHoldingObject = false;
        engine::Vector3 handModelLocalPosition{0.0f};
        engine::Vector3 handModelLocalEuler{0.0f};
        engine::Ref<engine::Transform> rememberedParent;
        engine::Vector3 lockedOffset{0.0f};
        bool started = false;
    };

    void UpdateHandModelOffset();
    void UpdateDistanceLine();
    void UpdateRemoteGrabCollisions();
    void CheckSnapBack();
    void CacheHandColliders();
    engine::Routine RestoreCollisionsAfterDelay();
    void SubscribeToRig(bool subscribe);
    void ChaseTarget(engine::Rigidbody& body);

    engine::Fresh<State> s_;
};

}  // namespace Tarn
