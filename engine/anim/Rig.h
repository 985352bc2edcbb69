#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {

class TwoBoneIKConstraint;

// A layer of constraints: every constraint on this object and below it, scaled by the rig's weight.
class Rig : public Behaviour {
public:
    float weight = 1.0f;

    // Collects the constraints now under the rig, active objects only, in hierarchy order.
    void Collect();
    const std::vector<Ref<TwoBoneIKConstraint>>& Constraints() const { return constraints_.value; }

private:
    Fresh<std::vector<Ref<TwoBoneIKConstraint>>> constraints_;
};

}  // namespace engine
