#pragma once

#include <cstdint>

namespace Tarn {

// Numbered animator hand poses, sent to the hand animator's "Pose" parameter.
enum class HandPoseId : int32_t {
    Default = 0,
    Generic = 1,
    PingPongBall = 2,
    Controller = 3,
    Rock = 4,
    PistolGrip = 50,
};

}  // namespace Tarn
