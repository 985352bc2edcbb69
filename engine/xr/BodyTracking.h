#pragma once

#include "engine/math/Math.h"

namespace engine {

enum class FootSide { Left, Right };

struct TrackerPose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The headset's full-body tracking: whether it tracks the body now, and the foot trackers' poses in
// tracking space.
class BodyTracking {
public:
    static bool IsActive();
    // False while body tracking is off or that foot has reported no pose; `out` is untouched then.
    static bool TryGetFootPose(FootSide foot, TrackerPose& out);
};

}  // namespace engine
