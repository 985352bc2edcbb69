/*
 * Describes a sphere to the physics layer and answers closest-point queries in world space, with
 * both paths scaling the radius by the largest absolute scale axis so that they agree.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/detail/BulletConvert.h"

namespace engine {

TARN_REGISTER_COMPONENT(SphereCollider);

ShapeParams SphereCollider::Params() const {
    ShapeParams p;
    p.kind = 2;
    p.center = center;
    p.dims = Vector3(radius, 0.0f, 0.0f);
    p.isTrigger = isTrigger;
    return p;
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const ShapeParams& p,
                                                            const Vector3& scale) const {
    const float s = glm::compMax(glm::abs(scale));
    // A radius of 0.5 under scale (1, -3, 2) becomes 1.5; the floor keeps a zero radius or scale
    // from giving a sphere of no size.
    return std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(p.dims.x) * s));
}

float SphereCollider::WorldRadius() const {
    return std::abs(radius) * glm::compMax(glm::abs(transform().LossyScale()));
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
    const Vector3 c = WorldCenter();
    const Vector3 d = position - c;
    const float r = WorldRadius();
    const float len = Vec3::Magnitude(d);
    // Points inside come back unchanged, which also keeps len = 0 out of the division.
    return len <= r ? position : c + d * (r / len);
}

}  // namespace engine
