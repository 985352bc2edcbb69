/*
 * Holds the bodies in their starting relative pose by locking all six axes at zero.
 */
#include "engine/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

TARN_REGISTER_COMPONENT(FixedJoint);

void FixedJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int i = 0; i < 6; ++i) c.setLimit(i, 0.0f, 0.0f);
}

}  // namespace engine
