#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Six degrees of freedom in the joint frame (x = axis, y = secondaryAxis), each locked, limited or
// free, with position drives towards targetPosition and targetRotation. Targets are relative to
// the pose the bodies had when the joint connected.
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis{0.0f, 1.0f, 0.0f};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;
    JointDrive xDrive, yDrive, zDrive;
    JointDrive angularXDrive, angularYZDrive, slerpDrive;
    RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
    Vector3 targetPosition{0.0f};
    Vector3 targetVelocity{0.0f};
    Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 targetAngularVelocity{0.0f};
    JointProjectionMode projectionMode = JointProjectionMode::None;
    float projectionDistance = 0.1f;
    float projectionAngle = 180.0f;
    bool configuredInWorldSpace = false;
    bool swapBodies = false;

    void ApplyForces(PhysicsWorld& world, float dt) override;
    void Project(PhysicsWorld& world) override;

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
    Vector3 SecondaryAxis() const override { return secondaryAxis; }

private:
    void DriveLinear(float dt);
    void DriveAngular(float dt);
    // Where the connected frame may be, given this frame (world), nearest to where it is.
    btTransform Limited(const btTransform& frame, const btTransform& connectedFrame) const;
};

}  // namespace engine
