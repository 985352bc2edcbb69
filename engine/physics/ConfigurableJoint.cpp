#include "engine/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

TARN_REGISTER_COMPONENT(ConfigurableJoint);

namespace {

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
    const float k = std::max(0.0f, d.positionSpring), c = std::max(0.0f, d.positionDamper);
    const float j = -(k * x + (k * dt + c) * v) * dt / (1.0f + (k * dt * dt + c * dt) / m);
    const float limit = d.maximumForce * dt;
    return std::isfinite(limit) ? std::clamp(j, -limit, limit) : j;
}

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
    const btVector3 target = ta.getBasis() * ToBt(-targetPosition);
    for (int i = 0; i < 3; ++i) {
        if (!Active(*drives[i])) continue;
        const btVector3 dir = ta.getBasis().getColumn(i);
        const float x = (tb.getOrigin() - ta.getOrigin() - target).dot(dir);
        const float v = (b.getVelocityInLocalPoint(armB) - a.getVelocityInLocalPoint(armA)).dot(dir);
        const float inv = InverseMass(a, armA, dir) + InverseMass(b, armB, dir);
        if (inv <= 0.0f) continue;
        const float j = SpringImpulse(*drives[i], x, v, 1.0f / inv, dt);
        b.applyImpulse(dir * j, armB);
        a.applyImpulse(dir * -j, armA);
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
    if (err.w() < 0) err = -err;
    const btVector3 imag(err.x(), err.y(), err.z());
    const float s = imag.length();
    const btVector3 w = b.getAngularVelocity() - a.getAngularVelocity();
    // Along the error axis a spring and damper; across it damping only.
    btVector3 dirs[3];
    float errors[3] = {0, 0, 0};
    if (s > 1e-6f) {
        dirs[0] = imag / s;
        errors[0] = 2.0f * std::atan2(s, err.w());
    } else {
        dirs[0] = w.length2() > 1e-12f ? w.normalized() : btVector3(1, 0, 0);
    }
    btPlaneSpace1(dirs[0], dirs[1], dirs[2]);
    for (int i = 0; i < 3; ++i) {
        const float inv = InverseInertia(a, dirs[i]) + InverseInertia(b, dirs[i]);
        if (inv <= 0.0f) continue;
        JointDrive d = drive;
        if (i > 0) d.positionSpring = 0.0f;
        const float j = SpringImpulse(d, errors[i], w.dot(dirs[i]), 1.0f / inv, dt);
        b.applyTorqueImpulse(dirs[i] * j);
        a.applyTorqueImpulse(dirs[i] * -j);
    }
    b.activate(true);
    a.activate(true);
}

}  // namespace engine
