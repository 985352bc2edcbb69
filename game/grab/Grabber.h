#pragma once

#include "engine/core/World.h"
#include "game/input/InputTypes.h"

namespace Tarn {

// The component on each hand that takes hold of grabbables and lets go of them.
class Grabber : public engine::Behaviour {
public:
    ControllerHand HandSide = ControllerHand::Left;
};

}  // namespace Tarn
