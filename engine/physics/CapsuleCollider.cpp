/*
 * Builds Bullet capsules along a chosen local axis and finds the closest point on or in them.
 * Params captures the fields, MakeShape scales them through MakeCapsuleShape, and ClosestPoint
 * measures a shape built the same way, so both use the same scaled size.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/CapsuleShape.h"

namespace engine {

TARN_REGISTER_COMPONENT(CapsuleCollider);

std::unique_ptr<btCollisionShape> MakeCapsuleShape(float radius, float height, int direction,
                                                   const Vector3& scale) {
    const int axis = std::clamp(direction, 0, 2);
    const Vector3 s = glm::abs(scale);
    // The larger of the two scales across the axis sets the radius, since a capsule's
    // cross-section must stay round.
    const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = std::max(1e-4f, std::abs(radius) * radial);
    // Bullet's height leaves out the caps. Radius 0.5 and height 2 at scale 1 give a cylinder of
    // 1; doubling only the cross scales gives radius 1 and cylinder 0, a sphere.
    const float cylinder = std::max(0.0f, std::abs(height) * s[axis] - 2.0f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

Vector3 CapsuleClosestPoint(const Vector3& a, const Vector3& b, float r, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = Vec3::Dot(ab, ab);
    // A zero-length segment would divide by zero; t = 0 then treats the capsule as a sphere around
    // a.
    const float t = len2 > 0.0f ? Mathf::Clamp01(Vec3::Dot(p - a, ab) / len2) : 0.0f;
    const Vector3 axisPoint = a + ab * t;
    const Vector3 d = p - axisPoint;
    const float len = Vec3::Magnitude(d);
    return len <= r ? p : axisPoint + d * (r / len);
}

ShapeParams CapsuleCollider::Params() const {
    ShapeParams p;
    p.kind = 3;
    p.center = center;
    p.dims = Vector3(radius, height, 0.0f);
    p.direction = direction;
    p.isTrigger = isTrigger;
    return p;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const ShapeParams& p,
                                                             const Vector3& scale) const {
    return MakeCapsuleShape(p.dims.x, p.dims.y, p.direction, scale);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
    auto shape = MakeShape(Params(), transform().LossyScale());
    // Bullet's X and Z capsules derive from btCapsuleShape, so the cast holds for each axis.
    const auto& cap = static_cast<const btCapsuleShape&>(*shape);
    const int axis = cap.getUpAxis();
    Vector3 dir(0.0f);
    dir[axis] = 1.0f;
    dir = WorldRotation() * dir;
    const Vector3 c = WorldCenter();
    const float half = cap.getHalfHeight();
    return CapsuleClosestPoint(c - dir * half, c + dir * half, cap.getRadius(), position);
}

}  // namespace engine
