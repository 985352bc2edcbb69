/*
 * Stores a line's points and works out where they lie in the world, how wide the line is along its
 * length and what box encloses it. Points are kept exactly as given; WorldPoints applies the
 * transform when asked, so flipping useWorldSpace reinterprets the same numbers. Bounds is built
 * on WorldPoints and so follows that switch too.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"

namespace engine {

TARN_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Debug::LogWarning("LineRenderer: refused a negative point count", this);
        return;
    }
    // Points that survive the resize keep their values; only added ones are set to the origin.
    positions_.resize(static_cast<size_t>(count), Vector3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) {
        Debug::LogError("LineRenderer: SetPosition index " + std::to_string(index) + " out of bounds (" +
                            std::to_string(PositionCount()) + " points)",
                        this);
        return;
    }
    positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Debug::LogError("LineRenderer: GetPosition index " + std::to_string(index) + " out of bounds", this);
        return Vector3(0.0f);
    }
    return positions_[index];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    positions_ = positions;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const Vector3& p : positions_) out.push_back(transform().TransformPoint(p));
    return out;
}

// Keys must be in ascending time, since the first key at or after t ends the search. With keys (0,
// 1), (0.5, 3) and (1, 1), t = 0.25 lies halfway through the first pair and gives 2 times the
// multiplier.
float LineRenderer::WidthAt(float t) const {
    t = Mathf::Clamp01(t);
    if (widthCurve.empty()) return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
    // Before the first key the width is held at its value; past the last key the final return does
    // the same.
    if (t <= widthCurve.front().time) return widthCurve.front().value * widthMultiplier;
    for (size_t i = 1; i < widthCurve.size(); ++i) {
        const LineWidthKey& a = widthCurve[i - 1];
        const LineWidthKey& b = widthCurve[i];
        if (t <= b.time)
            return Mathf::Lerp(a.value, b.value, Mathf::InverseLerp(a.time, b.time, t)) * widthMultiplier;
    }
    return widthCurve.back().value * widthMultiplier;
}

engine::Bounds LineRenderer::Bounds() const {
    const std::vector<Vector3> points = WorldPoints();
    if (points.empty()) return Renderer::Bounds();
    // Starting from the first point keeps the world origin out of the box unless the line reaches
    // it.
    engine::Bounds b(points[0], Vector3(0.0f));
    for (const Vector3& p : points) b.Encapsulate(p);
    return b;
}

}  // namespace engine
