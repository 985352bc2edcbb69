/*
 * Passes ray, sweep and overlap queries, and physics settings, to the current PhysicsWorld. A
 * query goes through Synced, so edits made since the last step count, then builds a short-lived
 * Bullet shape where it needs one and hands it over with a Filter. Overloads that take a Ray or
 * return a vector forward to the one that does the work. Settings and ignore rules use the world
 * directly, without syncing. Nothing is stored here: with no world, queries find nothing, getters
 * give defaults and setters have no effect.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

namespace {

// Resolves the caller's trigger choice against the world's own setting, so it needs a world.
QueryFilter Filter(const PhysicsWorld& w, int layerMask, QueryTriggerInteraction q) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = w.HitsTriggers(q);
    return f;
}

// The current world's physics with every edit so far applied, for a query.
PhysicsWorld* Synced() {
    PhysicsWorld* w = PhysicsWorld::Find();
    // Applying edits can change the world, so a plain query is not free of side effects. Null
    // means there is no world.
    if (w) w->SyncPending();
    return w;
}

// p1 and p2 are the centres of the end caps, as Bullet's height leaves the caps out. From (0,0,0)
// to (3,0,0) with radius 0.5 the height is 3 and the whole length 4. Bullet's capsule stands along
// y and is centred on its origin, so rot turns y onto the axis and callers place it at the
// midpoint.
btCapsuleShape Capsule(const Vector3& p1, const Vector3& p2, float radius, Quaternion& rot) {
    const Vector3 axis = p2 - p1;
    const float len = Vec3::Magnitude(axis);
    // Points that coincide have no direction; dividing by len would give NaN, so the rotation
    // stays identity.
    rot = len > 1e-6f ? Quat::FromToRotation(Vector3(0, 1, 0), axis / len) : Quaternion(1, 0, 0, 0);
    return btCapsuleShape(std::max(1e-4f, radius), len);
}

btBoxShape Box(const Vector3& halfExtents) {
    // Negative extents are mirrored and flat ones get a minimum thickness, so a zero side becomes
    // 0.0001.
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
    // Bullet takes the margin from inside the box, so it has to stay below the thinnest half
    // extent. Extents (1,1,0.02) give 0.01001, (1,1,1) is capped at 0.04, and a zero side gives
    // 0.00001 against a half extent of 0.0001.
    box.setMargin(std::min(0.04f, glm::compMin(glm::abs(halfExtents)) * 0.5f + 1e-5f));
    return box;
}

int Count(const auto& list) {
    return static_cast<int>(list.size());
}

}  // namespace

Vector3 Physics::gravity() {
    const PhysicsWorld* w = PhysicsWorld::Find();
    // The fallback is ordinary earth gravity along negative y.
    return w ? w->Gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vector3& g) {
    // Without a world the value is lost; it is not kept for a world made later.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetGravity(g);
}

bool Physics::queriesHitTriggers() {
    const PhysicsWorld* w = PhysicsWorld::Find();
    // Reads as true when there is no world.
    return !w || w->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->queriesHitTriggers = hit;
}

int Physics::defaultSolverIterations() {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->SolverIterations() : 10;
}

void Physics::SetDefaultSolverIterations(int iterations) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetSolverIterations(iterations);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QTI q) {
    // The hit details are filled and thrown away; only the answer is returned.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QTI q) {
    const PhysicsWorld* w = Synced();
    // The null test must come first, because Filter dereferences the world. Without a world, hit
    // is left as the caller had it.
    return w && w->RayFirst(origin, direction, maxDistance, Filter(*w, layerMask, q), hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, QTI q) {
    // Allocates a new vector per call; the overload taking results lets a caller reuse one.
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, out, maxDistance, layerMask, q);
    return out;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QTI q) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

int Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                        float maxDistance, int layerMask, QTI q) {
    // Cleared before the world is looked up, so old hits never survive, even when there is no
    // world.
    results.clear();
    if (const PhysicsWorld* w = Synced())
        w->RayAll(origin, direction, maxDistance, Filter(*w, layerMask, q), results);
    return Count(results);
}

int Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, int layerMask,
                        QTI q) {
    return RaycastAll(ray.origin, ray.direction, results, maxDistance, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask, QTI q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask, QTI q) {
    // The direction keeps its full length and the distance is passed apart from it: from (0,0,0)
    // to (0,0,5) gives direction (0,0,5) and maximum 5.
    return Raycast(start, end - start, hit, Vec3::Distance(start, end), layerMask, q);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QTI q) {
    const PhysicsWorld* w = Synced();
    if (!w) return false;
    // A zero or negative radius becomes 0.0001, which leaves a tiny sphere and not an invalid
    // shape.
    const btSphereShape sphere(std::max(1e-4f, radius));
    // A sphere looks the same from every side, so the identity rotation will do.
    return w->SweepFirst(sphere, Quaternion(1, 0, 0, 0), origin, direction, maxDistance,
                         Filter(*w, layerMask, q), hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QTI q) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QTI q) {
    std::vector<RaycastHit> out;
    SphereCastAll(origin, radius, direction, out, maxDistance, layerMask, q);
    return out;
}

int Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                           std::vector<RaycastHit>& results, float maxDistance, int layerMask, QTI q) {
    results.clear();
    const PhysicsWorld* w = Synced();
    // results is already empty here, so the count of 0 agrees with it.
    if (!w) return 0;
    const btSphereShape sphere(std::max(1e-4f, radius));
    w->SweepAll(sphere, Quaternion(1, 0, 0, 0), origin, direction, maxDistance, Filter(*w, layerMask, q),
                results);
    return Count(results);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                          QTI q) {
    const PhysicsWorld* w = Synced();
    if (!w) return false;
    Quaternion rot;
    // Capsule fills rot as well, so it has to run before the sweep uses it.
    const btCapsuleShape shape = Capsule(point1, point2, radius, rot);
    const Vector3 mid = (point1 + point2) * 0.5f;
    return w->SweepFirst(shape, rot, mid, direction, maxDistance, Filter(*w, layerMask, q), hit);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hit, const Quaternion& orientation, float maxDistance, int layerMask,
                      QTI q) {
    const PhysicsWorld* w = Synced();
    if (!w) return false;
    const btBoxShape box = Box(halfExtents);
    // The orientation turns the box itself; direction is passed on unchanged.
    return w->SweepFirst(box, orientation, center, direction, maxDistance, Filter(*w, layerMask, q), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask, QTI q) {
    std::vector<Collider*> out;
    OverlapSphere(position, radius, out, layerMask, q);
    return out;
}

int Physics::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                           int layerMask, QTI q) {
    results.clear();
    const PhysicsWorld* w = Synced();
    if (!w) return 0;
    const btSphereShape sphere(std::max(1e-4f, radius));
    // The sphere lives on the stack, so it serves this one call only.
    w->Overlap(sphere, ToBt(position, Quaternion(1, 0, 0, 0)), Filter(*w, layerMask, q), results);
    return Count(results);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask, QTI q) {
    std::vector<Collider*> out;
    OverlapBox(center, halfExtents, out, orientation, layerMask, q);
    return out;
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                        const Quaternion& orientation, int layerMask, QTI q) {
    // Emptied even if the query then finds no world, so the list and the returned count agree.
    results.clear();
    const PhysicsWorld* w = Synced();
    if (!w) return 0;
    const btBoxShape box = Box(halfExtents);
    // center is the middle of the box, and the extents reach half the size to each side.
    w->Overlap(box, ToBt(center, orientation), Filter(*w, layerMask, q), results);
    return Count(results);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int layerMask, QTI q) {
    std::vector<Collider*> out;
    OverlapCapsule(point0, point1, radius, out, layerMask, q);
    return out;
}

int Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                            std::vector<Collider*>& results, int layerMask, QTI q) {
    results.clear();
    const PhysicsWorld* w = Synced();
    if (!w) return 0;
    Quaternion rot;
    const btCapsuleShape shape = Capsule(point0, point1, radius, rot);
    // Placed at the midpoint because the capsule is centred on its own origin.
    w->Overlap(shape, ToBt((point0 + point1) * 0.5f, rot), Filter(*w, layerMask, q), results);
    return Count(results);
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QTI q) {
    const PhysicsWorld* w = Synced();
    if (!w) return false;
    const btSphereShape sphere(std::max(1e-4f, radius));
    // Answers yes or no only; use OverlapSphere to learn which colliders were touched.
    return w->OverlapsAny(sphere, ToBt(position, Quaternion(1, 0, 0, 0)), Filter(*w, layerMask, q));
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    PhysicsWorld* w = PhysicsWorld::Find();
    // A null collider makes the call do nothing.
    if (w && a && b) w->IgnoreCollision(*a, *b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    const PhysicsWorld* w = PhysicsWorld::Find();
    // False also covers a null collider or no world, so it does not prove that the pair collides.
    return w && a && b && w->GetIgnoreCollision(*a, *b);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Takes layer numbers, not a bit mask such as the queries' layerMask.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    const PhysicsWorld* w = PhysicsWorld::Find();
    // As with the getter for colliders, no world reads as not ignored.
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace engine
