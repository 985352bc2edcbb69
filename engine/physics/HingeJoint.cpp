/*
 * Locks five of the constraint's six axes and leaves the turn about x, index 3, to the limits,
 * motor and spring, converting degrees to Bullet's radians.
 */
#include "engine/physics/HingeJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"

namespace engine {

TARN_REGISTER_COMPONENT(HingeJoint);

void HingeJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int i = 0; i < 3; ++i) c.setLimit(i, 0.0f, 0.0f);
    c.setLimit(4, 0.0f, 0.0f);
    c.setLimit(5, 0.0f, 0.0f);
    // Bullet reads a lower limit above the upper one as a free axis, so 1 and -1 take the limit
    // off.
    if (useLimits)
        c.setLimit(3, limits.min * Mathf::Deg2Rad, limits.max * Mathf::Deg2Rad);
    else
        c.setLimit(3, 1.0f, -1.0f);
    c.setBounce(3, Mathf::Clamp01(limits.bounciness));
    c.enableMotor(3, useMotor);
    c.setTargetVelocity(3, motor.targetVelocity * Mathf::Deg2Rad);
    c.setMaxMotorForce(3, motor.freeSpin ? 0.0f : std::max(0.0f, motor.force));
    c.enableSpring(3, useSpring);
    c.setStiffness(3, std::max(0.0f, spring.spring));
    c.setDamping(3, std::max(0.0f, spring.damper));
    c.setEquilibriumPoint(3, spring.targetPosition * Mathf::Deg2Rad);
}

float HingeJoint::angle() const {
    btGeneric6DofSpring2Constraint* c = Constraint();
    if (!c) return 0.0f;
    // Recomputes the cached angles from the bodies' present poses; without it the value could date
    // from an earlier step.
    c->calculateTransforms();
    return c->getAngle(0) * Mathf::Rad2Deg;
}

float HingeJoint::velocity() const {
    if (!Body()) return 0.0f;
    Vector3 w = Body()->angularVelocity();
    // A joint tied to the world has no second spin to subtract.
    if (Connected()) w -= Connected()->angularVelocity();
    return Vec3::Dot(w, WorldAxis()) * Mathf::Rad2Deg;
}

}  // namespace engine
