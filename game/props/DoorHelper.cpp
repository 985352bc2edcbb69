/*
 * Derives everything from two local Y rotations, the door's and the handle's, read anew each
 * frame. Update turns the door's rotation into an opening angle for the sounds, then the handle's
 * into the bolt position and the blocking flag, and last decides whether the body is held. The
 * hold comes last because it needs both results. Without a rigid body the sounds and the bolt
 * still work.
 */
#include "game/props/DoorHelper.h"

#include "engine/physics/Rigidbody.h"
#include "game/props/DrawerSound.h"
#include "game/props/WarnOnce.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(DoorHelper);

namespace {
// The shut door stands at this local rotation about Y; the handle rests at the other.
constexpr float kShutDegrees = 180.0f;
constexpr float kHandleRestDegrees = 270.0f;
// How far the bolt slides in, and the handle turn over which the curve runs.
constexpr float kBoltTravel = 0.025f;
constexpr float kBoltTurn = 55.0f;
}  // namespace

void DoorHelper::Start() {
    Run& r = run_.value;
    r.rigid = GetComponent<Rigidbody>();
    if (!r.rigid)
        WarnOnce(warnedNoBody, "The door has no rigid body; it can be neither settled nor held", this);
    // The bolt's resting place is taken once, before Update moves it; later positions are measured
    // from here.
    if (Transform* bolt = DoorLockTransform.Get()) r.lockStartX = bolt->LocalPosition().x;
}

void DoorHelper::Play(const std::shared_ptr<AudioClip>& clip) {
    PlayPropSound(clip, transform().Position());
}

void DoorHelper::Update() {
    Run& r = run_.value;
    Rigidbody* body = r.rigid.Get();
    if (body) AngularVelocity = Vec3::Magnitude(body->angularVelocity());
    // Whole degrees away from shut: a rotation of 183.7 gives 3 and 179.5 gives 1. Only rotations
    // from 180 up to just under 181 give 0.
    angle = Mathf::Abs(Mathf::Floor(transform().LocalEulerAngles().y) - kShutDegrees);

    if (angle > 10.0f && !r.playedOpenSound) {
        Play(DoorOpenSound);
        r.playedOpenSound = true;
    }
    // The close sound arms past 30 degrees and plays under 2, so a door opened to 20 and shut
    // again makes no close sound. The gap between the thresholds keeps a swaying door from
    // repeating itself.
    if (angle > 30.0f) r.readyToPlayCloseSound = true;
    if (angle < 2.0f && r.playedOpenSound) r.playedOpenSound = false;
    if (body && angle < 1.0f && AngularVelocity <= AngularVelocitySnapDoor && !body->isKinematic)
        body->SetAngularVelocity(Vector3(0.0f));
    if (r.readyToPlayCloseSound && angle < 2.0f) {
        Play(DoorCloseSound);
        r.readyToPlayCloseSound = false;
    }

    if (Transform* handle = HandleFollower.Get())
        DegreesTurned = Mathf::Abs(handle->LocalEulerAngles().y - kHandleRestDegrees);
    if (Transform* bolt = DoorLockTransform.Get()) {
        // At a full turn the curve is infinite, which the clamp reads as fully in.
        const float s = r.lockStartX, d = Mathf::Clamp(DegreesTurned, 0.0f, kBoltTurn);
        // The bolt starts slowly and speeds up: a turn of 11 gives t = 1.25 and slides it 0.00625,
        // while 27.5 gives t = 2 and the full 0.025. Further turning is held there by the clamp.
        const float t = kBoltTurn / (kBoltTurn - d);
        lockPos = Mathf::Clamp(s - kBoltTravel * t + kBoltTravel, s - kBoltTravel, s);
        const Vector3 p = bolt->LocalPosition();
        bolt->SetLocalPosition(Vector3(lockPos, p.y, p.z));
    }
    if (RequireHandleTurnToOpen) r.handleBlocksOpening = DegreesTurned < DegreesTurnToOpen;

    if (!body) return;
    // The angle is a whole number, so this means exactly 0: a door already ajar is never frozen,
    // even when locked.
    if (angle < 0.02f && (r.handleBlocksOpening || DoorIsLocked)) {
        if (body->collisionDetectionMode == CollisionDetectionMode::Continuous ||
            body->collisionDetectionMode == CollisionDetectionMode::ContinuousDynamic)
            body->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
        body->isKinematic = true;
    } else {
        if (body->collisionDetectionMode == CollisionDetectionMode::ContinuousSpeculative)
            body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
        body->isKinematic = false;
    }
}

}  // namespace Tarn
