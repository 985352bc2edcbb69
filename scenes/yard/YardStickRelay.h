#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {
class Grabbable;
class VehicleController;
}  // namespace Tarn

// Passes the vehicle stick's vector to the car only while the stick is held (and a centred one when it
// is let go), so that the idle stick does not undo every frame what the steering wheel asks.
class YardStickRelay : public engine::Behaviour {
public:
    engine::Ref<Tarn::Grabbable> Stick;
    engine::Ref<Tarn::VehicleController> Car;

    void OnStick(engine::Vector2 vector);

private:
    engine::Fresh<bool> wasHeld_;
};
