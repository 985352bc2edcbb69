/*
 * Turns the box's fields into shape parameters, builds the Bullet box from them, and finds closest
 * points from the live fields and transform.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/BulletConvert.h"

namespace engine {

TARN_REGISTER_COMPONENT(BoxCollider);

ShapeParams BoxCollider::Params() const {
    ShapeParams p;
    p.kind = 1;
    p.center = center;
    p.dims = size;
    p.isTrigger = isTrigger;
    return p;
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const ShapeParams& p, const Vector3& scale) const {
    // Bullet takes half extents, and abs lets a mirrored scale work: size 2 at scale -3 gives 3.
    const Vector3 half = glm::abs(p.dims * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(ToBt(glm::max(half, Vector3(1e-4f))));
    // The margin sits inside the box, and must not exceed a thin box.
    shape->setMargin(std::min(0.04f, std::max(1e-4f, glm::compMin(half) * 0.5f)));
    return shape;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
    const Quaternion rot = WorldRotation();
    const Vector3 half = glm::abs(size * transform().LossyScale()) * 0.5f;
    const Vector3 local = Quat::Inverse(rot) * (position - WorldCenter());
    // Clamping in the box's own axes leaves an inside point where it is; with half extents of 1,
    // local (3, 0.5, 0) becomes (1, 0.5, 0).
    return WorldCenter() + rot * glm::clamp(local, -half, half);
}

}  // namespace engine
