#pragma once

#include "engine/core/World.h"

namespace engine {

// Resolution settings of a world-space canvas: how many pixels text and images get per unit.
class CanvasScaler : public Behaviour {
public:
    float dynamicPixelsPerUnit = 1.0f;
    float referencePixelsPerUnit = 100.0f;
};

}  // namespace engine
