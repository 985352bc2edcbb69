#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (0 = x, 1 = y, 2 = z); height includes both caps.
class CapsuleCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    Vector3 ClosestPoint(const Vector3& position) const override;
    ShapeParams Params() const override;
    FieldBytes ShapeFields() const override { return RunTo(direction); }
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;
};

// Nearest point of a capsule (segment a..b, radius r) to p.
Vector3 CapsuleClosestPoint(const Vector3& a, const Vector3& b, float r, const Vector3& p);

}  // namespace engine
