/*
 * Answers ray, sweep, overlap and penetration queries against the Bullet world and turns the
 * results into engine hits. A ray collects candidates from the broadphase, computes its crossing
 * with simple shapes directly in ExactRay and leaves the other shapes to Bullet's cast. Sweeps and
 * contact tests run through Bullet, with callbacks that gather raw hits. ResolveCollider then maps
 * an object and child index to a collider, and Accepts applies the filter. The queries are const
 * but share the buffers in scratch_, so the contents of a buffer last only until the next query
 * that uses it.
 */
#include <algorithm>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/MeshHullShape.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/QueryScratch.h"

namespace engine {

namespace {

// Every hit of a ray against one object, as Bullet's cast finds it.
struct ObjectRayHits : btCollisionWorld::RayResultCallback {
    std::vector<RawHit>& hits;
    btVector3 from, to;
    ObjectRayHits(std::vector<RawHit>& out, const btVector3& f, const btVector3& t)
        : hits(out), from(f), to(t) {
        // The default subsimplex cast loses precision against large boxes such as floors.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet reports the child's index in m_triangleIndex; ResolveCollider
        // needs it to tell the colliders of one object apart. Without shape info the index is -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, child, r.m_hitFraction, from.lerp(to, r.m_hitFraction), n});
        // Returning the fraction unchanged keeps Bullet from shortening the ray to this hit, so
        // hits farther along are still reported.
        return m_closestHitFraction;
    }
};

// Every object whose bounds the segment crosses, with the distance at which it enters them.
struct RayObjects : btBroadphaseRayCallback {
    std::vector<RayCandidate>& objects;
    btVector3 from, dir;
    RayObjects(std::vector<RayCandidate>& out, const btVector3& f, const btVector3& to)
        : objects(out), from(f) {
        // As the world's own ray test sets it up: a unit direction, the reach in metres.
        dir = (to - f).normalized();
        // An axis the ray does not move along gets a huge finite inverse instead of infinity,
        // since infinity times a zero offset would give NaN in the slab tests.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - f);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // As a ray callback's default filter: a body that detects no collisions is not there.
        if (!(proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter)) return true;
        // The entry distance is the largest of the near slab distances, and starting at 0 covers a
        // ray that begins inside the bounds. From x = 0 along +x, bounds from 3 to 5 give 3 and 5,
        // so the entry is 3. The direction has unit length, which makes this comparable with hit
        // distances in Ray.
        float enter = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float lo = (proxy->m_aabbMin[i] - from[i]) * m_rayDirectionInverse[i];
            const float hi = (proxy->m_aabbMax[i] - from[i]) * m_rayDirectionInverse[i];
            enter = std::max(enter, std::min(lo, hi));
        }
        objects.push_back({static_cast<const btCollisionObject*>(proxy->m_clientObject), enter});
        return true;
    }
};

// Every hit of a swept shape, skipping before the narrow phase what the filter refuses anyway (the
// sweeping collider's own object above all: a shape swept through itself is the slowest case there is).
struct SweepHits : btCollisionWorld::ConvexResultCallback {
    std::vector<RawHit>& hits;
    const PhysicsWorld& world;
    const QueryFilter& filter;
    SweepHits(std::vector<RawHit>& out, const PhysicsWorld& w, const QueryFilter& f)
        : hits(out), world(w), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* c = PhysicsWorld::SingleCollider(o);
        // An object that yields no single collider passes here; its hits are resolved to colliders
        // and filtered afterwards in Sweep.
        return !c || world.Accepts(*c, filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_hitCollisionObject, child, r.m_hitFraction, r.m_hitPointLocal, n});
        return m_closestHitFraction;
    }
};

// Gathers the contact points between a probe object and the world. Distances are negative in
// penetration, so a negative `within` asks for a minimum depth: at -0.01 a contact at -0.02 is
// kept and one at -0.005 is dropped.
struct ContactHits : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    float within;
    std::vector<ContactHit>& hits;
    const PhysicsWorld* world = nullptr;  // when set, objects the filter refuses are skipped early
    const QueryFilter* filter = nullptr;
    ContactHits(const btCollisionObject* s, float w, std::vector<ContactHit>& out)
        : self(s), within(w), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        if (!world) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* c = PhysicsWorld::SingleCollider(o);
        return !c || world->Accepts(*c, *filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > within) return 0;
        // The normal points towards the first object the callback is given.
        const bool firstIsOther = w0->getCollisionObject() != self;
        // Bullet may pass the probe as either object. Flipping the sign in one case makes the
        // stored normal point from the other object towards the probe every time.
        hits.push_back({firstIsOther ? w0->getCollisionObject() : w1->getCollisionObject(),
                        firstIsOther ? index0 : index1,
                        firstIsOther ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB, cp.getDistance()});
        return 0;
    }
};

// Ray pieces in the shape's frame, in double: the crossing must be exact near the surface.
using D3 = glm::dvec3;

// The nearest entry found so far, with t as a fraction of the segment. The start value 2 lies
// beyond the segment's end at 1 and so means no hit. The Cross functions replace it only with a
// smaller t, which lets several of them share one result.
struct Crossing {
    double t = 2.0;
    D3 normal{0.0};
};

// Entry of o + t d into a sphere; none when it starts inside.
void CrossSphere(const D3& o, const D3& d, const D3& centre, double r, Crossing& best) {
    const D3 rel = o - centre;
    // The crossing solves a t² + 2 b t + c = 0, and the smaller root is the entry. From x = -3
    // with d = 6 and r = 1: a = 36, b = -18, c = 8, disc = 36, so t = 12 / 36 = 1/3, which is x =
    // -1. A c of zero or less means the start is inside or on the surface.
    const double a = glm::dot(d, d), b = glm::dot(rel, d), c = glm::dot(rel, rel) - r * r;
    const double disc = b * b - a * c;
    if (c <= 0.0 || a <= 0.0 || disc < 0.0) return;
    const double t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0 || t >= best.t) return;
    best.t = t;
    best.normal = (rel + d * t) / r;
}

// Clips the line against the box's three slabs: the entry is the last near side reached and the
// exit the first far side. With half 1, a start at -3 and d = 6 on one axis, the slab is entered
// at 1/3 and left at 2/3. The normal belongs to the axis that set the entry.
void CrossBox(const D3& o, const D3& d, const D3& half, Crossing& best) {
    double enter = -1e300, exit = 1e300;
    D3 normal(0.0);
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its sides, and dividing by zero would spoil
        // the bounds. It either misses the box outright or leaves this axis without influence.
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
    // A negative entry means the box is behind the start or already contains it; an entry past the
    // exit means the slabs are never all occupied at once.
    if (enter < 0.0 || enter > exit || enter >= best.t) return;
    best.t = enter;
    best.normal = normal;
}

// Treats the capsule as two end spheres and a cylinder of half length `half` between their
// centres; the shared best keeps the earliest of the three entries.
void CrossCapsule(const D3& o, const D3& d, int axis, double r, double half, Crossing& best) {
    D3 centre(0.0);
    centre[axis] = half;
    CrossSphere(o, d, centre, r, best);
    CrossSphere(o, d, -centre, r, best);
    D3 po = o, pd = d;
    // Dropping the component along the axis reduces the cylinder to a circle in the plane across
    // it. The t found there still holds for the full ray.
    po[axis] = pd[axis] = 0.0;
    const double a = glm::dot(pd, pd), b = glm::dot(po, pd), c = glm::dot(po, po) - r * r;
    const double disc = b * b - a * c;
    // With c at zero or below, the start already lies within the endless cylinder, so its side
    // cannot be entered and only the spheres' result stands.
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
        // A negative `along` means the ray heads into the plane's inner side, a positive one that
        // it leaves it. For the plane x = 1 with o.x = 3 and d.x = -4, above is 2 and along is -4,
        // so it is crossed at t = 0.5. The hull is entered at the last inward crossing and left at
        // the first outward one.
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
    // With no inward crossing, as for an empty plane list, enter keeps its huge negative start
    // value and the ray counts as a miss.
    if (enter < 0.0 || enter > exit || enter >= best.t) return;
    best.t = enter;
    best.normal = normal;
}

D3 ToD(const btVector3& v) {
    return D3(v.x(), v.y(), v.z());
}

// A zero normal stays zero rather than being normalized into NaN. The hit's transform is the
// attached rigidbody's when there is one, otherwise the collider's own.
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
    // Nothing derives from MeshCollider, so its type record tells without a cast.
    if (&c.TypeInfo() == &ComponentRegistry::InfoFor<MeshCollider>() &&
        !static_cast<const MeshCollider&>(c).convex)
        return false;
    // Inside means that the closest point is the point itself, within 1e-5 because the distance is
    // squared. A point on the surface therefore counts as enclosed too.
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

// Prefers the pose Bullet holds, so that ExactRay tests the shape where the broadphase has it. A
// collider without its own object is placed by its body's pose times its local pose, in that order
// because the local pose is given in the body's frame. With neither, the pose comes from the
// collider itself.
btTransform PhysicsWorld::ShapePose(const Collider& c) {
    const ColliderRuntime& rt = c.Runtime();
    if (rt.object) return rt.object->getWorldTransform();
    if (rt.body && rt.body->Runtime().body)
        return rt.body->Runtime().body->getWorldTransform() * ToBt(rt.localPosition, rt.localRotation);
    return ToBt(c.WorldCenter(), c.WorldRotation());
}

// Decides which route Ray takes for a collider, so it must agree with the branches of ExactRay,
// whose last branch takes whatever is left to be a capsule. A type added here needs its own branch
// there.
bool PhysicsWorld::HasExactRay(const Collider& c) {
    const btCollisionShape* shape = c.Runtime().shape.get();
    if (!shape) return false;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            return true;
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            // The checked cast rules out hulls that are not a MeshHullShape; ExactRay relies on
            // this for its unchecked one. A hull without planes goes to Bullet's cast.
            const auto* hull = dynamic_cast<const MeshHullShape*>(shape);
            return hull && !hull->Planes().empty();
        }
        default:
            return false;
    }
}

// An empty result means that the shape has no exact test and needs Bullet's cast, while a crossing
// without a hit is a definite miss.
std::optional<PhysicsWorld::RayCrossing> PhysicsWorld::ExactRay(const Collider& c, const btVector3& from,
                                                                const btVector3& to) {
    if (!HasExactRay(c)) return std::nullopt;
    const btCollisionShape* shape = c.Runtime().shape.get();
    const int type = shape->getShapeType();
    const auto* hull =
        type == CONVEX_HULL_SHAPE_PROXYTYPE ? static_cast<const MeshHullShape*>(shape) : nullptr;
    const btTransform pose = ShapePose(c);
    const btMatrix3x3 basis = pose.getBasis();
    // The transpose of a rotation is its inverse, which brings the segment into the shape's frame.
    // d keeps its full length, so t remains a fraction of the world segment and needs no
    // conversion back.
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

// The mask is shifted down by the collider's layer: layer 3 passes a mask of 8, as 8 >> 3 is 1.
// The & 31 keeps the shift within the width of the mask. With `against` set, that collider itself
// and those it should not collide with are refused.
bool PhysicsWorld::Accepts(const Collider& c, const QueryFilter& f) const {
    if (!((static_cast<unsigned>(f.layerMask) >> (c.gameObject().layer & 31)) & 1u)) return false;
    if (c.Runtime().applied.isTrigger && !f.hitTriggers) return false;
    if (f.against && (&c == f.against || !ShouldCollide(*f.against, c))) return false;
    return true;
}

QueryScratch::QueryScratch() = default;
QueryScratch::~QueryScratch() = default;

// Places the shape in a temporary object that is never added to the world and leaves its contacts
// in scratch_->contacts, replacing the earlier ones. The filter here only skips work early, so
// callers that filter still call Accepts on each resolved collider.
void PhysicsWorld::ContactTest(const btCollisionShape& shape, const btTransform& pose, float within,
                               const QueryFilter* filter, const btCollisionObject* only) const {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(pose);
    scratch_->contacts.clear();
    ContactHits cb(&probe, within, scratch_->contacts);
    if (filter) {
        cb.world = this;
        cb.filter = filter;
    }
    auto& dynamics = const_cast<btDiscreteDynamicsWorld&>(*dynamics_);
    if (only)
        dynamics.contactPairTest(&probe, const_cast<btCollisionObject*>(only), cb);
    else
        dynamics.contactTest(&probe, cb);
}

bool PhysicsWorld::Ray(const Vector3& origin, const Vector3& direction, float distance,
                       const QueryFilter& filter, bool nearestOnly, std::vector<RaycastHit>& out) const {
    out.clear();
    const float length = QueryLength(distance);
    if (!(length > 0.0f) || !Finite(origin) || !Finite(direction) || Vec3::SqrMagnitude(direction) < 1e-12f)
        return false;
    const Vector3 dir = Vec3::Normalized(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    std::vector<RayCandidate>& candidates = scratch_->candidates;
    candidates.clear();
    RayObjects broad(candidates, from, to);
    dynamics_->getBroadphase()->rayTest(from, to, broad);
    // Nearest bounds first, so the search can stop once the next bounds start beyond the best hit.
    if (nearestOnly)
        std::sort(candidates.begin(), candidates.end(),
                  [](const RayCandidate& a, const RayCandidate& b) { return a.enter < b.enter; });
    // Stays infinite when all hits are wanted, so neither the early stop nor the distance check
    // below drops anything in that case.
    float best = std::numeric_limits<float>::infinity();
    const auto keep = [&](Collider* c, const btVector3& point, const btVector3& normal, float at) {
        if (!nearestOnly) {
            out.push_back(MakeHit(c, point, normal, at));
        } else if (at < best) {
            best = at;
            out.assign(1, MakeHit(c, point, normal, at));
        }
    };
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    for (const RayCandidate& candidate : candidates) {
        // Relies on the sort by entry distance: with a hit at 4 and the next bounds entered at 5,
        // no remaining candidate can be nearer.
        if (candidate.enter > best) break;
        const btCollisionObject* o = candidate.object;
        const btCollisionShape* shape = o->getCollisionShape();
        const int children = shape && shape->isCompound()
                                 ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes()
                                 : 1;
        bool needsCast = false;
        for (int child = 0; child < children; ++child) {
            Collider* c = ResolveCollider(o, child);
            if (!c || !Accepts(*c, filter)) continue;
            // Shapes with an exact crossing are tested on their own: Bullet's cast sees their
            // rounded edges and can miss a ray that grazes one.
            const auto exact = ExactRay(*c, from, to);
            if (!exact) {
                // One cast covers all children of the object, so it is only noted here and run
                // once after the loop.
                needsCast = true;
            } else if (exact->hit && exact->fraction * length <= best && !Encloses(*c, origin)) {
                keep(c, from.lerp(to, exact->fraction), ToBt(exact->normal), exact->fraction * length);
            }
        }
        if (!needsCast) continue;
        std::vector<RawHit>& raw = scratch_->raw;
        raw.clear();
        ObjectRayHits cb(raw, from, to);
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape,
                                        o->getWorldTransform(), cb);
        for (const RawHit& h : raw) {
            Collider* c = ResolveCollider(h.object, h.child);
            // The cast reports every child it meets, including those already tested exactly;
            // skipping them keeps a collider from being hit twice. Colliders that enclose the
            // origin are left out, as on the exact route.
            if (!c || !Accepts(*c, filter) || HasExactRay(*c) || Encloses(*c, origin)) continue;
            keep(c, h.point, h.normal, h.fraction * length);
        }
    }
    if (!nearestOnly)
        std::sort(out.begin(), out.end(),
                  [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return !out.empty();
}

void PhysicsWorld::RayAll(const Vector3& origin, const Vector3& direction, float distance,
                          const QueryFilter& filter, std::vector<RaycastHit>& out) const {
    Ray(origin, direction, distance, filter, false, out);
}

// Copies the nearest hit out of the shared buffer; on a miss `hit` is left untouched.
bool PhysicsWorld::RayFirst(const Vector3& origin, const Vector3& direction, float distance,
                            const QueryFilter& filter, RaycastHit& hit) const {
    std::vector<RaycastHit>& out = scratch_->first;
    if (!Ray(origin, direction, distance, filter, true, out)) return false;
    hit = out.front();
    return true;
}

bool PhysicsWorld::Sweep(const btConvexShape& shape, const Quaternion& rotation, const Vector3& origin,
                         const Vector3& direction, float distance, const QueryFilter& filter,
                         bool nearestOnly, std::vector<RaycastHit>& out) const {
    out.clear();
    const float length = QueryLength(distance);
    if (!(length > 0.0f) || !Finite(origin) || !Finite(direction) || Vec3::SqrMagnitude(direction) < 1e-12f)
        return false;
    const Vector3 dir = Vec3::Normalized(direction);
    const btTransform from = ToBt(origin, rotation), to = ToBt(origin + dir * length, rotation);
    std::vector<RawHit>& raw = scratch_->sweep;
    raw.clear();
    // The remembered answers hold for one shape and one start pose only, so they must not carry
    // over from an earlier sweep.
    scratch_->tested.clear();
    SweepHits cb(raw, *this, filter);
    dynamics_->convexSweepTest(&shape, from, to, cb, 0.0f);
    // Raw hits are gathered in full even when one is wanted, because the nearest may still be
    // refused or turn out to enclose the start. Once sorted, the first hit to pass both checks is
    // the nearest valid one.
    std::sort(raw.begin(), raw.end(),
              [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
    for (const RawHit& h : raw) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter)) continue;
        if (StartsInside(shape, from, *c, h.object)) continue;
        out.push_back(MakeHit(c, h.point, h.normal, h.fraction * length));
        if (nearestOnly) break;
    }
    return !out.empty();
}

bool PhysicsWorld::StartsInside(const btConvexShape& shape, const btTransform& from, const Collider& c,
                                const btCollisionObject* object) const {
    // What the shape starts inside does not stop it. Only the colliders it hits need the test, once
    // each (a triangle mesh reports a hit per triangle).
    for (const auto& [tested, inside] : scratch_->tested)
        if (tested == &c) return inside;
    // The negated tolerance asks for real overlap, so a collider that is merely touched at the
    // start can still stop the sweep. The test overwrites scratch_->contacts, but Sweep is walking
    // scratch_->sweep, which stays intact.
    ContactTest(shape, from, -kTouchTolerance, nullptr, object);
    bool inside = false;
    // The test covers the whole object, so a contact with another child of the same compound must
    // not count for this collider.
    for (const ContactHit& contact : scratch_->contacts)
        inside = inside || ResolveCollider(contact.object, contact.child) == &c;
    scratch_->tested.emplace_back(&c, inside);
    return inside;
}

void PhysicsWorld::SweepAll(const btConvexShape& shape, const Quaternion& rotation, const Vector3& origin,
                            const Vector3& direction, float distance, const QueryFilter& filter,
                            std::vector<RaycastHit>& out) const {
    Sweep(shape, rotation, origin, direction, distance, filter, false, out);
}

bool PhysicsWorld::SweepFirst(const btConvexShape& shape, const Quaternion& rotation, const Vector3& origin,
                              const Vector3& direction, float distance, const QueryFilter& filter,
                              RaycastHit& hit) const {
    std::vector<RaycastHit>& out = scratch_->first;
    if (!Sweep(shape, rotation, origin, direction, distance, filter, true, out)) return false;
    hit = out.front();
    return true;
}

// A collider can yield several contact points, so each is added once, in the order of its first
// contact. `out` must not be scratch_->contacts' source of colliders for another query still in
// use, as it is cleared first.
void PhysicsWorld::Overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                           std::vector<Collider*>& out, float within) const {
    out.clear();
    ContactTest(shape, pose, within, &filter, nullptr);
    for (const ContactHit& h : scratch_->contacts) {
        Collider* c = ResolveCollider(h.object, h.child);
        if (!c || !Accepts(*c, filter)) continue;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
}

// Leaves the colliders it found in the shared scratch buffer, replacing those of the previous
// call.
bool PhysicsWorld::OverlapsAny(const btCollisionShape& shape, const btTransform& pose,
                               const QueryFilter& filter) const {
    Overlap(shape, pose, filter, scratch_->colliders);
    return !scratch_->colliders.empty();
}

// Gives one entry per contact point, so a collider can appear more than once. The returned
// reference is to a member that the next call clears, so callers must finish with it or copy it
// first.
const std::vector<PhysicsWorld::Penetration>& PhysicsWorld::Penetrations(const btCollisionShape& shape,
                                                                         const btTransform& pose,
                                                                         const QueryFilter& filter) const {
    std::vector<Penetration>& out = penetrations_;
    out.clear();
    ContactTest(shape, pose, 0.0f, &filter, nullptr);
    for (const ContactHit& h : scratch_->contacts) {
        Collider* c = ResolveCollider(h.object, h.child);
        // Contacts that only touch have no depth to resolve, and a zero normal gives no direction
        // to push. A distance of -0.03 becomes a depth of 0.03 along the normal towards the probe.
        if (!c || !Accepts(*c, filter) || h.distance >= 0.0f || h.outward.length2() < 1e-12f) continue;
        out.push_back({c, Vec3::Normalized(FromBt(h.outward)), -h.distance});
    }
    return out;
}

}  // namespace engine
