/*
 * Keeps the body under the head each frame in a fixed order: climbing state, body height, camera
 * rig height, climbing override, then the head is measured, and the body slides below it and takes
 * its yaw. The height used is therefore the one measured a frame earlier, and Start measures once
 * to seed the first. Physics steps measure the distance to the ground, which IsGrounded reads, and
 * return a body that left the allowed elevations. A seat switches locomotion, teleport and the
 * character capsule off, and pins the player at the end of both updates until detached.
 */
#include "game/rig/TarnPlayerController.h"

#include <limits>

#include "engine/core/Debug.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/input/InputBridge.h"
#include "game/rig/PlayerClimbing.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(TarnPlayerController);

namespace {

constexpr float kGroundRayLength = 20.0f;
constexpr float kGroundedDistance = 0.007f;
constexpr float kOwnObjectGroundGap = 0.0875f;
constexpr float kCapsuleTestRadius = 0.2f;

bool HeadsetWorn() {
    return InputBridge::Instance()->HMDActive;
}

Vector3 Horizontal(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z);
}

}  // namespace

float RoundToMillimetre(float value) {
    return Mathf::Round(value * 1000.0f) / 1000.0f;
}

void TarnPlayerController::Start() {
    characterController = GetComponentInChildren<CharacterController>();
    playerRigid = GetComponent<Rigidbody>();
    playerCapsule = GetComponent<CapsuleCollider>();
    smoothLocomotion = GetComponentInChildren<SmoothLocomotion>();
    teleport = GetComponentInChildren<PlayerTeleport>();
    playerClimbing = GetComponentInChildren<PlayerClimbing>();
    // Sized from a head at height 0 on its first frame, the body would shrink to its minimum only to
    // grow back on the next.
    UpdateCameraHeight();

    if (characterController)
        initialPosition = characterController->transform().Position();
    else if (playerRigid)
        initialPosition = playerRigid->position();
    else
        initialPosition = transform().Position();
}

void TarnPlayerController::Update() {
    // Comes first because ResizeCapsule reads isClimbing: a stale false would lift a player who
    // has just gripped.
    UpdateClimbingState();
    if (ResizeCharacterHeightWithCamera) UpdateCharacterHeight();
    UpdateCameraRigPosition();
    // Comes after the rig is placed, so the rig follows the standing height; a shorter climbing
    // capsule has a higher bottom and would raise the camera.
    ApplyClimbingCapsule();
    UpdateCameraHeight();
    CheckCharacterCollisionMove();
    if (RotateCharacterWithCamera) RotateTrackingSpaceToCamera();
    MovePlayerWithSeat();
}

void TarnPlayerController::FixedUpdate() {
    UpdateDistanceFromGround();
    CheckPlayerElevationRespawn();
    MovePlayerWithSeat();
}

void TarnPlayerController::UpdateClimbingState() {
    isClimbing = playerClimbing && playerClimbing->GrippingAtLeastOneClimbable();
    // The hook runs only on a change, while wasClimbingLastFrame still holds the old state.
    if (isClimbing != wasClimbingLastFrame) OnClimbingChange();
    wasClimbingLastFrame = isClimbing;
}

void TarnPlayerController::ApplyClimbingCapsule() {
    if (!playerClimbing) return;
    const float climbingHeight = playerClimbing->ClimbingCapsuleHeight;
    if (isClimbing) {
        if (characterController) characterController->height = climbingHeight;
        if (playerRigid && playerCapsule) playerCapsule->height = climbingHeight;
    }
    if (seating->isSeated && playerCapsule) playerCapsule->height = climbingHeight;
}

float TarnPlayerController::MinimumHeightNow() const {
    if (!HeadsetWorn() && MinimumCapsuleHeight < 1.0f) return 1.0f;
    return MinimumCapsuleHeight;
}

// The lower bound wins over the upper one when they cross.
float TarnPlayerController::ClampHeight(float height) const {
    // A head at height 0 gives a slightly negative height, which becomes 1 without a headset and
    // the default 0.4 with one.
    const float lower = MinimumHeightNow();
    if (height < lower) return lower;
    if (height > MaximumCapsuleHeight) return MaximumCapsuleHeight;
    return height;
}

void TarnPlayerController::UpdateCharacterHeight() {
    if (characterController) {
        ResizeCapsule(
            ClampHeight(CameraHeight + CharacterControllerYOffset - characterController->skinWidth));
        if (!playerClimbing) return;
        if (playerClimbing->GrippingAtLeastOneClimbable()) {
            if (!playerCapsule) return;
            playerCapsule->height = playerClimbing->ClimbingCapsuleHeight;
            playerCapsule->center = Vector3(0.0f, 2.0f * playerClimbing->ClimbingCapsuleCenter, 0.0f);
        } else {
            characterController->center = Vector3(0.0f, playerClimbing->ClimbingCapsuleCenter, 0.0f);
        }
        return;
    }
    if (playerRigid && playerCapsule) {
        const float height = ClampHeight(CameraHeight + CharacterControllerYOffset);
        // For a height of 1.6 the centre lies at 0.8 + 0.16 = 0.96, so the bottom stays at 0.16,
        // the top of the foot sphere, whatever the height.
        playerCapsule->height = height;
        // The capsule stands on the foot sphere.
        playerCapsule->center = Vector3(0.0f, height / 2.0f + 2.0f * SphereColliderRadius, 0.0f);
    }
}

// The capsule does not push itself out of what it overlaps, so it grows from its bottom: grown about
// its centre while standing it would sink into the floor and then fall through it. While climbing the
// climbing height replaces this one later in the same frame, so the capsule has not really grown and
// lifting it would raise the player every frame.
void TarnPlayerController::ResizeCapsule(float height) {
    CharacterController& capsule = *characterController;
    const float growth = height - capsule.height;
    capsule.height = height;
    // Growing from 1.5 to 1.7 lifts the body by 0.1, leaving its bottom in place. A shrinking
    // capsule is not moved, so it closes in from both ends.
    if (growth <= 0.0f || isClimbing) return;
    Transform& body = capsule.transform();
    body.SetPosition(body.Position() + body.Up() * (growth / 2.0f));
}

void TarnPlayerController::UpdateCameraRigPosition() {
    // The sum is the body's bottom in local space: a centre of -0.25 and a height of 1.5 give
    // -1.0, and the default offset makes it -1.025. Without a headset the default elevation of
    // 1.65 brings the rig to 0.625, standing in for the height a tracked head would have.
    float y = CharacterControllerYOffset;
    if (characterController)
        y += characterController->center.y - characterController->height / 2.0f;
    else if (playerRigid && playerCapsule)
        y += playerCapsule->center.y - playerCapsule->height / 2.0f;

    if (!HeadsetWorn() && ElevateCameraIfNoHMDPresent) y += ElevateCameraHeight;
    if (!CameraRig) return;
    const Vector3 local = CameraRig->LocalPosition();
    // Only y is written; x and z belong to the step that keeps the head in place.
    CameraRig->SetLocalPositionIfChanged(Vector3(local.x, y, local.z));
}

void TarnPlayerController::UpdateCameraHeight() {
    // The local height leaves out the lift of the rig, which would otherwise feed back into the
    // body height on each frame.
    if (CenterEyeAnchor) CameraHeight = CenterEyeAnchor->LocalPosition().y;
}

void TarnPlayerController::CheckCharacterCollisionMove() {
    if (!MoveCharacterWithCamera || !CameraRig || !CenterEyeAnchor) return;
    // Read before the move, since moving the body may carry the rig along.
    const Vector3 rigPosition = CameraRig->Position();
    const Vector3 head = CenterEyeAnchor->Position();
    const Vector3 self = transform().Position();
    // A head at (0.3, 1.7, 0) over a body at the origin moves it by (0.3, 0, 0). If a wall stops
    // the capsule, the rest of the offset remains and is tried again next frame.
    const Vector3 offset = Horizontal(head - self);
    if (Vec3::Magnitude(offset) == 0.0f) return;

    if (smoothLocomotion && smoothLocomotion->ControllerType == MovementControllerType::CharacterController) {
        smoothLocomotion->MoveCharacter(offset);
        CameraRig->SetPositionIfChanged(rigPosition);
        return;
    }
    if (smoothLocomotion && smoothLocomotion->ControllerType == MovementControllerType::Rigidbody)
        CheckRigidbodyCapsuleMove(Vector3(head.x, self.y, head.z));
    else if (characterController)
        characterController->Move(offset);
    // The head stays where it was in the world while the body slides under it.
    CameraRig->SetPositionIfChanged(rigPosition);
}

void TarnPlayerController::CheckRigidbodyCapsuleMove(const Vector3& movementTarget) {
    if (!playerCapsule) return;
    const float castLength = playerCapsule->height / 2.0f;
    // The body is set in place without a sweep along the path, so the target is probed first: a
    // sphere goes up from it by half the capsule's height. On a hit the body stays behind, and the
    // next frame tries again.
    const bool blocked = Physics::SphereCast(movementTarget, kCapsuleTestRadius, transform().Up(), hit,
                                             castLength, GroundedLayers, QueryTriggerInteraction::Ignore);
    if (!blocked) transform().SetPosition(movementTarget);
}

void TarnPlayerController::RotateTrackingSpaceToCamera() {
    if (!TrackingSpace || !CenterEyeAnchor) return;
    Transform* body = characterController ? &characterController->transform()
                      : playerRigid       ? &playerRigid->transform()
                                          : nullptr;
    if (!body) return;
    // Yaw alone is taken, so looking up or down does not tilt the body.
    const Quaternion facing = Quat::Euler(0.0f, CenterEyeAnchor->EulerAngles().y, 0.0f);
    // Turned already: writing it again would only make every collider under the body look moved.
    if (body->Rotation() == Quat::Normalize(facing)) return;
    const Vector3 spacePosition = TrackingSpace->Position();
    const Quaternion spaceRotation = TrackingSpace->Rotation();
    body->SetRotation(facing);
    // The tracked space must not turn with the body, or the head would turn twice.
    TrackingSpace->SetPositionAndRotation(spacePosition, spaceRotation);
}

bool TarnPlayerController::IsGrounded() {
    if (characterController && characterController->isGrounded()) return true;
    // Accepts a gap of up to 7 mm when the controller is absent or reports no contact.
    // DistanceFromGround starts at 0, so this holds until the first physics step has measured.
    return DistanceFromGround <= kGroundedDistance;
}

void TarnPlayerController::OnClimbingChange() {}

void TarnPlayerController::UpdateDistanceFromGround() {
    const bool fromCapsule = playerRigid && playerCapsule;
    Transform& from = fromCapsule ? playerCapsule->transform() : transform();
    const Vector3 origin = from.Position();
    if (!Physics::Raycast(origin, -from.Up(), groundHit, kGroundRayLength, GroundedLayers,
                          QueryTriggerInteraction::Ignore)) {
        // The largest float keeps this test of the ground false over a void; the old value could
        // hold the player grounded.
        DistanceFromGround = std::numeric_limits<float>::max();
        return;
    }
    float distance = Vec3::Distance(origin, groundHit.point);
    // The ray starts at the pivot, so the capsule's bottom is added in: a pivot 1.0 above the
    // floor, a centre of 0 and a height of 1.5 leave 1.0 - 0.75 = 0.25.
    if (fromCapsule)
        distance += playerCapsule->center.y - playerCapsule->height / 2.0f;
    else
        distance -= kOwnObjectGroundGap;

    // Rounded before the offset is taken off, so the difference may miss 0 by a float residue; the
    // next line snaps such a value to 0.
    distance = RoundToMillimetre(distance) - DistanceFromGroundOffset;
    if (distance > -0.001f && distance < 0.001f) distance = 0.0f;
    DistanceFromGround = distance;
}

bool TarnPlayerController::RespawnIfOutOfBounds(Transform& body) {
    const float y = body.Position().y;
    if (y >= MinElevation && y <= MaxElevation) return false;
    Debug::Log("Player out of bounds; Returning to initial position.", this);
    body.SetPosition(initialPosition);
    return true;
}

void TarnPlayerController::CheckPlayerElevationRespawn() {
    // Two zero limits switch the check off; taken literally they would respawn the player at any
    // height other than 0.
    if (MinElevation == 0.0f && MaxElevation == 0.0f) return;
    if (characterController) RespawnIfOutOfBounds(characterController->transform());
    if (playerRigid && RespawnIfOutOfBounds(playerRigid->transform())) {
        // A body put back with its fall speed would go straight through the floor.
        playerRigid->SetVelocity(Vector3(0.0f));
        playerRigid->SetAngularVelocity(Vector3(0.0f));
    }
}

void TarnPlayerController::MovePlayerWithSeat() {
    if (!seating->isSeated || !seating->currentSeat) return;
    if (playerRigid) {
        playerRigid->transform().SetPosition(seating->currentSeat->Position());
        // The seat carries the body: speed gathered while pinned to it would launch the player on leaving.
        playerRigid->SetVelocity(Vector3(0.0f));
        return;
    }
    transform().SetParent(seating->currentSeat, true);
    transform().SetLocalPosition(Vector3(0.0f));
}

void TarnPlayerController::AttachPlayerToSeat(Transform* seat) {
    // Refusing a second seat protects the saved states: taken again while seated, they would
    // record locomotion and teleport as disabled, and leaving would not bring them back.
    if (seating->isSeated) {
        Debug::Log("Already attached to another seat.", this);
        return;
    }
    if (!seat) return;
    seating->isSeated = true;
    seating->currentSeat = seat;
    if (smoothLocomotion) {
        seating->wasLocomotionEnabled = smoothLocomotion->enabled();
        smoothLocomotion->SetEnabled(false);
    }
    if (characterController) characterController->SetEnabled(false);

    seating->parentBeforeSeat = transform().Parent();
    transform().SetParent(seat, true);
    transform().SetLocalPosition(Vector3(0.0f));
    transform().SetLocalRotation(Quat::Identity());

    if (teleport) {
        seating->wasTeleportEnabled = teleport->enabled();
        teleport->BeforeTeleportFade();
        teleport->AfterTeleportFade();
        teleport->SetEnabled(false);
    }
}

void TarnPlayerController::DetachPlayerFromSeat(Transform* exitPoint) {
    if (!seating->isSeated) return;
    seating->isSeated = false;
    seating->currentSeat = nullptr;
    // Without an exit point the player gets up where the seat is.
    if (exitPoint) transform().SetPositionAndRotation(exitPoint->Position(), exitPoint->Rotation());
    transform().SetParent(seating->parentBeforeSeat, true);

    // Only what was enabled on sitting down comes back; the capsule is enabled regardless, after
    // the body has its exit pose.
    if (smoothLocomotion && seating->wasLocomotionEnabled) smoothLocomotion->SetEnabled(true);
    if (teleport && seating->wasTeleportEnabled) teleport->SetEnabled(true);
    if (characterController) characterController->SetEnabled(true);
}

}  // namespace Tarn
