#pragma once

namespace Tarn {

// One pulse of the bow's draw: from which draw percentage it applies and how it feels.
struct DrawHapticStep {
    float DrawPercentage = 0;
    float Amplitude = 0;
    float Frequency = 0;
};

}  // namespace Tarn
