#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {

class Canvas;
class RectTransform;

// Something drawn on a canvas: a colour, a rectangle and a place in the canvas's draw order.
class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Whether pointer rays can hit it.
    bool raycastTarget = true;
    // Set by a selectable's colour transition; multiplies color when drawn.
    Color tint = Color::White();

    void Awake() override;

    // The rectangle on the object, added when missing.
    RectTransform& rectTransform();
    const RectTransform* rectTransform() const;
    // The nearest enabled canvas above it, or none.
    Canvas* canvas() const;
    // Place in its canvas's draw order (0 is drawn first); -1 when it is not drawn on a canvas.
    int depth() const;
    // The colour it is drawn with: colour, tint and the alpha of the canvas groups above it.
    Color DrawnColor() const;
    // Whether a world point on its plane counts as a hit.
    virtual bool Raycast(const Vector3& worldPoint) const;

    // The enabled graphics drawn by a canvas, in draw order (hierarchy order under it).
    static std::vector<Graphic*> InDrawOrder(const Canvas& canvas);
};

}  // namespace engine
