#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/util/FloatEvent.h"

namespace Tarn {

// Watches an object that a joint lets slide along its local X and reports its place as a whole-number
// percentage of the travel, raising the change event whenever that number changes. It moves nothing.
class Slider : public engine::Behaviour {
public:
    FloatEvent onSliderChange;

    float SlidePercentage() const { return run_->slidePercentage; }

    // Overridable operation.
    virtual void OnSliderChange(float percentage);

    void Start() override;
    void Update() override;

private:
    struct Run {
        float slidePercentage = 0.0f;
        float lastSlidePercentage = 0.0f;
        float lowerLimit = -0.15f;
        float upperLimit = 0.15f;
        float slideRange = 0.0f;
    };
    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedZeroRange;
};

}  // namespace Tarn
