#include "engine/physics/Joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

JointRuntime::JointRuntime() = default;
JointRuntime::~JointRuntime() = default;

Joint::~Joint() {
    if (rt_.world) rt_.world->RemoveJoint(*this);
}

bool Joint::IsConnected() const {
    return rt_.constraint != nullptr;
}

void Joint::Awake() {
    // A joint needs a body of its own.
    if (!GetComponent<Rigidbody>()) gameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (!w) return;
    rt_.world = w;
    w->AddJoint(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = rt_.world) w->RemoveJoint(*this);
    rt_.world = nullptr;
}

Vector3 Joint::SecondaryAxis() const {
    return Vector3(0.0f, 1.0f, 0.0f);
}

Vector3 Joint::WorldAnchor() const {
    return transform().TransformPoint(anchor);
}

Vector3 Joint::WorldConnectedAnchor() const {
    return rt_.connected ? rt_.connected->transform().TransformPoint(connectedAnchor) : connectedAnchor;
}

Vector3 Joint::WorldAxis() const {
    return Vec3::Normalized(transform().TransformDirection(axis));
}

Quaternion Joint::FrameInBody() const {
    Vector3 x = Vec3::SqrMagnitude(axis) > 1e-12f ? Vec3::Normalized(axis) : Vector3(1, 0, 0);
    Vector3 y = SecondaryAxis();
    y = y - x * Vec3::Dot(x, y);
    if (Vec3::SqrMagnitude(y) < 1e-8f) {
        y = std::abs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
        y = y - x * Vec3::Dot(x, y);
    }
    y = Vec3::Normalized(y);
    const Vector3 z = Vec3::Cross(x, y);
    return Quat::Normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

bool Joint::Connect(PhysicsWorld& world) {
    Rigidbody* a = GetComponent<Rigidbody>();
    Rigidbody* b = connectedBody.Get();
    if (!a || a->Runtime().world != &world || a == b) return false;
    if (b && b->Runtime().world != &world) return false;  // wait until it simulates
    rt_.body = a;
    rt_.connected = b;
    const Quaternion frameWorld = transform().Rotation() * FrameInBody();
    const Vector3 worldAnchor = WorldAnchor();
    if (autoConfigureConnectedAnchor)
        connectedAnchor = b ? b->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    rt_.frameInConnected = b ? Quat::Inverse(b->transform().Rotation()) * frameWorld : frameWorld;
    btRigidBody& bodyA = *a->Runtime().body;
    btRigidBody& bodyB = b ? *b->Runtime().body : world.FixedBody();
    const btTransform frameA = bodyA.getWorldTransform().inverse() * ToBt(worldAnchor, frameWorld);
    const btTransform frameB = bodyB.getWorldTransform().inverse() * ToBt(WorldConnectedAnchor(), frameWorld);
    rt_.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
    rt_.feedback = std::make_unique<btJointFeedback>();
    rt_.constraint->setJointFeedback(rt_.feedback.get());
    Configure(*rt_.constraint);
    world.Dynamics().addConstraint(rt_.constraint.get(), !enableCollision);
    rt_.appliedAnchor = anchor;
    rt_.appliedConnectedAnchor = connectedAnchor;
    rt_.appliedAxis = axis;
    bodyA.activate(true);
    bodyB.activate(true);
    return true;
}

void Joint::UpdateFrames(PhysicsWorld& world) {
    rt_.appliedAnchor = anchor;
    rt_.appliedConnectedAnchor = connectedAnchor;
    rt_.appliedAxis = axis;
    const Rigidbody* b = rt_.connected;
    const btRigidBody& bodyA = *rt_.body->Runtime().body;
    const btRigidBody& bodyB = b ? *b->Runtime().body : world.FixedBody();
    const Quaternion frameA = transform().Rotation() * FrameInBody();
    const Quaternion frameB = b ? b->transform().Rotation() * rt_.frameInConnected : rt_.frameInConnected;
    rt_.constraint->setFrames(bodyA.getWorldTransform().inverse() * ToBt(WorldAnchor(), frameA),
                              bodyB.getWorldTransform().inverse() * ToBt(WorldConnectedAnchor(), frameB));
    rt_.body->Runtime().body->activate(true);
}

void Joint::PreStep(PhysicsWorld& world, float) {
    if (rt_.broken) return;
    if (rt_.constraint && connectedBody.Get() != rt_.connected) Disconnect(world);
    if (!rt_.constraint) {
        if (!Connect(world)) return;
    } else if (anchor != rt_.appliedAnchor || connectedAnchor != rt_.appliedConnectedAnchor ||
               axis != rt_.appliedAxis) {
        UpdateFrames(world);
    }
    Configure(*rt_.constraint);
    *rt_.feedback = btJointFeedback();
}

void Joint::PostStep(PhysicsWorld& world, float) {
    if (!rt_.constraint) return;
    rt_.force = FromBt(rt_.feedback->m_appliedForceBodyA);
    rt_.torque = FromBt(rt_.feedback->m_appliedTorqueBodyA);
    const float force = Vec3::Magnitude(rt_.force);
    if (force > breakForce || Vec3::Magnitude(rt_.torque) > breakTorque) {
        Disconnect(world);
        Break(force);
    }
}

void Joint::Break(float force) {
    rt_.broken = true;
    const Ref<Joint> self(this);
    std::vector<Ref<Component>> targets;
    for (const auto& c : gameObject().AllComponents()) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        if (Component* c = r.Get(); c && gameObject().ActiveInHierarchy()) c->OnJointBreak(force);
        if (!self) return;
    }
    Destroy(this);
}

void Joint::BodyRemoved(Rigidbody& body) {
    if (rt_.world && (rt_.body == &body || rt_.connected == &body)) Disconnect(*rt_.world);
}

void Joint::Disconnect(PhysicsWorld& world) {
    if (rt_.constraint) {
        world.Dynamics().removeConstraint(rt_.constraint.get());
        if (rt_.body && rt_.body->Runtime().body) rt_.body->Runtime().body->activate(true);
        if (rt_.connected && rt_.connected->Runtime().body) rt_.connected->Runtime().body->activate(true);
    }
    rt_.constraint.reset();
    rt_.body = nullptr;
    rt_.connected = nullptr;
}

}  // namespace engine
