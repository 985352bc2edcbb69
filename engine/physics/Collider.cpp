#include "engine/physics/Collider.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ColliderRuntime::ColliderRuntime() = default;
ColliderRuntime::~ColliderRuntime() = default;

Collider::~Collider() {
    if (rt_.world) rt_.world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (rt_.world) rt_.world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->ForgetCollider(*this);
}

void Collider::OnTransformParentChanged() {
    // The rigidbody it belongs to may have changed.
    if (!rt_.world) return;
    PhysicsWorld* w = rt_.world;
    w->RemoveCollider(*this);
    w->AddCollider(*this);
}

Vector3 Collider::WorldCenter() const {
    return transform().TransformPoint(Params().center);
}

Quaternion Collider::WorldRotation() const {
    return IsCharacter() ? Quaternion(1, 0, 0, 0) : transform().Rotation();
}

const PhysicMaterial& Collider::Material() const {
    static const PhysicMaterial fallback;
    return material ? *material : fallback;
}

Bounds Collider::bounds() const {
    Bounds b(WorldCenter(), Vector3(0.0f));
    const btCollisionShape* shape = rt_.shape.get();
    std::unique_ptr<btCollisionShape> temp;
    if (!shape) {
        temp = MakeShape(Params(), transform().LossyScale());
        shape = temp.get();
    }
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
    const btCollisionShape* shape = rt_.shape.get();
    if (!shape || !(maxDistance > 0.0f)) return false;
    if (Vec3::SqrMagnitude(ClosestPoint(ray.origin) - ray.origin) < 1e-10f) return false;
    const float length = std::isfinite(maxDistance) ? maxDistance : PhysicsWorld::kMaxQueryDistance;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(length));
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionObject* owner = rt_.object.get();
    if (!owner && rt_.body) owner = rt_.body->Runtime().body.get();
    if (!owner) return false;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, owner, shape, ToBt(WorldCenter(), WorldRotation()), cb);
    if (!cb.hasHit()) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = rt_.body;
    hit.transform = rt_.body ? &rt_.body->transform() : &transform();
    return true;
}

}  // namespace engine
