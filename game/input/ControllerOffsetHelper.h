#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Offsets of the detected controller model, on a hand object: where the hand sits on its anchor.
class ControllerOffsetHelper : public engine::Behaviour {
public:
    engine::Vector3 OffsetPosition{0.0f};  // metres
    engine::Vector3 OffsetRotation{0.0f};  // Euler degrees
};

}  // namespace Tarn
