/*
 * Each frame measures the horizontal gap from the capsule to the head and moves the capsule by it
 * through its character controller, so colliders can stop it short.
 */
#include "game/rig/CharacterConstraint.h"

#include "engine/physics/CharacterController.h"
#include "game/rig/TarnPlayerController.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(CharacterConstraint);

void CharacterConstraint::Awake() {
    character = GetComponent<CharacterController>();
    playerController = GetComponentInParent<TarnPlayerController>();
}

void CharacterConstraint::Update() {
    CheckCharacterCollisionMove();
}

void CharacterConstraint::CheckCharacterCollisionMove() {
    if (!character || !playerController) return;
    Transform* rig = playerController->CameraRig;
    Transform* head = playerController->CenterEyeAnchor;
    if (!rig || !head) return;

    const Vector3 rigPosition = rig->Position();
    const Vector3 headPosition = head->Position();
    const Vector3 self = transform().Position();
    const Vector3 offset(headPosition.x - self.x, 0.0f, headPosition.z - self.z);
    if (Vec3::Magnitude(offset) == 0.0f) return;

    character->Move(offset);
    // Where the rig hangs below the capsule, the move carries it and the head along; putting it
    // back keeps the view still.
    rig->SetPosition(rigPosition);
}

}  // namespace Tarn
