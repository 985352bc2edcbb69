#include "engine/physics/CharacterController.h"

#include <array>
#include <optional>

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

// Hits go to the object's components other than its physics parts.
bool HearsHits(Component* c) {
    return !dynamic_cast<Collider*>(c) && !dynamic_cast<Transform*>(c) && !dynamic_cast<Rigidbody*>(c) &&
           !dynamic_cast<Joint*>(c);
}
}  // namespace

struct CharacterController::Attempt {
    Vector3 position{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    // One sweep up, up to four along the ground, one down.
    std::array<RaycastHit, 6> hits;
    int hitCount = 0;
    bool landed = false;
    bool settled = false;  // the landing left no gap: the capsule ended touching the ground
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

QueryFilter CharacterController::SolidsAround() const {
    // The capsule's own casts see solid colliders the capsule may touch, never triggers.
    QueryFilter filter;
    filter.hitTriggers = false;
    filter.against = this;
    return filter;
}

float CharacterController::Sweep(const Vector3& from, const Vector3& dir, float distance, RaycastHit* hit,
                                 float reach) const {
    const auto* shape = static_cast<const btConvexShape*>(Runtime().shape.get());
    const QueryFilter filter = SolidsAround();
    RaycastHit first;
    if (!Runtime().world->SweepFirst(*shape, Quaternion(1, 0, 0, 0), from, dir, distance + skinWidth + reach,
                                     filter, first))
        return distance;
    if (hit) *hit = first;
    return std::clamp(first.distance - skinWidth, 0.0f, distance);
}

bool CharacterController::Walkable(const RaycastHit& hit, const Vector3& heading) const {
    if (Vec3::Angle(hit.normal, kUp) <= slopeLimit + 0.01f) return true;
    // On a step's edge the sweep sees a slanted normal; the top behind the edge decides.
    RaycastHit top;
    const Vector3 probe = hit.point + heading * 0.02f + kUp * 0.05f;
    const QueryFilter filter = SolidsAround();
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
        // Ground a skin away is found at the very end of the cast, where the sweep may just miss it:
        // reaching a touch further keeps a capsule coming down a step onto level ground grounded.
        hit = {};
        const float moved = Sweep(p, -kUp, fall, &hit, kTouchTolerance);
        p -= kUp * moved;
        if (hit.collider) {
            a.Add(hit);
            a.landed = true;
            a.settled = hit.distance - skinWidth <= fall + kTouchTolerance;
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
    if (!stepping) return Slide(start, motion, 0.0f);
    std::optional<Attempt> level;
    // Shuffling over the flat ground it stands on, the capsule needs no step: only the ground under
    // its new place is looked at.
    if (const Collider* ground = motion.y == 0.0f ? RestingOn(start) : nullptr) {
        level = Slide(start, motion, 0.0f);
        if (!HasFlag(level->flags, CollisionFlags::Sides)) {
            Attempt glide = *level;
            if (GlidesOn(*ground, glide)) return glide;
        }
    }
    Attempt a = Slide(start, motion, stepOffset);
    // A step is taken only onto walkable ground no higher than stepOffset above the feet.
    const Vector3 heading = Vec3::Normalized(flat);
    const auto& cap = static_cast<const btCapsuleShape&>(*Runtime().shape);
    const float feet = start.y - cap.getHalfHeight() - cap.getRadius() - skinWidth;
    const bool stepped =
        a.landed && a.landing.point.y <= feet + stepOffset + 1e-3f && Walkable(a.landing, heading);
    if (stepped && !HasFlag(a.flags, CollisionFlags::Sides)) return a;
    // Blocked while raised (a low ceiling): walking on flat may get further.
    if (!level) level = Slide(start, motion, 0.0f);
    if (!stepped) return *level;
    const auto progress = [&](const Attempt& x) { return Vec3::Dot(x.position - start, heading); };
    return progress(*level) >= progress(a) - 1e-4f ? *level : a;
}

Vector3 CharacterController::Depenetrate(const Vector3& placed) const {
    // Out of what it was put into by code, a little at a time so corners resolve too. Dynamic bodies
    // are the simulation's to push away.
    constexpr float kClearance = 0.01f;
    const QueryFilter filter = SolidsAround();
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

const Collider* CharacterController::RestingOn(const Vector3& start) const {
    const Rest& r = rest_.value;
    const Collider* ground = r.ground.Get();
    if (!grounded_ || !ground || start != r.center || transform().Version() != r.version ||
        skinWidth != r.skin)
        return nullptr;
    if (!ground->enabled() || !ground->gameObject().ActiveInHierarchy() ||
        ground->Runtime().world != Runtime().world)
        return nullptr;
    if (ground->transform().Version() != r.groundVersion || !(ground->Params() == r.groundShape) ||
        !(Params() == r.shape))
        return nullptr;
    const QueryFilter filter = SolidsAround();
    return Runtime().world->Accepts(*ground, filter) ? ground : nullptr;
}

bool CharacterController::StillResting(const Vector3& start, const Vector3& motion) const {
    return motion.x == 0.0f && motion.z == 0.0f && motion.y < 0.0f && RestingOn(start);
}

bool CharacterController::GlidesOn(const Collider& ground, Attempt& level) const {
    // Flat ground straight under the capsule's foot, as far below as before: the step's way down
    // would land right there.
    constexpr float kFlat = 0.99999f;
    if (rest_->landing.normal.y < kFlat) return false;
    const auto& cap = static_cast<const btCapsuleShape&>(*Runtime().shape);
    const Vector3 foot = level.position - kUp * cap.getHalfHeight();
    const QueryFilter filter = SolidsAround();
    RaycastHit hit;
    if (!Runtime().world->RayFirst(foot, -kUp, cap.getRadius() + skinWidth + kTouchTolerance, filter, hit) ||
        hit.collider != &ground || hit.normal.y < kFlat)
        return false;
    const float gap = hit.distance - cap.getRadius();
    if (gap < -kTouchTolerance) return false;
    level.Add(hit);
    level.landed = true;
    level.settled = true;
    level.landing = hit;
    level.flags = level.flags | CollisionFlags::Below;
    return true;
}

void CharacterController::Remember(const Attempt& a) {
    Rest& r = rest_.value;
    r.ground = nullptr;
    if (!a.landed || !a.settled || !HasFlag(a.flags, CollisionFlags::Below)) return;
    r.ground = a.landing.collider;
    r.landing = a.landing;
    r.center = a.position;
    r.version = transform().Version();
    r.groundVersion = a.landing.collider->transform().Version();
    r.shape = Params();
    r.groundShape = a.landing.collider->Params();
    r.skin = skinWidth;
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
    const bool resting = StillResting(start, motion);
    Attempt a;
    if (resting) {
        // Standing on unchanged ground: the sweep down would stop where it starts.
        a.position = start;
        a.flags = CollisionFlags::Below;
        a.Add(rest_->landing);
    } else {
        a = Advance(start, motion);
    }
    if (a.position != placed) {
        transform().SetPosition(transform().Position() + (a.position - placed));
        world->SyncStandalone(*this);
    }
    if (!resting) Remember(a);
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
    // Who hears it, gathered into a list this controller keeps and picked again only when the
    // object's components changed: a callback may add or destroy components (or move the controller
    // again, which then gathers its own while this one holds the list).
    std::vector<Ref<Component>> targets = std::move(targets_.value);
    std::vector<uint64_t> source = std::move(targetSource_.value);
    const auto& all = gameObject().AllComponents();
    bool same = source.size() == all.size();
    for (size_t i = 0; same && i < all.size(); ++i) same = source[i] == all[i]->InstanceId();
    if (!same) {
        targets.clear();
        source.clear();
        for (const auto& c : all) {
            source.push_back(c->InstanceId());
            if (HearsHits(c.get())) targets.emplace_back(c.get());
        }
    }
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
    if (!self) return;
    targets_.value = std::move(targets);
    targetSource_.value = std::move(source);
}

}  // namespace engine
