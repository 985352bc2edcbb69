/*
 * Lets a joint scale the inverse mass and inertia of its two bodies inside Bullet's
 * sequential-impulse solver. convertJoints has Bullet build its rows first, then sends those of
 * joints with a scale other than 1 through Rescale, which corrects them and records them in rows_.
 * In each iteration the recorded rows are solved by Solve, and Bullet's own pass follows for the
 * rest. Both passes work on the same delta velocities in the solver body pool, so each sees the
 * impulses the other has applied.
 */
#include "engine/physics/detail/JointSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"

namespace engine {

namespace {

// One body's part of a row's inverse effective mass: with inverse mass 0.5, a unit linear part and
// no angular part it is 0.5.
btScalar Weight(const btRigidBody& b, const btVector3& linear, const btVector3& angular) {
    return b.getInvMass() * linear.length2() + angular.dot(b.getInvInertiaTensorWorld() * angular);
}

}  // namespace

void JointSolver::convertJoints(btTypedConstraint** constraints, int count, const btContactSolverInfo& info) {
    btSequentialImpulseConstraintSolver::convertJoints(constraints, count, info);
    rows_.clear();
    int row = 0;
    for (int i = 0; i < count; ++i) {
        const int rows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        const btTypedConstraint& c = *constraints[i];
        if (rows > 0 && c.getUserConstraintType() == kJointTag) {
            const auto* joint =
                static_cast<const Joint*>(const_cast<btTypedConstraint&>(c).getUserConstraintPtr());
            const btScalar a = joint->SolverMassScale(false), b = joint->SolverMassScale(true);
            if (a != 1.0f || b != 1.0f)
                for (int r = row; r < row + rows; ++r) Rescale(r, c, a, b);
        }
        // Rows lie in the pool in constraint order, so this sum is the index of the next
        // constraint's first row. It must advance for unscaled constraints too.
        row += rows;
    }
}

// The row as Bullet built it, with the bodies' weights scaled: its effective mass and target impulse
// follow, and the angular response is scaled here; the linear one is scaled where it is applied.
void JointSolver::Rescale(int index, const btTypedConstraint& c, btScalar scaleA, btScalar scaleB) {
    btSolverConstraint& r = m_tmpSolverNonContactConstraintPool[index];
    r.m_angularComponentA *= scaleA;
    r.m_angularComponentB *= scaleB;
    const btScalar sum = scaleA * Weight(c.getRigidBodyA(), r.m_contactNormal1, r.m_relpos1CrossNormal) +
                         scaleB * Weight(c.getRigidBodyB(), r.m_contactNormal2, r.m_relpos2CrossNormal);
    const btScalar inv = sum > SIMD_EPSILON ? 1.0f / sum : 0.0f;
    // m_rhs already contains the old effective mass, so the ratio swaps in the new one: a target
    // of 1 built with 0.5 becomes 0.5 when the new value is 0.25.
    r.m_rhs = r.m_jacDiagABInv != 0.0f ? r.m_rhs * (inv / r.m_jacDiagABInv) : 0.0f;
    r.m_jacDiagABInv = inv;
    // The row's count is saved before it is set to 0, which makes Bullet's loop pass the row over;
    // otherwise it would be solved twice per iteration.
    rows_.push_back({index, r.m_overrideNumSolverIterations, scaleA, scaleB});
    r.m_overrideNumSolverIterations = 0;
}

btScalar JointSolver::Solve(const ScaledRow& row) {
    btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[row.index];
    btSolverBody& a = m_tmpSolverBodyPool[c.m_solverBodyIdA];
    btSolverBody& b = m_tmpSolverBodyPool[c.m_solverBodyIdB];
    btScalar delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    const btScalar va = c.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                        c.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity());
    const btScalar vb = c.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                        c.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity());
    delta -= (va + vb) * c.m_jacDiagABInv;
    // The limits apply to the accumulated impulse, not to this step: with 4 applied, a delta of 3
    // and a limit of 5, only 1 more is applied.
    btScalar total = c.m_appliedImpulse + delta;
    if (total < c.m_lowerLimit)
        total = c.m_lowerLimit;
    else if (total > c.m_upperLimit)
        total = c.m_upperLimit;
    delta = total - c.m_appliedImpulse;
    c.m_appliedImpulse = total;
    a.internalApplyImpulse(c.m_contactNormal1 * a.internalGetInvMass() * row.scaleA, c.m_angularComponentA,
                           delta);
    b.internalApplyImpulse(c.m_contactNormal2 * b.internalGetInvMass() * row.scaleB, c.m_angularComponentB,
                           delta);
    // Dividing by the effective mass turns the impulse back into a velocity error, which
    // solveSingleIteration squares for the residual.
    return c.m_jacDiagABInv != 0.0f ? delta / c.m_jacDiagABInv : 0.0f;
}

btScalar JointSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                           btPersistentManifold** manifolds, int numManifolds,
                                           btTypedConstraint** constraints, int numConstraints,
                                           const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    btScalar residual = 0.0f;
    for (const ScaledRow& row : rows_) {
        if (iteration >= row.iterations) continue;
        const btScalar r = Solve(row);
        residual = std::max(residual, r * r);
    }
    return std::max(residual, btSequentialImpulseConstraintSolver::solveSingleIteration(
                                  iteration, bodies, numBodies, manifolds, numManifolds, constraints,
                                  numConstraints, info, debugDrawer));
}

}  // namespace engine
