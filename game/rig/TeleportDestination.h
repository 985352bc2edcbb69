#pragma once

#include "engine/core/World.h"

namespace Tarn {

// A fixed landing spot: an arc ending on this collider is always valid, the marker takes this
// object's pose, and the player lands on DestinationTransform, optionally facing its way.
class TeleportDestination : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> DestinationTransform;
    bool ForcePlayerRotation = false;
    // Invoked once the player has been moved onto this spot.
    engine::EventList<> OnPlayerTeleported;
};

}  // namespace Tarn
