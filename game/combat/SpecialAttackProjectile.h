#pragma once

#include <string>

#include "engine/core/World.h"

// The charged special-attack projectile; simple targets take damage from anything that carries one.
class SpecialAttackProjectile : public engine::Behaviour {
public:
    std::string enemyTag = "Enemy";
};
