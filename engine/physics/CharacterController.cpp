#include "engine/physics/CharacterController.h"

#include <array>

#include "engine/core/Guarded.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/CapsuleShape.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

TARN_REGISTER_COMPONENT(CharacterController);

namespace {
const Vector3 kUp(0.0f, 1.0f, 0.0f);
}

struct CharacterController::Attempt {
    Vector3 position{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    // One sweep up, up to four along the ground, one down.
    std::array<RaycastHit, 6> hits;
    int hitCount = 0;
    bool landed = false;
    RaycastHit landing;
    void Add(const RaycastHit& h) {
        if (hitCount < static_cast<int>(hits.size())) hits[static_cast<size_t>(hitCount++)] = h;
    }
};

ShapeParams CharacterController::Params() const {
    ShapeParams p;
    p.kind = 6;
    p.center = center;
    p.dims = Vector3(radius, height, 0.0f);
    p.isTrigger = isTrigger;
    return p;
}

std::unique_ptr<btCollisionShape> CharacterController::MakeShape(const ShapeParams& p,
                                                                 const Vector3& scale) const {
    return MakeCapsuleShape(p.dims.x, p.dims.y, 1, scale);
}

Vector3 CharacterController::ClosestPoint(const Vector3& position) const {
    auto shape = MakeShape(Params(), transform().LossyScale());
    const auto& cap = static_cast<const btCapsuleShape&>(*shape);
    const Vector3 c = WorldCenter();
    const float half = cap.getHalfHeight();
    return CapsuleClosestPoint(c - kUp * half, c + kUp * half, cap.getRadius(), position);
}

float CharacterController::Sweep(const Vector3& from, const Vector3& dir, float distance,
                                 RaycastHit* hit) const {
    const auto* shape = static_cast<const btConvexShape*>(Runtime().shape.get());
    QueryFilter filter;
    filter.hitTriggers = false;
    filter.against = this;
    RaycastHit first;
    if (!Runtime().world->SweepFirst(*shape, Quaternion(1, 0, 0, 0), from, dir, distance + skinWidth, filter,
                                     first))
        return distance;
    if (hit) *hit = first;
    return std::clamp(first.distance - skinWidth, 0.0f, distance);
}

bool CharacterController::Walkable(const RaycastHit& hit, const Vector3& heading) const {
    if (Vec3::Angle(hit.normal, kUp) <= slopeLimit + 0.01f) return true;
    // On a step's edge the sweep sees a slanted normal; the top behind the edge decides.
    RaycastHit top;
    const Vector3 probe = hit.point + heading * 0.02f + kUp * 0.05f;
    QueryFilter filter;
    filter.hitTriggers = false;
    filter.against = this;
    return Runtime().world->RayFirst(probe, -kUp, 0.1f, filter, top) &&
           Vec3::Angle(top.normal, kUp) <= slopeLimit + 0.01f;
}

CharacterController::Attempt CharacterController::Slide(const Vector3& start, const Vector3& motion,
                                                        float stepUp) const {
    Attempt a;
    Vector3 p = start;
    const float rise = std::max(0.0f, motion.y);
    RaycastHit hit;
    float raised = 0.0f;
    if (rise + stepUp > 0.0f) {
        hit = {};
        const float moved = Sweep(p, kUp, rise + stepUp, &hit);
        if (hit.collider) {
            a.Add(hit);
            if (moved < rise - 1e-5f) a.flags = a.flags | CollisionFlags::Above;
        }
        p += kUp * moved;
        raised = std::max(0.0f, moved - rise);
    }
    Vector3 remaining(motion.x, 0.0f, motion.z);
    for (int i = 0; i < 4 && Vec3::SqrMagnitude(remaining) > 1e-10f; ++i) {
        const float d = Vec3::Magnitude(remaining);
        const Vector3 dir = remaining / d;
        hit = {};
        const float moved = Sweep(p, dir, d, &hit);
        p += dir * moved;
        if (!hit.collider) break;
        a.Add(hit);
        a.flags = a.flags | CollisionFlags::Sides;
        // Slide along the obstacle as if it were a wall: slopes are climbed by the step phases.
        Vector3 n(hit.normal.x, 0.0f, hit.normal.z);
        if (Vec3::SqrMagnitude(n) < 1e-8f) break;
        n = Vec3::Normalized(n);
        remaining = dir * (d - moved);
        remaining -= n * Vec3::Dot(remaining, n);
        remaining.y = 0.0f;
    }
    const float fall = raised + std::max(0.0f, -motion.y);
    if (fall > 0.0f) {
        hit = {};
        const float moved = Sweep(p, -kUp, fall, &hit);
        p -= kUp * moved;
        if (hit.collider) {
            a.Add(hit);
            a.landed = true;
            a.landing = hit;
            if (hit.normal.y > 1e-3f) a.flags = a.flags | CollisionFlags::Below;
        }
    }
    a.position = p;
    return a;
}

CharacterController::Attempt CharacterController::Advance(const Vector3& start, const Vector3& motion) const {
    const Vector3 flat(motion.x, 0.0f, motion.z);
    const bool stepping = stepOffset > 0.0f && Vec3::SqrMagnitude(flat) > 1e-12f && grounded_;
    Attempt a = Slide(start, motion, stepping ? stepOffset : 0.0f);
    if (!stepping) return a;
    // A step is taken only onto walkable ground no higher than stepOffset above the feet.
    const Vector3 heading = Vec3::Normalized(flat);
    const auto& cap = static_cast<const btCapsuleShape&>(*Runtime().shape);
    const float feet = start.y - cap.getHalfHeight() - cap.getRadius() - skinWidth;
    const bool stepped =
        a.landed && a.landing.point.y <= feet + stepOffset + 1e-3f && Walkable(a.landing, heading);
    if (stepped && !HasFlag(a.flags, CollisionFlags::Sides)) return a;
    // Blocked while raised (a low ceiling): walking on flat may get further.
    const Attempt level = Slide(start, motion, 0.0f);
    if (!stepped) return level;
    const auto progress = [&](const Attempt& x) { return Vec3::Dot(x.position - start, heading); };
    return progress(level) >= progress(a) - 1e-4f ? level : a;
}

Vector3 CharacterController::Depenetrate(const Vector3& placed) const {
    // Out of what it was put into by code, a little at a time so corners resolve too. Dynamic bodies
    // are the simulation's to push away.
    constexpr float kClearance = 0.01f;
    QueryFilter filter;
    filter.hitTriggers = false;
    filter.against = this;
    Vector3 p = placed;
    for (int i = 0; i < 4; ++i) {
        const PhysicsWorld::Penetration* deepest = nullptr;
        const auto& found =
            Runtime().world->Penetrations(*Runtime().shape, ToBt(p, Quaternion(1, 0, 0, 0)), filter);
        for (const auto& pen : found) {
            const Rigidbody* body = pen.collider->attachedRigidbody();
            if (body && !body->isKinematic) continue;
            if (pen.depth > kTouchTolerance && (!deepest || pen.depth > deepest->depth)) deepest = &pen;
        }
        if (!deepest) break;
        p += deepest->outward * (deepest->depth + kClearance);
    }
    return p;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    PhysicsWorld* world = Runtime().world;
    if (!world || !std::isfinite(Vec3::Dot(motion, motion))) return CollisionFlags::None;
    world->SyncPending();  // its own size and teleports, and every other edit since the last step
    if (!Runtime().shape) return CollisionFlags::None;
    const Vector3 placed = WorldCenter();
    const Vector3 start = Depenetrate(placed);
    if (Vec3::Magnitude(motion) < minMoveDistance) {
        if (start != placed) {
            transform().SetPosition(transform().Position() + (start - placed));
            world->SyncStandalone(*this);
        }
        return CollisionFlags::None;
    }
    const Attempt a = Advance(start, motion);
    transform().SetPosition(transform().Position() + (a.position - placed));
    world->SyncStandalone(*this);
    // Being pushed out is not motion.
    const float dt = Time::DeltaTime();
    velocity_ = dt > 0.0f ? (a.position - start) / dt : Vector3(0.0f);
    flags_ = a.flags;
    grounded_ = HasFlag(a.flags, CollisionFlags::Below);
    ReportHits(a.hits.data(), a.hitCount, motion);
    return flags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::DeltaTime();
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_;
    fallSpeed_ += Physics::gravity().y * dt;
    Move(Vector3(speed.x, fallSpeed_, speed.z) * dt);
    return grounded_;
}

void CharacterController::ReportHits(const RaycastHit* hits, int count, const Vector3& motion) {
    if (count == 0 || !gameObject().ActiveInHierarchy()) return;
    const Ref<CharacterController> self(this);
    // Who hears it, gathered once per move into a list this controller keeps: a callback may add or
    // destroy components (or move the controller again, which then gathers its own).
    std::vector<Ref<Component>> targets = std::move(targets_.value);
    targets.clear();
    for (const auto& c : gameObject().AllComponents())
        if (!dynamic_cast<Collider*>(c.get()) && !dynamic_cast<Transform*>(c.get()) &&
            !dynamic_cast<Rigidbody*>(c.get()) && !dynamic_cast<Joint*>(c.get()))
            targets.emplace_back(c.get());
    for (int i = 0; i < count && self; ++i) {
        const RaycastHit& h = hits[i];
        const Ref<Collider> other(h.collider);
        for (const Ref<Component>& r : targets) {
            Component* c = r.Get();
            if (!c || !self || !other) continue;
            ControllerColliderHit hit;
            hit.controller = this;
            hit.collider = other.Get();
            hit.rigidbody = hit.collider->attachedRigidbody();
            hit.gameObject = &hit.collider->gameObject();
            hit.transform = &hit.gameObject->transform();
            hit.point = h.point;
            hit.normal = h.normal;
            hit.moveDirection = Vec3::Normalized(motion);
            hit.moveLength = Vec3::Magnitude(motion);
            Guarded(r, [&] { c->OnControllerColliderHit(hit); });
        }
    }
    if (self) targets_.value = std::move(targets);
}

}  // namespace engine
