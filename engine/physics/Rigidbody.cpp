/*
 * Connects the Rigidbody component to its Bullet body, which exists only while the runtime state
 * in rt_ holds one. Enabling adds the component to the physics world, and disabling or destroying
 * it takes it out again. Getters read the live body and otherwise fall back on stored values or
 * the transform. Most methods that change motion first call Settle, so that pending settings are
 * applied, and only then fetch the body. Move targets and centre of mass changes are only recorded
 * here.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

TARN_REGISTER_COMPONENT(Rigidbody);

RigidbodyRuntime::RigidbodyRuntime() = default;
RigidbodyRuntime::~RigidbodyRuntime() = default;

Rigidbody::~Rigidbody() {
    if (rt_->world) rt_->world->RemoveBody(*this);
}

// Without a physics world nothing is added, and the methods below work from their fallbacks.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (rt_->world) rt_->world->RemoveBody(*this);
}

// Maps a child number from a Bullet result to its collider. A body that is not a compound has one
// answer and ignores the number, so -1 works there. With three solids in a compound, 0 to 2 are
// valid and -1 or 3 give null.
Collider* Rigidbody::ColliderAt(int childIndex) const {
    if (rt_->solids.empty()) return nullptr;
    if (!rt_->compound) return rt_->solids.front();
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= rt_->solids.size()) return nullptr;
    return rt_->solids[static_cast<size_t>(childIndex)];
}

Vector3 Rigidbody::velocity() const {
    return rt_->body ? FromBt(rt_->body->getLinearVelocity()) : rt_->velocity;
}

// Must run before rt_->body is read or written, so that a new velocity or force acts on a body
// with current settings.
void Rigidbody::Settle() {
    if (rt_->world) rt_->world->ApplyPendingSettings(*this);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    Settle();
    // Kept even without a body, so velocity() returns it.
    rt_->velocity = v;
    rt_->velocityWritten = true;
    if (!rt_->body) return;
    rt_->body->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a non-zero velocity has to wake it. Setting zero
    // leaves a resting body asleep.
    if (v != Vector3(0.0f)) rt_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return rt_->body ? FromBt(rt_->body->getAngularVelocity()) : rt_->angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    Settle();
    const float len = Vec3::Magnitude(w);
    // Scales the vector down and keeps its axis: (0, 0, 10) with a limit of 7 becomes (0, 0, 7).
    // The test for len above zero rules out a division by zero.
    const Vector3 clamped = len > maxAngularVelocity && len > 0.0f ? w * (maxAngularVelocity / len) : w;
    rt_->angularVelocity = clamped;
    if (!rt_->body) return;
    rt_->body->setAngularVelocity(ToBt(clamped));
    if (clamped != Vector3(0.0f)) rt_->body->activate(true);
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    rt_->com = local;
    rt_->comSet = true;
    // The body is not touched here; the flag marks its shape as needing an update.
    rt_->shapeDirty = true;
}

void Rigidbody::ResetCenterOfMass() {
    rt_->comSet = false;
    rt_->shapeDirty = true;
}

// Bullet places a body by its centre of mass, so the rotated offset is taken off again. With com
// (0, 1, 0), no rotation and a Bullet origin of (3, 5, 2), the result is (3, 4, 2).
Vector3 Rigidbody::position() const {
    if (!rt_->body) return transform().Position();
    return FromBt(rt_->body->getWorldTransform().getOrigin()) - rotation() * rt_->com;
}

Quaternion Rigidbody::rotation() const {
    return rt_->body ? FromBt(rt_->body->getWorldTransform().getRotation()) : transform().Rotation();
}

// The other half of the pose comes from the transform: code may have written it since the last step.
void Rigidbody::SetPosition(const Vector3& p) {
    if (rt_->world)
        rt_->world->PlaceBody(*this, p, transform().Rotation());
    else
        transform().SetPosition(p);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (rt_->world)
        rt_->world->PlaceBody(*this, transform().Position(), Quat::Normalize(q));
    else
        transform().SetRotation(Quat::Normalize(q));
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return rt_->body ? FromBt(rt_->body->getWorldTransform().getOrigin())
                     : transform().Position() + transform().Rotation() * rt_->com;
}

namespace {
// Forces and sleep requests are ignored for static and kinematic bodies, and when there is no
// body.
bool Movable(const btRigidBody* body) {
    return body && !body->isStaticOrKinematicObject();
}
}  // namespace

// For a body of mass 2 and a force of (10, 0, 0), a step of 0.02 s adds 0.1 to the speed in Force
// mode and 0.2 in Acceleration. Impulse adds 5 at once and VelocityChange adds 10, whatever the
// mass.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    Settle();
    btRigidBody* body = rt_->body.get();
    // The dot product is not finite if one component is NaN or infinite. Components around 1e20
    // overflow when squared and are refused as well.
    if (!Movable(body) || !std::isfinite(Vec3::Dot(force, force))) return;
    body->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            body->applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // Bullet applies the linear factor to forces and impulses itself, but not to a
            // velocity that is set directly. Without it, a locked axis would start to move.
            body->setLinearVelocity(body->getLinearVelocity() + ToBt(force) * body->getLinearFactor());
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    Settle();
    btRigidBody* body = rt_->body.get();
    if (!Movable(body) || !std::isfinite(Vec3::Dot(torque, torque))) return;
    body->activate(true);
    const btVector3 t = ToBt(torque);
    // Bullet stores the inverse inertia, so it is inverted back to turn an angular acceleration
    // into the torque that produces it.
    const btMatrix3x3 inertia = body->getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body->applyTorque(inertia * t);
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    Settle();
    btRigidBody* body = rt_->body.get();
    if (!Movable(body) || !std::isfinite(Vec3::Dot(force, force))) return;
    body->activate(true);
    // Bullet expects the offset from the centre of mass in world axes. A force applied exactly
    // there has a zero arm and causes no spin.
    const btVector3 arm = ToBt(position - worldCenterOfMass());
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * mass, arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // Multiplying by mass cancels Bullet's division, so the centre's velocity changes by f
            // while the arm still adds spin.
            body->applyImpulse(f * mass, arm);
            break;
    }
}

// upwardsModifier lowers the point the push comes from, but the radius check uses the real
// position. Force 100 at (0, 0, 0) with radius 10 and modifier 1 on a centre at (3, 3, 0) gives d
// = (3, 4, 0), distance 5 and falloff 0.5, so the push is (30, 40, 0). A radius of zero or less
// means no cutoff and no falloff.
void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vector3 centre = worldCenterOfMass();
    const Vector3 origin = position - Vector3(0.0f, upwardsModifier, 0.0f);
    const Vector3 d = centre - origin;
    const float dist = Vec3::Magnitude(d);
    if (radius > 0.0f && Vec3::Distance(centre, position) > radius) return;
    const float falloff = radius > 0.0f ? 1.0f - Mathf::Clamp01(dist / radius) : 1.0f;
    // With the centre on the origin there is no direction to take, so the push goes straight up.
    const Vector3 dir = dist > 1e-6f ? d / dist : Vector3(0.0f, 1.0f, 0.0f);
    AddForce(dir * force * falloff, mode);
}

// Only stores the target; a later call before it is used replaces it.
void Rigidbody::MovePosition(const Vector3& p) {
    rt_->hasMovePosition = true;
    rt_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    rt_->hasMoveRotation = true;
    rt_->moveRotation = Quat::Normalize(q);
}

// Adds the spin's share to the centre's velocity: turning at (0, 0, 2), a point 1 unit along x
// gains (0, 2, 0).
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    return velocity() + Vec3::Cross(angularVelocity(), p - worldCenterOfMass());
}

void Rigidbody::Sleep() {
    Settle();
    if (!Movable(rt_->body.get())) return;
    // Velocities are cleared first, so the body does not resume its old motion when it wakes.
    rt_->body->setLinearVelocity(btVector3(0, 0, 0));
    rt_->body->setAngularVelocity(btVector3(0, 0, 0));
    rt_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (rt_->body) rt_->body->activate(true);
}

// A component without a body is reported as awake.
bool Rigidbody::IsSleeping() const {
    return rt_->body && rt_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
