/*
 * Ties a collider to the physics world as it is enabled, disabled, reparented and destroyed, and
 * answers bounds, closest-point and single-collider ray queries. The methods share the runtime
 * record rt_, which holds the world, the body and the Bullet shape. Bounds checks that the stored
 * shape still matches the current fields and builds a temporary one if not, while Raycast has the
 * world sync this collider first and then relies on the stored shape.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

ColliderRuntime::ColliderRuntime() = default;
ColliderRuntime::~ColliderRuntime() = default;

Collider::~Collider() {
    if (rt_->world) rt_->world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (rt_->world) rt_->world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->ForgetCollider(*this);
}

void Collider::OnTransformParentChanged() {
    // The rigidbody it belongs to may have changed.
    if (!rt_->world) return;
    // A collider of a body on its own object keeps that body wherever the object goes: re-adding it
    // would end its contacts in the middle of their delivery.
    if (rt_->body && &rt_->body->gameObject() == &gameObject()) return;
    // Kept in a local so that adding back does not depend on what the removal leaves in
    // rt_->world.
    PhysicsWorld* w = rt_->world;
    w->RemoveCollider(*this);
    w->AddCollider(*this);
}

Vector3 Collider::WorldCenter() const {
    return transform().TransformPoint(Params().center);
}

// A character's capsule stays upright however its transform is turned, so it gets the identity (w
// comes first).
Quaternion Collider::WorldRotation() const {
    return IsCharacter() ? Quaternion(1, 0, 0, 0) : transform().Rotation();
}

Bounds Collider::bounds() const {
    Bounds b(WorldCenter(), Vector3(0.0f));
    const btCollisionShape* shape = rt_->shape.get();
    std::unique_ptr<btCollisionShape> temp;
    // Edits since the last sync count at once.
    const bool stale = !(Params() == rt_->applied) || transform().LossyScale() != rt_->appliedScale;
    if (!shape || stale) {
        temp = MakeShape(Params(), transform().LossyScale());
        shape = temp.get();
    }
    // Without a shape the result is a box of zero size at the world centre.
    if (!shape) return b;
    btVector3 lo, hi;
    shape->getAabb(ToBt(WorldCenter(), WorldRotation()), lo, hi);
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    return bounds().ClosestPoint(position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (rt_->world) rt_->world->SyncPending(const_cast<Collider&>(*this));
    const btCollisionShape* shape = rt_->shape.get();
    if (!shape || !(maxDistance > 0.0f)) return false;
    // An origin inside the collider, or within about 1e-5 of it, counts as a miss, since
    // ClosestPoint gives back the origin itself there.
    if (Vec3::SqrMagnitude(ClosestPoint(ray.origin) - ray.origin) < 1e-10f) return false;
    const float length = std::isfinite(maxDistance) ? maxDistance : PhysicsWorld::kMaxQueryDistance;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(length));
    btCollisionObject* owner = rt_->object.get();
    // A collider with no Bullet object of its own is tested through its body's.
    if (!owner && rt_->body) owner = rt_->body->Runtime().body.get();
    if (!owner) return false;
    float fraction = 0.0f;
    // An exact answer is final, a miss included; Bullet's own ray test runs only when there is
    // none.
    if (const auto exact = PhysicsWorld::ExactRay(*this, from, to)) {
        if (!exact->hit) return false;
        fraction = exact->fraction;
        hit.point = FromBt(from.lerp(to, fraction));
        hit.normal = exact->normal;
    } else {
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromT, toT, owner, shape, PhysicsWorld::ShapePose(*this), cb);
        if (!cb.hasHit()) return false;
        fraction = cb.m_closestHitFraction;
        hit.point = FromBt(cb.m_hitPointWorld);
        hit.normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
    }
    // The fraction runs from 0 at the origin to 1 at length: 0.25 of a ray of length 20 gives 5.
    hit.distance = fraction * length;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = rt_->body;
    hit.transform = rt_->body ? &rt_->body->transform() : &transform();
    return true;
}

}  // namespace engine
