#pragma once

#include <vector>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine {

// Tag in btTypedConstraint::getUserConstraintType(): the user pointer is the engine's Joint.
constexpr int kJointTag = 0x7a13;

// Bullet's sequential-impulse solver, where a joint may scale the inverse mass and inertia of each
// of its two bodies (Joint::massScale, connectedMassScale) within its own rows only: contacts and
// other joints still see the true masses.
class JointSolver : public btSequentialImpulseConstraintSolver {
protected:
    void convertJoints(btTypedConstraint** constraints, int count, const btContactSolverInfo& info) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    struct ScaledRow {
        int index;       // in the non-contact pool
        int iterations;  // the row's own count; Bullet's loop is told to skip it
        btScalar scaleA, scaleB;
    };
    void Rescale(int index, const btTypedConstraint& c, btScalar scaleA, btScalar scaleB);
    btScalar Solve(const ScaledRow& row);

    std::vector<ScaledRow> rows_;
};

}  // namespace engine
