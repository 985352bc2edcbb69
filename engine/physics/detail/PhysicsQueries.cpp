#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/MeshHullShape.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace {

struct RawHit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 point;
    btVector3 normal;
};

struct AllRayHits : btCollisionWorld::RayResultCallback {
    std::vector<RawHit> hits;
    btVector3 from, to;
    AllRayHits(const btVector3& f, const btVector3& t) : from(f), to(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, child, r.m_hitFraction, from.lerp(to, r.m_hitFraction), n});
        return m_closestHitFraction;
    }
};

// Every object whose bounds the segment crosses, as the world's own ray test would consider.
struct BroadRayObjects : btBroadphaseRayCallback {
    const btCollisionWorld::RayResultCallback& filter;
    std::vector<const btCollisionObject*> objects;
    BroadRayObjects(const btVector3& from, const btVector3& to, const btCollisionWorld::RayResultCallback& f)
        : filter(f) {
        // As the world's own ray test sets it up: a unit direction, the reach in metres.
        const btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0 ? BT_LARGE_FLOAT : 1 / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = d.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
    std::vector<RawHit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_hitCollisionObject, child, r.m_hitFraction, r.m_hitPointLocal, n});
        return m_closestHitFraction;
    }
};

struct ContactHit {
    const btCollisionObject* object;
    int child;
    btVector3 outward;  // for the probe
    float distance;
};

struct ContactHits : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    float within;
    std::vector<ContactHit> hits;
    ContactHits(const btCollisionObject* s, float w) : self(s), within(w) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > within) return 0;
        // The normal points towards the first object the callback is given.
        const bool firstIsOther = w0->getCollisionObject() != self;
        hits.push_back({firstIsOther ? w0->getCollisionObject() : w1->getCollisionObject(),
                        firstIsOther ? index0 : index1,
                        firstIsOther ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB, cp.getDistance()});
        return 0;
    }
};

std::vector<ContactHit> ContactTest(const btDiscreteDynamicsWorld& world, const btCollisionShape& shape,
                                    const btTransform& pose, float within) {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    ContactHits cb(&probe, within);
    const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, cb);
    return std::move(cb.hits);
}

// Ray pieces in the shape's frame, in double: the crossing must be exact near the surface.
using D3 = glm::dvec3;

struct Crossing {
    double t = 2.0;
    D3 normal{0.0};
};

// Entry of o + t d into a sphere; none when it starts inside.
void CrossSphere(const D3& o, const D3& d, const D3& centre, double r, Crossing& best) {
    const D3 rel = o - centre;
    const double a = glm::dot(d, d), b = glm::dot(rel, d), c = glm::dot(rel, rel) - r * r;
    const double disc = b * b - a * c;
    if (c <= 0.0 || a <= 0.0 || disc < 0.0) return;
    const double t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0 || t >= best.t) return;
    best.t = t;
    best.normal = (rel + d * t) / r;
}

void CrossBox(const D3& o, const D3& d, const D3& half, Crossing& best) {
    double enter = -1e300, exit = 1e300;
    D3 normal(0.0);
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0) {
            if (std::abs(o[i]) > half[i]) return;
            continue;
        }
        double nearT = (-half[i] - o[i]) / d[i], farT = (half[i] - o[i]) / d[i];
        double side = -1.0;
        if (nearT > farT) {
            std::swap(nearT, farT);
            side = 1.0;
        }
        if (nearT > enter) {
            enter = nearT;
            normal = D3(0.0);
            normal[i] = side;
        }
        exit = std::min(exit, farT);
    }
    if (enter < 0.0 || enter > exit || enter >= best.t) return;
    best.t = enter;
    best.normal = normal;
}

void CrossCapsule(const D3& o, const D3& d, int axis, double r, double half, Crossing& best) {
    D3 centre(0.0);
    centre[axis] = half;
    CrossSphere(o, d, centre, r, best);
    CrossSphere(o, d, -centre, r, best);
    D3 po = o, pd = d;
    po[axis] = pd[axis] = 0.0;
    const double a = glm::dot(pd, pd), b = glm::dot(po, pd), c = glm::dot(po, po) - r * r;
    const double disc = b * b - a * c;
    if (c <= 0.0 || a <= 0.0 || disc < 0.0) return;
    const double t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0 || t >= best.t || std::abs(o[axis] + d[axis] * t) > half) return;
    best.t = t;
    best.normal = (po + pd * t) / r;
}

// Entry into the hull bounded by outward planes; none when it starts inside or misses.
void CrossPlanes(const D3& o, const D3& d, const std::vector<btVector4>& planes, Crossing& best) {
    double enter = -1e300, exit = 1e300;
    D3 normal(0.0);
    for (const btVector4& p : planes) {
        const D3 n(p.x(), p.y(), p.z());
        const double along = glm::dot(n, d), above = glm::dot(n, o) - static_cast<double>(p.w());
        if (along == 0.0) {
            if (above > 0.0) return;
            continue;
        }
        const double t = -above / along;
        if (along < 0.0 && t > enter) {
            enter = t;
            normal = n;
        } else if (along > 0.0) {
            exit = std::min(exit, t);
        }
    }
    if (enter < 0.0 || enter > exit || enter >= best.t) return;
    best.t = enter;
    best.normal = normal;
}

D3 ToD(const btVector3& v) {
    return D3(v.x(), v.y(), v.z());
}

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

bool Encloses(const Collider& c, const Vector3& p) {
    // An open triangle mesh has no inside.
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c); mesh && !mesh->convex) return false;
    return Vec3::SqrMagnitude(c.ClosestPoint(p) - p) < 1e-10f;
}

// An unbounded reach stops at the horizon; a NaN or negative one reaches nothing.
float QueryLength(float distance) {
    if (std::isnan(distance) || distance < 0.0f) return 0.0f;
    return std::isinf(distance) ? PhysicsWorld::kMaxQueryDistance : distance;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

btTransform PhysicsWorld::ShapePose(const Collider& c) {
    const ColliderRuntime& rt = c.Runtime();
    if (rt.object) return rt.object->getWorldTransform();
    if (rt.body && rt.body->Runtime().body)
        return rt.body->Runtime().body->getWorldTransform() * ToBt(rt.localPosition, rt.localRotation);
    return ToBt(c.WorldCenter(), c.WorldRotation());
}

std::optional<PhysicsWorld::RayCrossing> PhysicsWorld::ExactRay(const Collider& c, const btVector3& from,
                                                                const btVector3& to) {
    const btCollisionShape* shape = c.Runtime().shape.get();
    if (!shape) return std::nullopt;
    const int type = shape->getShapeType();
    const auto* hull =
        type == CONVEX_HULL_SHAPE_PROXYTYPE ? dynamic_cast<const MeshHullShape*>(shape) : nullptr;
    if (hull && hull->Planes().empty()) return std::nullopt;
    if (!hull && type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
        type != CAPSULE_SHAPE_PROXYTYPE)
        return std::nullopt;
    const btTransform pose = ShapePose(c);
    const btMatrix3x3 basis = pose.getBasis();
    const D3 o = ToD(basis.transpose() * (from - pose.getOrigin()));
    const D3 d = ToD(basis.transpose() * (to - from));
    Crossing best;
    if (hull) {
        CrossPlanes(o, d, hull->Planes(), best);
    } else if (type == BOX_SHAPE_PROXYTYPE) {
        CrossBox(o, d, ToD(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()), best);
    } else if (type == SPHERE_SHAPE_PROXYTYPE) {
        CrossSphere(o, d, D3(0.0), static_cast<const btSphereShape*>(shape)->getRadius(), best);
    } else {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        CrossCapsule(o, d, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight(), best);
    }
    RayCrossing out;
    if (best.t > 1.0) return out;
    out.hit = true;
    out.fraction = static_cast<float>(best.t);
    const btVector3 n(static_cast<btScalar>(best.normal.x), static_cast<btScalar>(best.normal.y),
                      static_cast<btScalar>(best.normal.z));
    out.normal = Vec3::Normalized(FromBt(basis * n));
    return out;
}

bool PhysicsWorld::Accepts(const Collider& c, const QueryFilter& f) const {
    if (!((static_cast<unsigned>(f.layerMask) >> (c.gameObject().layer & 31)) & 1u)) return false;
    if (c.Runtime().applied.isTrigger && !f.hitTriggers) return false;
    if (f.against && (&c == f.against || !ShouldCollide(*f.against, c))) return false;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RayAll(const Vector3& origin, const Vector3& direction, float distance,
                                             const QueryFilter& filter) const {
    std::vector<RaycastHit> out;
    const float length = QueryLength(distance);
    if (!(length > 0.0f) || !Finite(origin) || !Finite(direction) || Vec3::SqrMagnitude(direction) < 1e-12f)
        return out;
    const Vector3 dir = Vec3::Normalized(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllRayHits cb(from, to);
    // The default subsimplex cast loses precision against large boxes such as floors.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    dynamics_->rayTest(from, to, cb);
    // Shapes with an exact crossing are tested on their own: Bullet's cast sees their rounded edges
    // and can miss a ray that grazes one.
    BroadRayObjects broad(from, to, cb);
    dynamics_->getBroadphase()->rayTest(from, to, broad);
    for (const btCollisionObject* o : broad.objects) {
        const btCollisionShape* shape = o->getCollisionShape();
        const int children = shape && shape->isCompound()
                                 ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes()
                                 : 1;
        for (int child = 0; child < children; ++child) {
            Collider* c = ResolveCollider(o, child);
            if (!c || !Accepts(*c, filter)) continue;
            const auto exact = ExactRay(*c, from, to);
            if (exact && exact->hit && !Encloses(*c, origin))
                out.push_back(MakeHit(c, from.lerp(to, exact->fraction), ToBt(exact->normal),
                                      exact->fraction * length));
        }
    }
    for (const RawHit& h : cb.hits) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter) || ExactRay(*c, from, to) || Encloses(*c, origin)) continue;
        out.push_back(MakeHit(c, h.point, h.normal, h.fraction * length));
    }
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
    const std::vector<Collider*> atStart = Overlap(shape, from, filter, -kTouchTolerance);
    AllSweepHits cb;
    dynamics_->convexSweepTest(&shape, from, to, cb, 0.0f);
    for (const RawHit& h : cb.hits) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter)) continue;
        if (std::find(atStart.begin(), atStart.end(), c) != atStart.end()) continue;
        out.push_back(MakeHit(c, h.point, h.normal, h.fraction * length));
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::Overlap(const btCollisionShape& shape, const btTransform& pose,
                                             const QueryFilter& filter, float within) const {
    std::vector<Collider*> out;
    for (const ContactHit& h : ContactTest(*dynamics_, shape, pose, within)) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter)) continue;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

std::vector<PhysicsWorld::Penetration> PhysicsWorld::Penetrations(const btCollisionShape& shape,
                                                                  const btTransform& pose,
                                                                  const QueryFilter& filter) const {
    std::vector<Penetration> out;
    for (const ContactHit& h : ContactTest(*dynamics_, shape, pose, 0.0f)) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter) || h.distance >= 0.0f || h.outward.length2() < 1e-12f) continue;
        out.push_back({c, Vec3::Normalized(FromBt(h.outward)), -h.distance});
    }
    return out;
}

}  // namespace engine
