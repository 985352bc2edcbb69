#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class CapsuleCollider;
class CharacterController;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class SmoothLocomotion;
class PlayerTeleport;
class PlayerClimbing;

// Lengths the rig reports are kept to the millimetre (halves to the even one).
float RoundToMillimetre(float value);

// The player's body: keeps a character capsule, or a rigidbody with a capsule collider, standing under
// the tracked head, sized to the head's height and turned with its yaw; lifts the camera rig so the
// tracked floor meets the body's bottom; measures the ground; brings the player back after a fall out
// of the world; and carries the rig along on a seat.
class TarnPlayerController : public engine::Behaviour {
public:
    bool MoveCharacterWithCamera = true;
    bool RotateCharacterWithCamera = true;
    bool ResizeCharacterHeightWithCamera = true;
    engine::Ref<engine::Transform> TrackingSpace;
    engine::Ref<engine::Transform> CameraRig;
    engine::Ref<engine::Transform> CenterEyeAnchor;
    int GroundedLayers = 0;
    float DistanceFromGround = 0.0f;
    float DistanceFromGroundOffset = 0.0f;
    float MinimumCapsuleHeight = 0.4f;
    float MaximumCapsuleHeight = 3.0f;
    float LastTeleportTime = 0.0f;
    float CharacterControllerYOffset = -0.025f;
    float CameraHeight = 0.0f;
    bool ElevateCameraIfNoHMDPresent = true;
    float ElevateCameraHeight = 1.65f;
    float MinElevation = -6000.0f;
    float MaxElevation = 6000.0f;
    float LastPlayerMoveTime = 0.0f;
    engine::RaycastHit groundHit;
    float SphereColliderRadius = 0.08f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    virtual void UpdateCameraRigPosition();
    virtual void UpdateCharacterHeight();
    virtual void RotateTrackingSpaceToCamera();
    virtual void CheckCharacterCollisionMove();
    virtual bool IsGrounded();
    virtual void OnClimbingChange();
    virtual void UpdateCameraHeight();
    virtual void CheckRigidbodyCapsuleMove(const engine::Vector3& movementTarget);
    virtual void CheckPlayerElevationRespawn();
    virtual void UpdateDistanceFromGround();

    void MovePlayerWithSeat();
    void AttachPlayerToSeat(engine::Transform* seat);
    void DetachPlayerFromSeat(engine::Transform* exitPoint);

protected:
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<engine::Rigidbody> playerRigid;
    engine::Ref<engine::CapsuleCollider> playerCapsule;
    engine::Ref<SmoothLocomotion> smoothLocomotion;
    engine::Ref<PlayerClimbing> playerClimbing;
    bool isClimbing = false;
    bool wasClimbingLastFrame = false;
    engine::RaycastHit hit;

private:
    // The lower bound of the body height: a desktop player stands at least a metre tall.
    float MinimumHeightNow() const;
    float ClampHeight(float height) const;
    void ResizeCapsule(float height);
    void UpdateClimbingState();
    void ApplyClimbingCapsule();
    bool RespawnIfOutOfBounds(engine::Transform& body);

    engine::Ref<PlayerTeleport> teleport;
    engine::Vector3 initialPosition{0.0f};
    // A copy of a seated rig is not on anyone's seat.
    struct SeatState {
        bool isSeated = false;
        engine::Ref<engine::Transform> currentSeat;
        bool wasLocomotionEnabled = false;
        bool wasTeleportEnabled = false;
        engine::Ref<engine::Transform> parentBeforeSeat;
    };
    engine::Fresh<SeatState> seating;
};

}  // namespace Tarn
