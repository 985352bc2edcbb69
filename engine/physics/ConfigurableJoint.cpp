/*
 * Maps a joint's motions, limits and drives onto a Bullet six-axis constraint. Configure hands the
 * limits to the constraint and leaves its springs off, because ApplyForces supplies the drives
 * itself as impulses on both bodies. Project is a separate correction: it asks Limited for the
 * nearest allowed pose of the connected frame and moves a body there once the error passes a
 * tolerance. Both paths recalculate the constraint's frames before reading them, and the drive
 * methods count on ApplyForces having done so.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

TARN_REGISTER_COMPONENT(ConfigurableJoint);

namespace {

// Bullet reads equal limits as a locked axis and a lower limit above the upper one as a free axis.
// Hence 1 and -1 for free motion, and hence the sorting of lo and hi: limits given the wrong way
// round would otherwise free the axis.
void SetMotion(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion m, float lo, float hi) {
    if (m == ConfigurableJointMotion::Locked)
        c.setLimit(axis, 0.0f, 0.0f);
    else if (m == ConfigurableJointMotion::Limited)
        c.setLimit(axis, std::min(lo, hi), std::max(lo, hi));
    else
        c.setLimit(axis, 1.0f, -1.0f);
}

bool Active(const JointDrive& d) {
    return d.positionSpring > 0.0f || d.positionDamper > 0.0f;
}

// The impulse of an implicit spring-damper along one direction: stable at any stiffness, unlike
// an explicit one, so a stiff drive holds like a joint. x is the error, v its rate, m the mass.
float SpringImpulse(const JointDrive& d, float x, float v, float m, float dt) {
    // The force is taken at the end of the step, which puts the stiffness and damping in the
    // divisor too. With k = 100, c = 0, x = 1, v = 0, m = 1 and dt = 0.1 the impulse is -10 / 2 =
    // -5. However large k grows, it only approaches -m * x / dt = -10, which closes the error in
    // exactly one step.
    const float k = std::max(0.0f, d.positionSpring), c = std::max(0.0f, d.positionDamper);
    const float j = -(k * x + (k * dt + c) * v) * dt / (1.0f + (k * dt * dt + c * dt) / m);
    const float limit = d.maximumForce * dt;
    // An infinite maximumForce means no limit, so the clamp is skipped.
    return std::isfinite(limit) ? std::clamp(j, -limit, limit) : j;
}

// How much speed along dir a unit impulse at arm from the centre of mass gives the body: the
// linear share plus the spin it causes. An arm parallel to dir causes no spin and leaves just the
// inverse mass.
float InverseMass(const btRigidBody& b, const btVector3& arm, const btVector3& dir) {
    const btVector3 r = arm.cross(dir);
    return b.getInvMass() + r.dot(b.getInvInertiaTensorWorld() * r);
}

float InverseInertia(const btRigidBody& b, const btVector3& dir) {
    return dir.dot(b.getInvInertiaTensorWorld() * dir);
}

}  // namespace

// Bullet measures linear offsets from this body to the connected one: linear targets are mirrored.
void ConfigurableJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    // Axes 0 to 2 are linear and 3 to 5 angular, in radians. Only the angular x axis has separate
    // low and high limits; the others are symmetric, so the sign of their limit is dropped.
    const float l = std::abs(linearLimit.limit);
    SetMotion(c, 0, xMotion, -l, l);
    SetMotion(c, 1, yMotion, -l, l);
    SetMotion(c, 2, zMotion, -l, l);
    SetMotion(c, 3, angularXMotion, lowAngularXLimit.limit * Mathf::Deg2Rad,
              highAngularXLimit.limit * Mathf::Deg2Rad);
    const float ly = std::abs(angularYLimit.limit) * Mathf::Deg2Rad;
    const float lz = std::abs(angularZLimit.limit) * Mathf::Deg2Rad;
    SetMotion(c, 4, angularYMotion, -ly, ly);
    SetMotion(c, 5, angularZMotion, -lz, lz);
    for (int i = 0; i < 6; ++i) c.enableSpring(i, false);
}

namespace {

// The nearest value inside an axis' range; free axes keep theirs.
float Clamped(float value, ConfigurableJointMotion m, float lo, float hi) {
    if (m == ConfigurableJointMotion::Locked) return 0.0f;
    if (m == ConfigurableJointMotion::Limited) return std::clamp(value, std::min(lo, hi), std::max(lo, hi));
    return value;
}

// Moves a body rigidly by the world motion m, as Bullet and the transform see it.
void MoveBody(PhysicsWorld& world, Rigidbody& body, const btTransform& m) {
    const btTransform t = m * body.Runtime().body->getWorldTransform();
    const Quaternion rotation = FromBt(t.getRotation());
    // Bullet's origin is the centre of mass, so the turned com offset is taken off to get the
    // position of the transform.
    world.PlaceBody(body, FromBt(t.getOrigin()) - rotation * body.Runtime().com, rotation);
}

}  // namespace

// Gives the pose of connectedFrame closest to its present one, axis by axis, that respects the
// limits relative to frame. A pose already within them comes back unchanged apart from rounding.
btTransform ConfigurableJoint::Limited(const btTransform& frame, const btTransform& connectedFrame) const {
    // Angles as Bullet measures them against the limits: this = connected * Rx * Ry * Rz.
    const btMatrix3x3 r = connectedFrame.getBasis().transpose() * frame.getBasis();
    btVector3 xyz;
    xyz[0] = std::atan2(-r[1][2], r[2][2]);
    // Rounding can push the matrix element just past 1, where asin would give NaN.
    xyz[1] = std::asin(std::clamp(r[0][2], btScalar(-1), btScalar(1)));
    xyz[2] = std::atan2(-r[0][1], r[0][0]);
    const float ly = std::abs(angularYLimit.limit) * Mathf::Deg2Rad;
    const float lz = std::abs(angularZLimit.limit) * Mathf::Deg2Rad;
    const btScalar ax = Clamped(xyz[0], angularXMotion, lowAngularXLimit.limit * Mathf::Deg2Rad,
                                highAngularXLimit.limit * Mathf::Deg2Rad);
    const btScalar ay = Clamped(xyz[1], angularYMotion, -ly, ly);
    const btScalar az = Clamped(xyz[2], angularZMotion, -lz, lz);
    const btQuaternion back = btQuaternion(btVector3(1, 0, 0), ax) * btQuaternion(btVector3(0, 1, 0), ay) *
                              btQuaternion(btVector3(0, 0, 1), az);
    // The offset is measured in this joint's frame. With a limit of 0.5, an offset of 0.8 becomes
    // 0.5 on a limited axis, 0 on a locked one and stays 0.8 on a free one.
    const btVector3 d = frame.getBasis().transpose() * (connectedFrame.getOrigin() - frame.getOrigin());
    const float l = std::abs(linearLimit.limit);
    const btVector3 clamped(Clamped(d.x(), xMotion, -l, l), Clamped(d.y(), yMotion, -l, l),
                            Clamped(d.z(), zMotion, -l, l));
    // Since this = connected * back, the connected rotation is this rotation times the inverse of
    // back.
    return btTransform(frame.getRotation() * back.inverse(), frame.getOrigin() + frame.getBasis() * clamped);
}

void ConfigurableJoint::Project(PhysicsWorld& world) {
    if (projectionMode != JointProjectionMode::PositionAndRotation || !Body() || !Constraint()) return;
    btGeneric6DofSpring2Constraint& c = *Constraint();
    c.calculateTransforms();
    const btTransform& ta = c.getCalculatedTransformA();
    const btTransform& tb = c.getCalculatedTransformB();
    const btTransform allowed = Limited(ta, tb);
    const float drift = (allowed.getOrigin() - tb.getOrigin()).length();
    const float turn = allowed.getRotation().angleShortestPath(tb.getRotation()) * Mathf::Rad2Deg;
    // The tolerances decide when to correct, not how far: with projectionDistance 0.1, a drift of
    // 0.3 is removed whole, along with any turn, even one below its own tolerance.
    if (!(drift > std::max(0.0f, projectionDistance)) && !(turn > std::max(0.0f, projectionAngle))) return;
    // The connected body goes back; against the world or a kinematic body, this one does.
    const btTransform motion = allowed * tb.inverse();
    Rigidbody* b = Connected();
    if (b && !b->isKinematic)
        MoveBody(world, *b, motion);
    else if (!Body()->isKinematic)
        MoveBody(world, *Body(), motion.inverse());
}

void ConfigurableJoint::ApplyForces(PhysicsWorld&, float dt) {
    if (!Body() || !Constraint()) return;
    Constraint()->calculateTransforms();
    DriveLinear(dt);
    DriveAngular(dt);
}

// Drives the connected anchor towards targetPosition (in this joint's frame), axis by axis.
void ConfigurableJoint::DriveLinear(float dt) {
    const JointDrive* drives[3] = {&xDrive, &yDrive, &zDrive};
    const btTransform& ta = Constraint()->getCalculatedTransformA();
    const btTransform& tb = Constraint()->getCalculatedTransformB();
    btRigidBody& a = Constraint()->getRigidBodyA();
    btRigidBody& b = Constraint()->getRigidBodyB();
    const btVector3 armA = ta.getOrigin() - a.getCenterOfMassPosition();
    const btVector3 armB = tb.getOrigin() - b.getCenterOfMassPosition();
    // With targetPosition.x = 0.5 the connected anchor belongs at -0.5 along this frame's x axis.
    // If the anchors coincide, x below is 0.5 and the impulse pushes the connected body towards
    // negative x.
    const btVector3 target = ta.getBasis() * ToBt(-targetPosition);
    // The same scales weigh the inverse masses and the impulses, so an impulse j changes the
    // relative speed by j * inv, just as SpringImpulse assumes.
    const float sa = SolverMassScale(false), sb = SolverMassScale(true);
    for (int i = 0; i < 3; ++i) {
        if (!Active(*drives[i])) continue;
        const btVector3 dir = ta.getBasis().getColumn(i);
        const float x = (tb.getOrigin() - ta.getOrigin() - target).dot(dir);
        // Read afresh for each axis, so it includes the impulses already applied for the axes
        // before.
        const float v = (b.getVelocityInLocalPoint(armB) - a.getVelocityInLocalPoint(armA)).dot(dir);
        const float inv = sa * InverseMass(a, armA, dir) + sb * InverseMass(b, armB, dir);
        // Neither body can be moved along this axis, and 1 / inv would divide by zero.
        if (inv <= 0.0f) continue;
        const float j = SpringImpulse(*drives[i], x, v, 1.0f / inv, dt);
        b.applyImpulse(dir * (j * sb), armB);
        a.applyImpulse(dir * (-j * sa), armA);
        // A sleeping body would not act on the impulse.
        b.activate(true);
        a.activate(true);
    }
}

// Turns the connected body's frame towards this frame turned by targetRotation.
void ConfigurableJoint::DriveAngular(float dt) {
    const bool slerp = rotationDriveMode == RotationDriveMode::Slerp;
    const JointDrive& drive = slerp ? slerpDrive : angularXDrive;
    if (!Active(drive)) return;
    const btTransform& ta = Constraint()->getCalculatedTransformA();
    const btTransform& tb = Constraint()->getCalculatedTransformB();
    btRigidBody& a = Constraint()->getRigidBodyA();
    btRigidBody& b = Constraint()->getRigidBodyB();
    const btQuaternion want = ta.getRotation() * ToBt(Quat::Normalize(targetRotation));
    btQuaternion err = tb.getRotation() * want.inverse();
    // A quaternion and its negative are the same rotation; a positive w picks the short way, so an
    // error of 350 degrees is treated as 10 the other way.
    if (err.w() < 0) err = -err;
    const btVector3 imag(err.x(), err.y(), err.z());
    const float s = imag.length();
    const btVector3 w = b.getAngularVelocity() - a.getAngularVelocity();
    const float sa = SolverMassScale(false), sb = SolverMassScale(true);
    // Along the error axis a spring and damper; across it damping only.
    btVector3 dirs[3];
    float errors[3] = {0, 0, 0};
    if (s > 1e-6f) {
        dirs[0] = imag / s;
        errors[0] = 2.0f * std::atan2(s, err.w());
    } else {
        // With almost no error there is no axis to take from it, so the relative spin gives the
        // direction to damp, or x when that is near zero too.
        dirs[0] = w.length2() > 1e-12f ? w.normalized() : btVector3(1, 0, 0);
    }
    // Fills the other two directions so that all three are perpendicular.
    btPlaneSpace1(dirs[0], dirs[1], dirs[2]);
    for (int i = 0; i < 3; ++i) {
        const float inv = sa * InverseInertia(a, dirs[i]) + sb * InverseInertia(b, dirs[i]);
        if (inv <= 0.0f) continue;
        JointDrive d = drive;
        // Their errors are zero, but the stiffness would still act on the speed through k * dt in
        // SpringImpulse.
        if (i > 0) d.positionSpring = 0.0f;
        const float j = SpringImpulse(d, errors[i], w.dot(dirs[i]), 1.0f / inv, dt);
        b.applyTorqueImpulse(dirs[i] * (j * sb));
        a.applyTorqueImpulse(dirs[i] * (-j * sa));
    }
    b.activate(true);
    a.activate(true);
}

}  // namespace engine
