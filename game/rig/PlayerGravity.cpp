/*
 * Applies gravity by one of two routes: LateUpdate moves a character capsule by a speed it builds
 * up, and FixedUpdate pushes a rigidbody. Start finds out which parts the player has. Both routes
 * obey GravityEnabled and read Gravity, which ToggleGravity zeroes and later restores from
 * savedGravity.
 */
#include "game/rig/PlayerGravity.h"

#include "engine/core/Format.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/rig/SmoothLocomotion.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(PlayerGravity);

PlayerGravity::PlayerGravity() : Gravity(Physics::gravity()) {}

void PlayerGravity::Start() {
    characterController = GetComponent<CharacterController>();
    smoothLocomotion = GetComponentInChildren<SmoothLocomotion>();
    playerRigidbody = GetComponent<Rigidbody>();
    isRigidbodyPlayer = static_cast<bool>(playerRigidbody);
    // Saved at once, so that switching gravity on before it was ever off keeps this value rather
    // than zero.
    savedGravity = Gravity;
}

void PlayerGravity::LateUpdate() {
    FallCharacter();
    UpdateLabel();
}

void PlayerGravity::FallCharacter() {
    if (!GravityEnabled || !characterController || !characterController->enabled()) return;
    const float dt = Time::DeltaTime();
    // Speed first, then distance: from rest with -10 and a frame of 0.02 s, the speed becomes -0.2
    // and the move -0.004.
    verticalSpeed.value += Gravity.y * dt;
    const Vector3 motion(0.0f, verticalSpeed.value * dt, 0.0f);
    // Through the locomotion, so hands and held objects hear about the move.
    if (smoothLocomotion)
        smoothLocomotion->MoveCharacter(motion);
    else
        characterController->Move(motion);
    // Asked after the move, which is what finds the ground; without the reset, speed would pile up
    // while standing and a step off a ledge would start at full fall.
    if (characterController->isGrounded()) verticalSpeed.value = 0.0f;
}

void PlayerGravity::UpdateLabel() {
    if (LabelToUpdate) LabelToUpdate->text = "Player Gravity : " + Format("{0}", Gravity.y);
}

void PlayerGravity::FixedUpdate() {
    if (!isRigidbodyPlayer || !GravityEnabled || !playerRigidbody) return;
    // Scaling by mass makes the fall equally fast for light and heavy bodies.
    playerRigidbody->AddForce(Gravity * playerRigidbody->mass, ForceMode::Force);
}

// Movers switch gravity off on every frame they carry the player, so only the first switch-off may
// save what to bring back.
void PlayerGravity::ToggleGravity(bool gravityOn) {
    if (!gravityOn && GravityEnabled) {
        savedGravity = Gravity;
        Gravity = Vector3(0.0f);
    }
    if (gravityOn) Gravity = savedGravity;
    GravityEnabled = gravityOn;
}

void PlayerGravity::SetGravityFromZeroToHundred(float percent) {
    // 50 gives -5 and 100 gives -10; 0 also switches gravity off.
    Gravity = Vector3(0.0f, -10.0f * percent / 100.0f, 0.0f);
    GravityEnabled = percent > 0.0f;
}

}  // namespace Tarn
