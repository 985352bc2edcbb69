#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/physics/Collider.h"

namespace engine {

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
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;

private:
    struct Attempt;
    Attempt Slide(const Vector3& start, const Vector3& motion, float stepUp) const;
    Attempt Advance(const Vector3& start, const Vector3& motion) const;
    float Sweep(const Vector3& from, const Vector3& dir, float distance, RaycastHit* hit) const;
    bool Walkable(const RaycastHit& hit, const Vector3& heading) const;
    Vector3 Depenetrate(const Vector3& placed) const;
    void ReportHits(const RaycastHit* hits, int count, const Vector3& motion);

    bool grounded_ = false;
    Vector3 velocity_{0.0f};
    CollisionFlags flags_ = CollisionFlags::None;
    float fallSpeed_ = 0.0f;
    Fresh<std::vector<Ref<Component>>> targets_;
};

}  // namespace engine
