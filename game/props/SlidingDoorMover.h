#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {

// Glides its object along its parent's X toward a target that a scene event sets: 0 shut, 1 open.
class SlidingDoorMover : public engine::Behaviour {
public:
    float DoorSpeed = 5.0f;
    float OpenXValue = -1.0f;

    void SetTargetPosition(float position);

    void Update() override;

private:
    struct Run {
        float targetX = 0.0f;
        float currentX = 0.0f;
    };
    engine::Fresh<Run> run_;
};

}  // namespace Tarn
