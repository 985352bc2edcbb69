/*
 * Holds two anchors within a distance band by applying opposed spring and damper forces at them,
 * one on each body. Without a connected body the far anchor counts as standing still and only the
 * first body is pushed.
 */
#include "engine/physics/SpringJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/Rigidbody.h"

namespace engine {

TARN_REGISTER_COMPONENT(SpringJoint);

// Bullet treats an axis whose lower limit exceeds its upper one as free, so all six are left
// unconstrained.
void SpringJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    // The constraint only carries the collision rule; the spring acts as forces.
    for (int i = 0; i < 6; ++i) c.setLimit(i, 1.0f, -1.0f);
}

void SpringJoint::ApplyForces(PhysicsWorld&, float) {
    Rigidbody* a = Body();
    if (!a) return;
    Rigidbody* b = Connected();
    const Vector3 pa = WorldAnchor();
    const Vector3 pb = WorldConnectedAnchor();
    const Vector3 d = pb - pa;
    const float dist = Vec3::Magnitude(d);
    const float lo = std::min(minDistance, maxDistance), hi = std::max(minDistance, maxDistance);
    float stretch = 0.0f;
    // Stretch is measured from the limit, not the tolerance edge: with hi = 2, a distance of 2.5
    // gives 0.5, while 2.01 gives none.
    if (dist > hi + tolerance) stretch = dist - hi;
    if (dist < lo - tolerance) stretch = dist - lo;
    if (stretch == 0.0f || dist < 1e-6f) return;
    const Vector3 dir = d / dist;
    const Vector3 vb = b ? b->GetPointVelocity(pb) : Vector3(0.0f);
    // Positive while the anchors separate, so the damper then adds to the pull.
    const float closing = Vec3::Dot(vb - a->GetPointVelocity(pa), dir);
    const Vector3 f = dir * (spring * stretch + damper * closing);
    a->AddForceAtPosition(f * SolverMassScale(false), pa);
    if (b) b->AddForceAtPosition(-f * SolverMassScale(true), pb);
}

}  // namespace engine
