#include "game/props/Slider.h"

#include <cmath>

#include "engine/physics/ConfigurableJoint.h"
#include "game/props/WarnOnce.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Slider);

void Slider::OnSliderChange(float percentage) {
    onSliderChange.Invoke(percentage);
}

void Slider::Start() {
    Run& r = run_.value;
    if (const auto* joint = GetComponent<ConfigurableJoint>()) {
        r.lowerLimit = -joint->linearLimit.limit;
        r.upperLimit = joint->linearLimit.limit;
    }
    r.slideRange = r.upperLimit - r.lowerLimit;
}

void Slider::Update() {
    Run& r = run_.value;
    const float x = transform().LocalPosition().x;
    float p = 0.0f;
    // A travel of no length has no percentage: it reads 0 rather than a NaN that differs every frame.
    if (r.slideRange == 0.0f || !std::isfinite(r.slideRange))
        WarnOnce(warnedZeroRange, "The slider's joint has no travel; it reads 0 percent", this);
    else
        // Adding 0 turns the ceiling's -0 at the lower end into 0.
        p = Mathf::Ceil((r.upperLimit + (x - 0.001f)) / r.slideRange * 100.0f) + 0.0f;
    r.slidePercentage = p;
    if (p != r.lastSlidePercentage) OnSliderChange(p);
    r.lastSlidePercentage = r.slidePercentage;
}

}  // namespace Tarn
