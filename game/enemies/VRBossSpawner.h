#pragma once

#include "engine/core/World.h"

// Brings the level's bosses in once; the game manager switches the component off at the end of a game.
class VRBossSpawner : public engine::Behaviour {
public:
    bool isSpawnerActive = true;
};
