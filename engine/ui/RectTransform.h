#pragma once

#include <array>

#include "engine/core/World.h"
#include "engine/math/Rect.h"

namespace engine {

// The layout rectangle of a UI element. The object's Transform stays the authority for position,
// rotation and scale; this adds anchors, pivot and size relative to the parent's rectangle.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The one on the object, added when missing (works in build mode too).
    static RectTransform& Ensure(GameObject& object);

    // The rectangle in the Transform's local space (pivot at the origin).
    Rect rect() const;
    // The pivot's offset from the anchor reference point in the parent's rectangle.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Whether a world point, dropped onto the rectangle's plane, lies inside it.
    bool ContainsWorldPoint(const Vector3& world) const;

private:
    // The parent's rectangle, or an empty one at the origin when the parent has none.
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
};

}  // namespace engine
