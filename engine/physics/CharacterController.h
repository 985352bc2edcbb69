#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/physics/Collider.h"

namespace engine {

struct QueryFilter;

// An upright capsule moved by code with collide-and-slide. It climbs steps up to stepOffset and
// slopes up to slopeLimit, raises triggers and pushes against rigidbodies' contacts, but is never
// moved by the simulation. Writes to its transform always count (teleports); a move first pushes it
// out of static or kinematic colliders it was placed in.
class CharacterController : public Collider {
public:
    float height = 2.0f;
    float radius = 0.5f;
    Vector3 center{0.0f};
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    CollisionFlags Move(const Vector3& motion);
    // Moves at speed (metres per second, y ignored) under gravity; true when grounded.
    bool SimpleMove(const Vector3& speed);
    bool isGrounded() const { return grounded_; }
    Vector3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    bool IsCharacter() const override { return true; }
    Vector3 ClosestPoint(const Vector3& position) const override;
    ShapeParams Params() const override;
    FieldBytes ShapeFields() const override { return RunTo(center); }
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;

private:
    struct Attempt;
    // The ground the last move left the capsule touching, and what it depended on: pressing down
    // again on it changes nothing while neither the capsule nor the ground has changed.
    struct Rest {
        Ref<Collider> ground;
        RaycastHit landing;
        Vector3 center{0.0f};
        uint64_t version = 0;
        uint64_t groundVersion = 0;
        ShapeParams shape;
        ShapeParams groundShape;
        float skin = 0.0f;
    };
    // The remembered ground, while the capsule at start still stands on it unchanged.
    const Collider* RestingOn(const Vector3& start) const;
    bool StillResting(const Vector3& start, const Vector3& motion) const;
    bool GlidesOn(const Collider& ground, Attempt& level) const;
    void Remember(const Attempt& a);
    QueryFilter SolidsAround() const;
    Attempt Slide(const Vector3& start, const Vector3& motion, float stepUp) const;
    Attempt Advance(const Vector3& start, const Vector3& motion) const;
    // How far the capsule may go along dir, up to distance; a cast reaching further by reach finds
    // what lies just beyond.
    float Sweep(const Vector3& from, const Vector3& dir, float distance, RaycastHit* hit,
                float reach = 0.0f) const;
    bool Walkable(const RaycastHit& hit, const Vector3& heading) const;
    Vector3 Depenetrate(const Vector3& placed) const;
    void ReportHits(const RaycastHit* hits, int count, const Vector3& motion);

    bool grounded_ = false;
    Vector3 velocity_{0.0f};
    CollisionFlags flags_ = CollisionFlags::None;
    float fallSpeed_ = 0.0f;
    Fresh<Rest> rest_;
    // Who hears the hits, and the components they were picked from (by id, in order).
    Fresh<std::vector<Ref<Component>>> targets_;
    Fresh<std::vector<uint64_t>> targetSource_;
};

}  // namespace engine
