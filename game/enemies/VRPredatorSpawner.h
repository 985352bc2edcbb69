#pragma once

#include "engine/core/World.h"

// The enemy wave spawner. The game manager switches it off for good when the game ends.
class VRPredatorSpawner : public engine::Behaviour {
public:
    // Spawning off for good; every timed routine of this spawner stops.
    virtual void StopSpawning();

protected:
    bool spawningEnabled = true;
};
