#pragma once

#include <vector>

#include "engine/core/World.h"

namespace Tarn {

// Shrinks or grows its transforms with the right stick or the H and J keys, between 0.1 and 2 times.
class PlayerScaler : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> ScaleObjects;
    float Scale = 1.0f;
    float scaleSpeed = 0.1f;  // kept for scenes that set it; the rate is one per second of frame time

    void Update() override;
};

}  // namespace Tarn
