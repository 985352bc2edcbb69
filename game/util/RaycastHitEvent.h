#pragma once

#include "engine/core/Event.h"
#include "engine/physics/PhysicsTypes.h"

namespace Tarn {

// A scene-wired event list that carries the record of one ray hit.
class RaycastHitEvent : public engine::EventList<engine::RaycastHit> {};

}  // namespace Tarn
