/*
 * A box given by a centre and full edge lengths; size is stored unscaled, and the object's scale
 * is applied when a shape is built.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};

    Vector3 ClosestPoint(const Vector3& position) const override;
    ShapeParams Params() const override;
    FieldBytes ShapeFields() const override { return RunTo(size); }
    std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Vector3& scale) const override;
};

}  // namespace engine
