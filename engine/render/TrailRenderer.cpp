/*
 * Records where the object has been: enabling registers the trail with the render system, whose
 * LateFrame calls Sample to drop old points and append new ones. Appending keeps the points oldest
 * first.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"

namespace engine {

TARN_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::OnEnable() {
    if (RenderSystem* r = RenderSystem::Current()) r->Register(*this);
}

void TrailRenderer::OnDisable() {
    if (RenderSystem* r = RenderSystem::Current()) r->Unregister(*this);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < PositionCount() ? points_[index].position : Vector3(0.0f);
}

void TrailRenderer::Sample(double now) {
    // With a time of 5, a point born at 10 goes once the clock reads 15.
    std::erase_if(points_, [&](const Point& p) { return now - p.born >= time; });
    const Vector3 here = transform().Position();
    if (emitting && (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance))
        points_.push_back({here, now});
    // An emitting trail without points has just added one, so this fires only with emitting off.
    if (autodestruct && points_.empty() && !gameObject().IsMarkedForDestroy()) engine::Destroy(&gameObject());
}

engine::Bounds TrailRenderer::Bounds() const {
    if (points_.empty()) return Renderer::Bounds();
    engine::Bounds b(points_[0].position, Vector3(0.0f));
    for (const Point& p : points_) b.Encapsulate(p.position);
    return b;
}

}  // namespace engine
