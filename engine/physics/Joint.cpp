/*
 * Ties two Bullet bodies with a six-axis constraint, keeps it in step with the joint's fields and
 * breaks it under load. OnEnable registers with the PhysicsWorld, PreStep attaches or updates the
 * constraint, and PostStep projects, reads the forces and tests for a break. rt_ holds the bodies
 * in use and the anchors, axis and centres of mass last applied, which later calls compare with
 * the present ones to find edits. Derived classes shape the motion through Configure. Once broken
 * is set, the joint does not connect again.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Guarded.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/JointSolver.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

JointRuntime::JointRuntime() = default;
JointRuntime::~JointRuntime() = default;

Joint::~Joint() {
    // OnDisable clears world, so this runs only when the joint dies while still registered.
    if (rt_->world) rt_->world->RemoveJoint(*this);
}

bool Joint::IsConnected() const {
    return rt_->constraint != nullptr;
}

void Joint::Awake() {
    // A joint needs a body of its own.
    if (!GetComponent<Rigidbody>()) gameObject().AddComponent<Rigidbody>();
}

void Joint::OnEnable() {
    PhysicsWorld* w = PhysicsWorld::Find();
    // Without a world the joint stays unregistered until the next OnEnable, and Connect returns
    // false.
    if (!w) return;
    rt_->world = w;
    w->AddJoint(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = rt_->world) w->RemoveJoint(*this);
    rt_->world = nullptr;
}

float Joint::SolverMassScale(bool connected) const {
    const float s = connected ? connectedMassScale : massScale;
    return std::isfinite(s) ? std::max(0.0f, s) : 1.0f;
}

Vector3 Joint::SecondaryAxis() const {
    return Vector3(0.0f, 1.0f, 0.0f);
}

Vector3 Joint::WorldAnchor() const {
    return transform().TransformPoint(anchor);
}

Vector3 Joint::WorldConnectedAnchor() const {
    return rt_->connected ? rt_->connected->transform().TransformPoint(connectedAnchor) : connectedAnchor;
}

Vector3 Joint::WorldAxis() const {
    return Vec3::Normalized(transform().TransformDirection(axis));
}

// Builds a right-handed frame with x along axis and y as the part of the secondary axis at right
// angles to it. If the two are parallel, another y is picked: axis (0,1,0) with secondary (0,1,0)
// leaves y zero, and since |x.y| is 1, y becomes (0,0,1) and z (1,0,0). A zero axis falls back to
// x.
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

btTransform Joint::FrameA() const {
    const Transform& t = transform();
    // Goes through world space and back by position and rotation only, since a Bullet body carries
    // no scale; subtracting com then moves the origin to the centre of mass, where Bullet has it.
    const Vector3 local =
        Quat::Inverse(t.Rotation()) * (WorldAnchor() - t.Position()) - rt_->body->Runtime().com;
    return ToBt(local, FrameInBody());
}

btTransform Joint::FrameB() const {
    const Rigidbody* b = rt_->connected;
    // Tied to the world, the anchor and the frame are already in world space.
    if (!b) return ToBt(connectedAnchor, rt_->frameInConnected);
    const Transform& t = b->transform();
    const Vector3 local =
        Quat::Inverse(t.Rotation()) * (WorldConnectedAnchor() - t.Position()) - b->Runtime().com;
    return ToBt(local, rt_->frameInConnected);
}

// Makes the two anchors meet at this moment, so connecting does not pull the bodies together.
void Joint::AutoConnectedAnchor() {
    const Rigidbody* b = connectedBody.Get();
    connectedAnchor = b ? b->transform().InverseTransformPoint(WorldAnchor()) : WorldAnchor();
}

// Expects no constraint to be attached, so callers disconnect first. The bodies, connectedAnchor
// and frameInConnected must be set before FrameA and FrameB read them.
bool Joint::Attach(PhysicsWorld& world) {
    Rigidbody* a = GetComponent<Rigidbody>();
    Rigidbody* b = connectedBody.Get();
    if (!a || a->Runtime().world != &world || a == b) return false;
    if (b && b->Runtime().world != &world) return false;  // wait until it simulates
    rt_->body = a;
    rt_->connected = b;
    // Both bodies as their transforms have them now: code may have moved either since the last step.
    const Quaternion frameWorld = transform().Rotation() * FrameInBody();
    if (autoConfigureConnectedAnchor) AutoConnectedAnchor();
    // Stores the same world frame as seen from the other body, so the present relative rotation
    // counts as zero.
    rt_->frameInConnected = b ? Quat::Inverse(b->transform().Rotation()) * frameWorld : frameWorld;
    btRigidBody& bodyA = *a->Runtime().body;
    btRigidBody& bodyB = b ? *b->Runtime().body : world.FixedBody();
    rt_->constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, FrameA(), FrameB(), RO_XYZ);
    rt_->feedback = std::make_unique<btJointFeedback>();
    // Bullet keeps a raw pointer and writes the step's forces there, so rt_ owns the feedback.
    rt_->constraint->setJointFeedback(rt_->feedback.get());
    rt_->constraint->setUserConstraintType(kJointTag);
    rt_->constraint->setUserConstraintPtr(this);
    Configure(*rt_->constraint);
    // Bullet's flag means the reverse: true turns off collision between the linked bodies.
    world.Dynamics().addConstraint(rt_->constraint.get(), !enableCollision);
    rt_->appliedAnchor = anchor;
    rt_->appliedConnectedAnchor = connectedAnchor;
    rt_->appliedAxis = axis;
    rt_->appliedComA = a->Runtime().com;
    rt_->appliedComB = b ? b->Runtime().com : Vector3(0.0f);
    bodyA.activate(true);
    bodyB.activate(true);
    return true;
}

// Needs a live constraint. frameInConnected stays as Attach stored it, so moving an anchor does
// not reset the rest rotation. Sleeping bodies are woken, or they would not react to the change.
void Joint::UpdateFrames() {
    rt_->appliedAnchor = anchor;
    rt_->appliedConnectedAnchor = connectedAnchor;
    rt_->appliedAxis = axis;
    rt_->appliedComA = rt_->body->Runtime().com;
    rt_->appliedComB = rt_->connected ? rt_->connected->Runtime().com : Vector3(0.0f);
    rt_->constraint->setFrames(FrameA(), FrameB());
    rt_->body->Runtime().body->activate(true);
    if (rt_->connected) rt_->connected->Runtime().body->activate(true);
}

void Joint::BodyReshaped(Rigidbody& body) {
    if (!rt_->constraint || (rt_->body != &body && rt_->connected != &body)) return;
    const Vector3 comB = rt_->connected ? rt_->connected->Runtime().com : Vector3(0.0f);
    // An unchanged centre of mass leaves the frames valid, and the bodies are not woken for
    // nothing.
    if (rt_->body->Runtime().com != rt_->appliedComA || comB != rt_->appliedComB) UpdateFrames();
}

bool Joint::Connect() {
    PhysicsWorld* w = rt_->world;
    if (!w || rt_->broken) return false;
    Disconnect(*w);
    return Attach(*w);
}

void Joint::Refresh() {
    PhysicsWorld* w = rt_->world;
    if (!w || rt_->broken) return;
    // A different connected body needs a new constraint, as Bullet fixes the pair when it is
    // built.
    if (!rt_->constraint || connectedBody.Get() != rt_->connected) {
        Connect();
        return;
    }
    if (autoConfigureConnectedAnchor) AutoConnectedAnchor();
    UpdateFrames();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    // Setting it again takes fresh frames too.
    connectedBody = body;
    Connect();
}

void Joint::SetAnchor(const Vector3& local) {
    anchor = local;
    Refresh();
}

void Joint::SetConnectedAnchor(const Vector3& local) {
    connectedAnchor = local;
    // If not connected, or if the body has changed too, the next PreStep picks the value up.
    if (rt_->constraint && connectedBody.Get() == rt_->connected) UpdateFrames();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConfigureConnectedAnchor = on;
    if (on) Refresh();
}

void Joint::PreStep(PhysicsWorld& world, float) {
    if (rt_->broken) return;
    if (rt_->constraint && connectedBody.Get() != rt_->connected) Disconnect(world);
    if (!rt_->constraint) {
        // A failed attach is tried again at the next step.
        if (!Attach(world)) return;
    } else if (anchor != rt_->appliedAnchor || connectedAnchor != rt_->appliedConnectedAnchor ||
               axis != rt_->appliedAxis) {
        // Only a moved anchor recomputes connectedAnchor; an edit to connectedAnchor alone is kept
        // even with auto configuration on.
        if (autoConfigureConnectedAnchor && anchor != rt_->appliedAnchor) AutoConnectedAnchor();
        UpdateFrames();
    }
    Configure(*rt_->constraint);
    *rt_->feedback = btJointFeedback();
}

void Joint::PostStep(PhysicsWorld& world, float) {
    if (!rt_->constraint) return;
    // Runs before the break test, while the constraint still exists.
    Project(world);
    rt_->force = FromBt(rt_->feedback->m_appliedForceBodyA);
    rt_->torque = FromBt(rt_->feedback->m_appliedTorqueBodyA);
    const float force = Vec3::Magnitude(rt_->force);
    if (force > breakForce || Vec3::Magnitude(rt_->torque) > breakTorque) {
        Disconnect(world);
        // The force is passed as a copy taken before the disconnect. A break by torque alone
        // reports the force too.
        Break(force);
    }
}

void Joint::Break(float force) {
    rt_->broken = true;
    // Handlers may destroy this joint or change the component list, so the loop walks a copy of
    // weakly held targets and stops once self is gone.
    const Ref<Joint> self(this);
    std::vector<Ref<Component>> targets;
    for (const auto& c : gameObject().AllComponents()) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        if (Component* c = r.Get(); c && gameObject().ActiveInHierarchy())
            Guarded(r, [&] { c->OnJointBreak(force); });
        if (!self) return;
    }
    Destroy(this);
}

void Joint::BodyRemoved(Rigidbody& body) {
    // Leaves world set, so PreStep can attach again if the body comes back.
    if (rt_->world && (rt_->body == &body || rt_->connected == &body)) Disconnect(*rt_->world);
}

void Joint::Disconnect(PhysicsWorld& world) {
    if (rt_->constraint) {
        // Must come before the reset below, because Bullet's world holds only a raw pointer to the
        // constraint. Waking the bodies lets them move once nothing holds them.
        world.Dynamics().removeConstraint(rt_->constraint.get());
        if (rt_->body && rt_->body->Runtime().body) rt_->body->Runtime().body->activate(true);
        if (rt_->connected && rt_->connected->Runtime().body) rt_->connected->Runtime().body->activate(true);
    }
    rt_->constraint.reset();
    rt_->body = nullptr;
    rt_->connected = nullptr;
}

}  // namespace engine
