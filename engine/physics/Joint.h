#pragma once

#include <limits>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/JointRuntime.h"

namespace engine {

// Base of the joints: it ties its object's rigidbody to connectedBody (or to the world) and keeps
// the relative pose the two had when it connected.
class Joint : public Component {
public:
    Joint() = default;
    Joint(const Joint&) = default;
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};           // in this object's space
    Vector3 connectedAnchor{0.0f};  // in the connected body's space, or the world's
    bool autoConfigureConnectedAnchor = true;
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    bool enableCollision = false;
    bool enablePreprocessing = true;
    float massScale = 1.0f;
    float connectedMassScale = 1.0f;

    Vector3 currentForce() const { return rt_->force; }
    Vector3 currentTorque() const { return rt_->torque; }
    bool IsConnected() const;

    // Setters that take effect at once: the joint connects (or re-aims) from the transforms' poses
    // as they are now, and with autoConfigureConnectedAnchor on, connectedAnchor reads the new value
    // right away. Writing the fields instead takes effect at the next physics step.
    void SetConnectedBody(Rigidbody* body);
    void SetAnchor(const Vector3& local);
    void SetConnectedAnchor(const Vector3& local);
    void SetAutoConfigureConnectedAnchor(bool on);
    // (Re)connects now from the current poses; false while a body is not simulated yet.
    bool Connect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine side.
    void PreStep(PhysicsWorld& world, float dt);
    virtual void ApplyForces(PhysicsWorld& /*world*/, float /*dt*/) {}
    // After the step, before the break test: puts bodies back that drifted too far.
    virtual void Project(PhysicsWorld& /*world*/) {}
    void PostStep(PhysicsWorld& world, float dt);
    void BodyRemoved(Rigidbody& body);
    void BodyReshaped(Rigidbody& body);  // its centre of mass moved
    // massScale or connectedMassScale as the solver uses it: never negative, 1 when not finite.
    float SolverMassScale(bool connected) const;
    void Disconnect(PhysicsWorld& world);

protected:
    // Limits, drives and motors, given to the constraint before every step.
    virtual void Configure(btGeneric6DofSpring2Constraint& c) const = 0;
    virtual Vector3 SecondaryAxis() const;
    btGeneric6DofSpring2Constraint* Constraint() const { return rt_->constraint.get(); }
    Rigidbody* Body() const { return rt_->body; }
    Rigidbody* Connected() const { return rt_->connected; }
    Vector3 WorldAnchor() const;
    Vector3 WorldConnectedAnchor() const;
    Vector3 WorldAxis() const;

private:
    bool Attach(PhysicsWorld& world);
    // Applies edited anchors to a connected joint, or connects one that is not.
    void Refresh();
    void AutoConnectedAnchor();
    void UpdateFrames();
    // The joint frames in each body's centre-of-mass frame, from the transforms alone.
    btTransform FrameA() const;
    btTransform FrameB() const;
    void Break(float force);
    Quaternion FrameInBody() const;

    Fresh<JointRuntime> rt_;
};

}  // namespace engine
