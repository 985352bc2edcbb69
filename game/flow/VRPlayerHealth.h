#pragma once

#include "engine/core/World.h"

// The player's hit points.
class VRPlayerHealth : public engine::Behaviour {
public:
    static VRPlayerHealth* Instance();

    float maxHealth = 100.0f;
    float currentHealth = 100.0f;

    void Awake() override;
};
