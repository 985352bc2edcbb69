#pragma once

#include <cstdint>

#include "engine/math/Types.h"

namespace engine {

// The seeded random source of the current world.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static int RangeInclusive(int minInclusive, int maxInclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    static Vector3 OnUnitSphere();
};

}  // namespace engine
