#pragma once

#include "engine/core/World.h"
#include "engine/xr/BodyTracking.h"

namespace Tarn {

// Puts its object at one foot tracker's pose, read in tracking space and placed under `trackingSpace`
// (world axes when empty). Without a pose this frame the object stays where it was.
class FootTrackerFollower : public engine::Behaviour {
public:
    engine::FootSide foot = engine::FootSide::Left;
    engine::Ref<engine::Transform> trackingSpace;

    void Update() override;
};

}  // namespace Tarn
