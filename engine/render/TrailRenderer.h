#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// Leaves a trail of the points its object passed through; each point fades after `time` seconds of game
// time. The render layer samples it once a frame.
class TrailRenderer : public Renderer {
public:
    float time = 5.0f;
    bool emitting = true;
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool autodestruct = false;

    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;  // oldest first; zero outside the points
    void Clear() { points_.clear(); }

    void OnEnable() override;
    void OnDisable() override;
    void Sample(double now);
    engine::Bounds Bounds() const override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::vector<Point> points_;
};

}  // namespace engine
