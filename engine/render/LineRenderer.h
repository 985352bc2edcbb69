#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class LineAlignment { View, TransformZ };

// One key of a line's width profile: time 0 is the start of the line, 1 its end.
struct LineWidthKey {
    float time = 0.0f;
    float value = 1.0f;
};

// A strip through a list of points. With useWorldSpace off the points are in the object's own space, so
// the line moves, turns and scales with its transform.
class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    std::vector<LineWidthKey> widthCurve;  // empty: from startWidth to endWidth
    Color startColor = Color::White();
    Color endColor = Color::White();
    LineAlignment alignment = LineAlignment::View;
    int numCapVertices = 0;
    int numCornerVertices = 0;

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; a negative count is refused.
    void SetPositionCount(int count);
    // An index outside the points is refused with an error.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // Sets the count to the list's size too.
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& GetPositions() const { return positions_; }

    // The points where they are drawn, in world space.
    std::vector<Vector3> WorldPoints() const;
    // Width at t in 0..1 along the line, multiplier included.
    float WidthAt(float t) const;
    engine::Bounds Bounds() const override;

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
