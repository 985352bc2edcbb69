/*
 * Holds a corner and a size and derives the max edges and centre on demand, so changing x or y
 * moves the whole rectangle.
 */
#pragma once

#include "engine/math/Types.h"

namespace engine {

// Axis-aligned rectangle from (x, y) with the given size; the max edges are exclusive for Contains.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    Rect(const Vector2& position, const Vector2& size) : Rect(position.x, position.y, size.x, size.y) {}
    static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        // Corners (1, 2) and (4, 6) give width 3 and height 4. The bounds are not reordered: xMax
        // below xMin gives a negative width, and Contains is then false for every point.
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {XMin(), YMin()}; }
    Vector2 Max() const { return {XMax(), YMax()}; }
    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    bool Contains(const Vector2& p) const {
        return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
    }
    bool Overlaps(const Rect& o) const {
        // Strict comparisons, so rectangles that only share an edge do not overlap.
        return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
