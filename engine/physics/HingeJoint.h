#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Turns about axis (in this object's space); angles in degrees, positive as this body turns
// about the axis relative to the connected one.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;
    bool useSpring = false;
    JointSpring spring;

    float angle() const;
    float velocity() const;  // degrees per second

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace engine
