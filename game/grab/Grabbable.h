#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/hands/poses/HandPose.h"
#include "game/hands/poses/HandPoseId.h"
#include "game/hands/poses/HandPoseKind.h"
#include "game/input/InputTypes.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class GrabPoint;
class Grabber;
class GrabbableEvents;
class InputBridge;
class SnapZone;
class TarnPlayerController;

// Stored values count; the declaration order of the first is not theirs.
enum class GrabPhysicsMode : int32_t {
    None = 2,
    PhysicsJoint = 0,
    FixedJoint = 3,
    Velocity = 4,
    Kinematic = 1
};
enum class GrabMechanicKind : int32_t { Snap = 0, Precise = 1 };
enum class GrabButtonKind : int32_t { Grip = 0, Trigger = 1, Inherit = 2, GripOrTrigger = 3 };
enum class HoldType : int32_t { HoldDown = 0, Toggle = 1, Inherit = 2 };
enum class RemoteGrabMode : int32_t { Linear = 0, Velocity = 1, Flick = 2 };
enum class SecondGrabBehavior : int32_t { None = 0, SwapHands = 1, DualGrab = 2 };
enum class TwoHandedPositionMode : int32_t { Lerp = 0, None = 1 };
enum class TwoHandedRotationMode : int32_t { Lerp = 0, Slerp = 1, LookAtSecondary = 2, None = 3 };
enum class TwoHandedDropMode : int32_t { Drop = 0, Transfer = 1, None = 2 };
enum class TwoHandedLookAxis : int32_t { Horizontal = 0, Vertical = 1 };

// Something a hand can hold. One or two Grabbers hold it; the grabber decides when to grab and
// release and calls in here. While held the object follows its hands by its physics mode, relays the
// holding hand's input to its GrabbableEvents components, and is thrown with the hand's velocity
// when let go.
class Grabbable : public engine::Behaviour {
public:
    // Settings.
    GrabButtonKind GrabButton = GrabButtonKind::Inherit;
    HoldType Grabtype = HoldType::Inherit;
    GrabPhysicsMode GrabPhysics = GrabPhysicsMode::Velocity;
    GrabMechanicKind GrabMechanic = GrabMechanicKind::Precise;
    float GrabSpeed = 15.0f;
    bool RemoteGrabbable = false;
    RemoteGrabMode RemoteGrabMechanic = RemoteGrabMode::Linear;
    float RemoteGrabDistance = 2.0f;
    bool CanDropMidGrab = false;
    float ThrowForceMultiplier = 2.0f;
    // 0 or less: never dropped for distance.
    float BreakDistance = 0.0f;
    bool HideHandGraphics = false;
    bool ParentToHands = false;
    bool ParentHandModel = true;
    bool SnapHandModel = true;
    bool CanBeDropped = true;
    bool CanBeSnappedToSnapZone = true;
    bool ForceDisableKinematicOnDrop = false;
    bool InstantMovement = false;
    bool MakeChildCollidersGrabbable = false;
    HandPoseKind handPoseType = HandPoseKind::HandPose;
    std::shared_ptr<HandPose> SelectedHandPose;
    HandPoseId CustomHandPose = HandPoseId::Default;
    SecondGrabBehavior SecondaryGrabBehavior = SecondGrabBehavior::None;
    TwoHandedPositionMode TwoHandedPosition = TwoHandedPositionMode::Lerp;
    float TwoHandedPostionLerpAmount = 0.5f;
    TwoHandedRotationMode TwoHandedRotation = TwoHandedRotationMode::Slerp;
    float TwoHandedRotationLerpAmount = 0.5f;
    TwoHandedDropMode TwoHandedDropBehavior = TwoHandedDropMode::Drop;
    TwoHandedLookAxis TwoHandedLookVector = TwoHandedLookAxis::Horizontal;
    float SecondHandLookSpeed = 40.0f;
    engine::Ref<Grabbable> SecondaryGrabbable;
    engine::Ref<Grabbable> OtherGrabbableMustBeGrabbed;
    float CollisionSpring = 3000.0f;
    engine::ConfigurableJointMotion CollisionLinearMotionX = engine::ConfigurableJointMotion::Free;
    engine::ConfigurableJointMotion CollisionLinearMotionY = engine::ConfigurableJointMotion::Free;
    engine::ConfigurableJointMotion CollisionLinearMotionZ = engine::ConfigurableJointMotion::Free;
    engine::ConfigurableJointMotion CollisionAngularMotionX = engine::ConfigurableJointMotion::Free;
    engine::ConfigurableJointMotion CollisionAngularMotionY = engine::ConfigurableJointMotion::Free;
    engine::ConfigurableJointMotion CollisionAngularMotionZ = engine::ConfigurableJointMotion::Free;
    bool ApplyCorrectiveForce = true;
    float MoveVelocityForce = 3000.0f;
    float MoveAngularVelocityForce = 90.0f;
    bool AddControllerVelocityOnDrop = true;
    // Candidate grab points, each a child transform that may carry a GrabPoint.
    std::vector<engine::Ref<engine::Transform>> GrabPoints;

    // Public run-time state.
    bool BeingHeld = false;
    float LastGrabTime = 0.0f;
    float LastRemoteGrabTime = 0.0f;
    float LastDropTime = 0.0f;
    engine::Ref<GrabPoint> ActiveGrabPoint;
    // Colliders touching the held object in the latest physics step.
    std::vector<engine::Ref<engine::Collider>> collisions;
    engine::Ref<engine::Transform> SecondaryLookAtTransform;
    float lastFlickTime = 0.0f;

    // Read-only state.
    // The holders, primary first; empty before the first grab.
    const std::vector<engine::Ref<Grabber>>& HeldByGrabbers() const;
    bool RemoteGrabbing() const { return s_->remoteGrabbing; }
    Grabber* FlyingToGrabber() const;
    bool DidParentHands() const { return s_->didParentHands; }
    // Set when created: the object has its own rigid body and no joint.
    bool CanBeMoved() const { return s_->canBeMoved; }
    engine::Vector3 OriginalScale() const { return s_->originalScale; }
    bool RecentlyCollided() const;
    float lastCollisionSeconds() const { return s_->lastCollisionSeconds; }
    float lastNoCollisionSeconds() const { return s_->lastNoCollisionSeconds; }
    float requestSpringTime() const { return s_->requestSpringTime; }
    bool BeingHeldWithTwoHands() const;
    engine::Vector3 GrabPositionOffset() const;
    engine::Vector3 GrabRotationOffset() const;
    // The hand-side target of the object, made on first use as a child of it.
    engine::Transform* grabTransform();
    engine::Transform* grabTransformSecondary();

    // Overridable operations, in slot order.
    virtual void UnlockGrabbable();
    virtual TarnPlayerController* GetTarnPlayerController();
    virtual void SetupVelocityGrab(Grabber* grabber, GrabMechanicKind grabType);
    virtual bool IsValidCollision(engine::Collider* col);
    virtual engine::Quaternion GetGrabberQuaternion(Grabber* grabber, bool isSecondary);
    virtual void RequestLockGrabbable();
    virtual void ResetLockResets();
    virtual void SubscribeToMoveEvents();
    virtual void RebuildRigidbody();
    virtual void SetRigidAngularVelocity(const engine::Vector3& angularVelocity);
    virtual void GrabItem(Grabber* grabbedBy);
    void Update() override;
    virtual engine::Vector3 GetGrabberWithGrabPointOffset(Grabber* grabber, engine::Transform* grabPoint);
    virtual engine::Vector3 GetGrabberVector3(Grabber* grabber, bool isSecondary);
    virtual void RequestSpringTime(float seconds);
    virtual void UpdateRemoteGrab();
    virtual void AddValidGrabber(Grabber* grabber);
    virtual void UnsubscribeFromMoveEvents();
    virtual void UpdateVelocityPhysics();
    virtual void CheckRemoteGrabVelocity();
    virtual void CheckRemoteGrabLinear();
    virtual engine::Vector3 GetGrabPosition();
    virtual void SetupFixedJointGrab(Grabber* grabber, GrabMechanicKind grabType);
    virtual void DropItem(bool resetVelocity, bool resetParent);
    virtual void CheckRemoteGrabFlick();
    virtual Grabber* GetClosestGrabber();
    virtual void RequestUnlockGrabbable();
    virtual void UpdatePhysicsJoints();
    virtual void DestroyRigidbody();
    virtual void ResetGrabbing();
    virtual void LockGrabbableWithRotation();
    virtual Grabber* GetPrimaryGrabber();
    virtual engine::Quaternion GetGrabberWithOffsetWorldRotation(Grabber* grabber);
    virtual void SetupPhysicsJointGrab(Grabber* grabber, GrabMechanicKind grabType);
    virtual bool IsGrabbable();
    virtual void InitiateFlick();
    virtual void SetupInvertedGrabPoints();
    virtual void LockGrabbable();
    virtual void parentHandGraphics(Grabber* g);
    void FixedUpdate() override;
    // The grab point that suits the grabber's hand best, or none. The first choice for a left hand
    // prepares the mirrored left-hand points.
    virtual engine::Transform* GetClosestGrabPoint(Grabber* grabber);
    virtual void SetupGrabTransform(Grabber* g);
    virtual void RemoveValidGrabber(Grabber* grabber);
    virtual void SetupKinematicGrab(Grabber* grabber, GrabMechanicKind grabType);
    virtual void UpdateRigidbodyReference();
    virtual void SetRigidVelocity(const engine::Vector3& velocity);
    virtual bool IsValidCollision(const engine::Collision& collision);
    virtual void GrabRemoteItem(Grabber* grabbedBy);
    virtual void SetInitialRigidbodyProperties();
    virtual void LockGrabbable(bool lockPosition, bool lockRotation, bool overridePrevious);
    virtual void UpdateFixedJoints();
    virtual void UpdateKinematicPhysics();
    virtual void DropItem(Grabber* droppedBy);
    virtual void Release(const engine::Vector3& velocity, const engine::Vector3& angularVelocity);
    virtual void DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent);

    void UpdateOriginalParent();
    void UpdateOriginalParent(engine::Transform* newParent);
    void ResetParent();
    void ResetScale();
    ControllerHand GetControllerHand(const Grabber* g) const;
    engine::Transform* GetGrabPoint() const { return s_->primaryGrabPoint.Get(); }
    void SetSecondaryGrabbable(Grabbable* grabbable) { SecondaryGrabbable = grabbable; }
    // Puts the grabber's hand graphics on the grab point once the object has reached the hand.
    void TryParentHandModel(Grabber* grabber);
    // Hands one holder's input of this frame to the object's reacting components.
    void ForwardInputEvents(Grabber* grabber);
    // Where and how the object should be, from one hand or the blend of two.
    engine::Vector3 GetGrabbersAveragedPosition();
    engine::Quaternion GetGrabbersAveragedRotation();
    // The launch velocity that carries a free body from start to target in `time` under `gravity`.
    static engine::Vector3 GetVelocityToHitTargetByTime(const engine::Vector3& start,
                                                        const engine::Vector3& target,
                                                        const engine::Vector3& gravity, float time);

    // Whether the object carries a snap zone of its own (looked up once: candidate lists ask often).
    SnapZone* OwnSnapZone() const;
    void NoteSnapZone(SnapZone* zone);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    struct InitialBody {
        float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
        bool usedGravity = true, wasKinematic = false;
        engine::RigidbodyInterpolation interpolation = engine::RigidbodyInterpolation::None;
        engine::CollisionDetectionMode detection = engine::CollisionDetectionMode::Discrete;
    };
    // Run-time state: a copy starts with none of it.
    struct State {
        std::optional<std::vector<engine::Ref<Grabber>>> heldByGrabbers;
        std::optional<std::vector<engine::Ref<Grabber>>> validGrabbers;
        std::vector<engine::Ref<GrabbableEvents>> events;
        engine::Ref<engine::Rigidbody> rigid;
        engine::Ref<engine::Collider> ownCollider;
        engine::Ref<InputBridge> input;
        engine::Ref<SnapZone> ownSnapZone;
        InitialBody initial;
        HandPoseKind initialHandPoseType = HandPoseKind::HandPose;
        std::shared_ptr<HandPose> initialHandPose;
        HandPoseId initialCustomHandPose = HandPoseId::Default;
        engine::Ref<engine::Transform> primaryGrabPoint, secondaryGrabPoint;
        engine::Ref<engine::ConfigurableJoint> grabJoint;
        engine::Ref<engine::Transform> originalParent;
        engine::Ref<engine::Transform> grabTransform, grabTransformSecondary;
        float grabDistance = 0.0f;
        engine::Ref<TarnPlayerController> playerController;
        bool quitting = false;
        bool didParentHands = false;
        bool canBeMoved = false;
        engine::Vector3 originalScale{1.0f};
        bool remoteGrabbing = false;
        engine::Ref<Grabber> flyingToGrabber;
        float remoteGrabStartDistance = 0.0f;
        float requestSpringTime = 0.0f;
        float lastCollisionSeconds = 0.0f;
        float lastNoCollisionSeconds = 0.0f;
        bool didParentInvertedGrabPoints = false;
        // Held-object physics.
        float currentJointSpring = 99999.0f;
        engine::Vector3 lastPosition{0.0f};
        float lastMoveTime = 0.0f;
        bool movedRecently = false;
        // Flicks.
        bool flickInProgress = false;
        float flickAngularSpeed = 1.5f;
        float flickFlightTime = 0.5f;
        // Pose locks through the rig's jumps.
        engine::Ref<Grabber> lockGrabber;
        bool locked = false;
        bool lockPosition = false, lockRotation = false;
        engine::Vector3 lockedLocalPosition{0.0f};
        engine::Quaternion lockedRotationOffset{1.0f, 0.0f, 0.0f, 0.0f};
        engine::Ref<engine::Transform> parentBeforeLock;
        int lockRequests = 0;
        bool subscribedToMoveEvents = false;
        enum class MoveLock { None, Position, PositionAndRotation } moveLock = MoveLock::None;
    };

    struct SecondHand {
        Grabbable* by;  // the object that computes the target
        Grabber* hand;
        bool secondary;
    };
    std::optional<SecondHand> SecondHandTarget();
    std::vector<engine::Ref<Grabber>>& Holders();
    void AddHolder(Grabber* grabber);
    // Removes the grabber, then the last listed holder that no longer holds this object.
    void RemoveHolder(Grabber* grabber);
    void SetupFirstGrab(Grabber* grabber);
    void SetupSecondaryGrab(Grabber* grabber);
    void SetupGrabPhysics(Grabber* grabber);
    // Precise: where the object is now; Snap: at the given local position, unturned.
    void PlaceGrabTarget(engine::Transform& target, const engine::Vector3& snapLocalPosition);
    void ParentHandGraphicsAt(Grabber* grabber, engine::Transform* point);
    void RestoreBodyAfterDrop();
    void DropTwoHanded(Grabber* remaining);
    void ThrowFrom(Grabber* grabber);
    void ClearSecondaryLookAt();
    void UpdateSecondaryLookAt();
    void AttachGrabberJoint(Grabber* grabber);
    void SetJointDrives(float spring, float damper);
    void SetJointSlerpDrive(float spring, float damper);
    void SetJointMotions();
    void MoveByVelocity();
    void RotateByVelocity();
    // Steers the body's velocity towards `target`, by at most 1 m/s a step.
    void SteerVelocityTowards(const engine::Vector3& target);
    // Physics moves: the body's when there is one, else the transform's.
    void MoveTo(const engine::Vector3& position);
    void TurnTo(const engine::Quaternion& rotation);
    void PruneCollisions();
    void UpdateContactTimers();
    // Break distance and tether; true when the object was dropped.
    bool CheckHold(Grabber* grabber);
    engine::Vector3 RemoteHandTarget();
    void FinishRemoteGrab(const engine::Vector3& target, const engine::Quaternion& rotation);
    engine::Transform* MakeChildTransform(const std::string& name);

    engine::Fresh<State> s_;
};

// Marks a child collider's object as part of a parent grabbable, for the hands' grab triggers.
class GrabbableChild : public engine::Behaviour {
public:
    engine::Ref<Grabbable> ParentGrabbable;
};

}  // namespace Tarn
