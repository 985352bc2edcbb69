/*
 * Finds the canvas that governs an object by climbing its parents to the nearest enabled one. The
 * root canvas and the effective sorting order come from repeating that climb from canvas to
 * canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Canvas* EnabledCanvasOn(const GameObject& g) {
    for (Canvas* c : g.GetComponents<Canvas>())
        if (c->enabled()) return c;
    return nullptr;
}
// Starts at the parent object, because starting at the canvas's own would find the canvas itself
// and the loops over this function would not end.
Canvas* ParentCanvas(const Canvas& canvas) {
    const Transform* parent = canvas.transform().Parent();
    return parent ? Canvas::Of(parent->gameObject()) : nullptr;
}
}  // namespace

void Canvas::Awake() {
    RectTransform::Ensure(gameObject());
}

Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->Parent())
        if (Canvas* c = EnabledCanvasOn(t->gameObject())) return c;
    return nullptr;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    while (Canvas* up = ParentCanvas(*root)) root = up;
    return root;
}

bool Canvas::isRootCanvas() const {
    return ParentCanvas(*this) == nullptr;
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    // A canvas with order 5 inside a root with order 2 yields 2, or 5 once it overrides sorting.
    while (!c->overrideSorting) {
        const Canvas* up = ParentCanvas(*c);
        if (!up) break;
        c = up;
    }
    return c->sortingOrder;
}

TARN_REGISTER_COMPONENT(Canvas);

}  // namespace engine
