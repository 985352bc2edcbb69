#pragma once

#include "engine/core/World.h"

namespace engine {
class CharacterController;
}

namespace Tarn {

class TarnPlayerController;

// Slides a character capsule horizontally under the tracked head every frame, for scenes that do not
// let the player controller do it.
class CharacterConstraint : public engine::Behaviour {
public:
    void Awake() override;
    void Update() override;

    virtual void CheckCharacterCollisionMove();

private:
    engine::Ref<engine::CharacterController> character;
    engine::Ref<TarnPlayerController> playerController;
};

}  // namespace Tarn
