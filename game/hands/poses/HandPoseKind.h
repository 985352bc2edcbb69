#pragma once

#include <cstdint>

namespace Tarn {

// How a hand is posed on a held object or a grab point.
enum class HandPoseKind : int32_t {
    AnimatorID = 0,
    HandPose = 1,
    AutoPoseOnce = 2,
    AutoPoseContinuous = 3,
    None = 4,
};

}  // namespace Tarn
