#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class CharacterController;
class Rigidbody;
class Text;
}  // namespace engine

namespace Tarn {

class SmoothLocomotion;

// Makes the player fall: a character capsule gathers a vertical speed and is moved down late in every
// frame; a rigidbody player gets a gravity force every physics step. Movers that carry the player
// switch it off while they do.
class PlayerGravity : public engine::Behaviour {
public:
    PlayerGravity();
    PlayerGravity(const PlayerGravity&) = default;

    bool GravityEnabled = true;
    engine::Vector3 Gravity{0.0f};
    engine::Ref<engine::Text> LabelToUpdate;

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    void ToggleGravity(bool gravityOn);
    void SetGravityFromZeroToHundred(float percent);

private:
    void FallCharacter();
    void UpdateLabel();

    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<SmoothLocomotion> smoothLocomotion;
    engine::Ref<engine::Rigidbody> playerRigidbody;
    // A copy starts from rest.
    engine::Fresh<float> verticalSpeed;
    engine::Vector3 savedGravity{0.0f};
    bool isRigidbodyPlayer = false;
};

}  // namespace Tarn
