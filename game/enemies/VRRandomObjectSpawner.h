#pragma once

#include "engine/core/World.h"

// Places a list of objects on the navigation mesh when the level asks for them.
class VRRandomObjectSpawner : public engine::Behaviour {
public:
    // Ends the run under way at once; objects already made stay.
    virtual void StopSpawning();

protected:
    bool isSpawning = false;
};
