/*
 * Keeps an image's fill fraction in range and registers the component.
 */
#include "engine/ui/Image.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // Comparisons with NaN are false, so a clamp alone could let it through.
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

TARN_REGISTER_COMPONENT(Image);

}  // namespace engine
