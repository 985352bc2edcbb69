#pragma once

#include "engine/core/World.h"

// The foot trackers and the kicks.
class VRKickManager : public engine::Behaviour {
public:
    // This frame's body-tracking state.
    bool IsTrackingAvailable = false;
};
