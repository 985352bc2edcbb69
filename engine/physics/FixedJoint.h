/*
 * A joint with no freedom and no settings beyond the base's.
 */
#pragma once

#include "engine/physics/Joint.h"

namespace engine {

class FixedJoint : public Joint {
protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace engine
