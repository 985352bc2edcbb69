#pragma once

#include "engine/core/World.h"

namespace Tarn {

// A tip sphere placed at a finger's end, for the auto poser's touch test.
class FingerTipCollider : public engine::Behaviour {
public:
    float Radius = 0.00875f;
};

}  // namespace Tarn
