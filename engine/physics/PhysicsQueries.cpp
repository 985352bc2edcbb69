/*
 * Runs ray casts, shape sweeps and overlap tests against the Bullet world and turns the results
 * into engine colliders and hits. Callback structs first gather raw results during the Bullet
 * call; afterwards each one is resolved to a Collider, passed through Accepts and, for casts, made
 * into a RaycastHit. SweepAll also runs Overlap at its start pose to leave out what the shape
 * already touches. Casts return their hits nearest first, while overlaps return each collider
 * once.
 */
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// One result as Bullet reported it, before it is known which Collider it belongs to. fraction runs
// from 0 at the start of the cast to 1 at its end.
struct RawHit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 point;
    btVector3 normal;
};

// Returning m_closestHitFraction unchanged keeps Bullet searching the full length. Returning the
// hit's own fraction would clip the ray there and lose what lies behind.
struct AllRayHits : btCollisionWorld::RayResultCallback {
    std::vector<RawHit> hits;
    btVector3 from, to;
    AllRayHits(const btVector3& f, const btVector3& t) : from(f), to(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet puts the child's number in m_triangleIndex. Without shape
        // info there is no child to name, hence -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // A normal in object space needs only the rotation, since it is a direction.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, child, r.m_hitFraction, from.lerp(to, r.m_hitFraction), n});
        return m_closestHitFraction;
    }
};

struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    std::vector<RawHit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Despite its name, m_hitPointLocal holds a world position in a convex sweep, so it is
        // stored untransformed.
        hits.push_back({r.m_hitCollisionObject, child, r.m_hitFraction, r.m_hitPointLocal, n});
        return m_closestHitFraction;
    }
};

struct OverlapHits : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<std::pair<const btCollisionObject*, int>> hits;
    explicit OverlapHits(const btCollisionObject* s) : self(s) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes. Exact touching, at 0, counts as
        // overlap.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can arrive on either side of the pair, so object and child index must be taken
        // from the same, other side.
        const bool firstIsOther = w0->getCollisionObject() != self;
        hits.emplace_back(firstIsOther ? w0->getCollisionObject() : w1->getCollisionObject(),
                          firstIsOther ? index0 : index1);
        return 0;
    }
};

// c must not be null. The transform is the rigidbody's when there is one, so a hit on a child
// collider reports the body that carries it.
RaycastHit MakeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit h;
    h.point = FromBt(point);
    h.normal = normal.length2() > 0 ? Vec3::Normalized(FromBt(normal)) : Vector3(0.0f);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
    return h;
}

// Relies on ClosestPoint giving back a point inside the collider unchanged. The limit is on the
// squared distance, so points within 0.00001 of the surface count as enclosed too.
bool Encloses(const Collider& c, const Vector3& p) {
    // An open triangle mesh has no inside.
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c); mesh && !mesh->convex) return false;
    return Vec3::SqrMagnitude(c.ClosestPoint(p) - p) < 1e-10f;
}

// An unbounded reach stops at the horizon; a NaN or negative one reaches nothing.
float QueryLength(float distance) {
    // Negative infinity is caught here, so the isinf test below sees only the positive one.
    if (std::isnan(distance) || distance < 0.0f) return 0.0f;
    return std::isinf(distance) ? PhysicsWorld::kMaxQueryDistance : distance;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Layer 8 passes mask 256, as 256 >> 8 leaves bit 0 set, but not mask 255. The shift is done on an
// unsigned value and limited to 0 to 31, which keeps it defined for a negative mask.
bool PhysicsWorld::Accepts(const Collider& c, const QueryFilter& f) const {
    if (!((static_cast<unsigned>(f.layerMask) >> (c.gameObject().layer & 31)) & 1u)) return false;
    // Reads the runtime's applied value, not the collider's public isTrigger field.
    if (c.Runtime().applied.isTrigger && !f.hitTriggers) return false;
    // A query made on behalf of a collider skips that collider and those it would not collide
    // with.
    if (f.against && (&c == f.against || !ShouldCollide(*f.against, c))) return false;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RayAll(const Vector3& origin, const Vector3& direction, float distance,
                                             const QueryFilter& filter) const {
    std::vector<RaycastHit> out;
    const float length = QueryLength(distance);
    // A direction shorter than 0.000001 cannot be normalised reliably. Such input gives an empty
    // list, not an error.
    if (!(length > 0.0f) || !Finite(origin) || !Finite(direction) || Vec3::SqrMagnitude(direction) < 1e-12f)
        return out;
    const Vector3 dir = Vec3::Normalized(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllRayHits cb(from, to);
    // The default subsimplex cast loses precision against large boxes such as floors.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    dynamics_->rayTest(from, to, cb);
    for (const RawHit& h : cb.hits) {
        Collider* c = ResolveCollider(h.object, h.child);
        // A collider around the ray's origin is dropped, so a ray cast from inside an object does
        // not hit that object.
        if (!c || !Accepts(*c, filter) || Encloses(*c, origin)) continue;
        // The direction was normalised, so fraction times length is in world units: 0.25 of a 20
        // unit cast is 5.
        out.push_back(MakeHit(c, h.point, h.normal, h.fraction * length));
    }
    // Bullet reports hits in no order of distance; after sorting, the first is the nearest.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return out;
}

std::vector<RaycastHit> PhysicsWorld::SweepAll(const btConvexShape& shape, const Quaternion& rotation,
                                               const Vector3& origin, const Vector3& direction,
                                               float distance, const QueryFilter& filter) const {
    std::vector<RaycastHit> out;
    const float length = QueryLength(distance);
    if (!(length > 0.0f) || !Finite(origin) || !Finite(direction) || Vec3::SqrMagnitude(direction) < 1e-12f)
        return out;
    const Vector3 dir = Vec3::Normalized(direction);
    const btTransform from = ToBt(origin, rotation), to = ToBt(origin + dir * length, rotation);
    // Uses the same filter as the sweep, so the two lists can be compared. Colliders found here
    // are skipped below, even if the sweep also reports them.
    const std::vector<Collider*> atStart = Overlap(shape, from, filter);
    AllSweepHits cb;
    dynamics_->convexSweepTest(&shape, from, to, cb, 0.0f);
    for (const RawHit& h : cb.hits) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter)) continue;
        if (std::find(atStart.begin(), atStart.end(), c) != atStart.end()) continue;
        // The distance is how far the shape travelled before contact, not the distance from origin
        // to the contact point.
        out.push_back(MakeHit(c, h.point, h.normal, h.fraction * length));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::Overlap(const btCollisionShape& shape, const btTransform& pose,
                                             const QueryFilter& filter) const {
    // The probe is never added to the world and lives only for this call. The casts are needed
    // because Bullet takes the shape and runs contactTest through non-const access.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    OverlapHits cb(&probe);
    const_cast<btDiscreteDynamicsWorld&>(*dynamics_).contactTest(&probe, cb);
    std::vector<Collider*> out;
    for (const auto& [object, child] : cb.hits) {
        Collider* c = ResolveCollider(object, child);
        if (!c || !Accepts(*c, filter)) continue;
        // One collider can yield several contact points; only the first adds it.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

}  // namespace engine
