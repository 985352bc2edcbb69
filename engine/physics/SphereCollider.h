/*
 * A collider given by a local centre and radius, which it reports as ShapeParams and turns into a
 * Bullet sphere on request.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;

    float WorldRadius() const;
    Vector3 ClosestPoint(const Vector3& position) const override;
    ShapeParams Params() const override;
    FieldBytes ShapeFields() const override { return RunTo(radius); }
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;
};

}  // namespace engine
