#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {

class Grabbable;

// A grabbed knob that the hand drags along its local Z between two limits; let go, it may glide back
// to where it started.
class SliderLinear : public engine::Behaviour {
public:
    float MinLocalZ = -0.03f;
    float MaxLocalZ = 0.0f;
    float AnimateSlideReturn = 0.0f;

    // Overridable operation: one step of the knob's movement.
    virtual void UpdateHeldSlide();

    void Start() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<Grabbable> grabbable;
        engine::Vector3 startLocalPosition{0.0f};
    };
    void ApplyLimits();

    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedNoGrabbable;
};

}  // namespace Tarn
