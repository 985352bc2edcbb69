#pragma once

#include "engine/core/World.h"

// The magic attacks' manager owns the player's mana: launches spend it, crystals add to it without a
// cap, and the wrist displays read it every frame.
class VRSpecialAttackManager : public engine::Behaviour {
public:
    float maxMana = 100.0f;  // a full bar; regeneration stops here
    float currentMana = 100.0f;
    float manaRegenRate = 1.5f;  // per second while below maxMana
};
