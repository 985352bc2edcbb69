#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {

class Grabber;

// Something a hand can hold.
class Grabbable : public engine::Behaviour {
public:
    // Candidate grab points, each a child transform that may carry a GrabPoint.
    std::vector<engine::Ref<engine::Transform>> GrabPoints;

    // The grab point that suits the grabber's hand best, or none. The first choice for a left hand
    // prepares the mirrored left-hand points.
    virtual engine::Transform* GetClosestGrabPoint(Grabber* grabber);
    virtual void SetupInvertedGrabPoints();

private:
    engine::Fresh<bool> didParentInvertedGrabPoints_;
};

}  // namespace Tarn
