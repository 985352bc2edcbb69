#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Types.h"

namespace engine {

// Seeded generator; the same seed gives the same sequence on every platform, since the numbers are
// drawn from the raw Mersenne Twister output rather than the library's distributions.
class RandomSource {
public:
    explicit RandomSource(uint32_t seed) : engine_(seed) {}
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // [minInclusive, maxExclusive); min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // [min, max], both ends included; the bounds may come in either order.
    int RangeInclusive(int min, int max);
    // Between min and max, both included.
    float Range(float min, float max);
    // [0, 1], both included.
    float Value();

    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    Vector3 OnUnitSphere();
    // Uniformly distributed over all rotations.
    Quaternion Rotation();

private:
    uint32_t Below(uint64_t span);

    std::mt19937 engine_;
};

}  // namespace engine
