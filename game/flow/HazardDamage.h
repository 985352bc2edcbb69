#pragma once

#include <string>

#include "engine/core/World.h"

// One kind of floor hazard, known by the object tag of its zones.
struct HazardDamage {
    std::string zoneTag;
    float damagePerSecond = 0.0f;                        // dealt at entry, then once every second
    engine::Ref<engine::GameObject> visualEffectPrefab;  // template shown under the feet; may be empty
};
