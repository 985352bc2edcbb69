#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Fits the player's full-body avatar to the player: scaled from the player's height.
class CharacterIKFollow : public engine::Behaviour {
public:
    float BaseModelHeight = 1.65f;  // metres, the model at scale 1
    float PlayerHeight = 1.65f;     // metres

    void Start() override;

    // Scales the body uniformly to PlayerHeight / BaseModelHeight.
    void AdjustPlayerScale();
};

}  // namespace Tarn
