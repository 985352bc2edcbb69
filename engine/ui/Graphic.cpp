/*
 * Works out what a canvas draws and in what order, and gives each graphic its rectangle, final
 * colour and basic hit test. The order is not stored: InDrawOrder walks the hierarchy on each
 * call, and depth is a graphic's index in that walk. GraphicRaycaster relies on the same list, so
 * hits and drawing agree on what is on top.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Visits an object before its children, so a root with children A and B gives 0, 1 and 2, and
// children draw over their parent. An inactive object ends the walk for its whole subtree.
void CollectDrawn(const GameObject& g, const Canvas& canvas, std::vector<Graphic*>& out) {
    if (!g.ActiveInHierarchy()) return;
    // Under a nested canvas the nearest canvas differs, so those graphics are left out here,
    // though the walk still goes through them.
    for (Graphic* graphic : g.GetComponents<Graphic>())
        if (graphic->enabled() && Canvas::Of(g) == &canvas) out.push_back(graphic);
    for (const Transform* child : g.transform().Children()) CollectDrawn(child->gameObject(), canvas, out);
}
}  // namespace

void Graphic::Awake() {
    RectTransform::Ensure(gameObject());
}

RectTransform& Graphic::rectTransform() {
    return RectTransform::Ensure(gameObject());
}

const RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return Canvas::Of(gameObject());
}

std::vector<Graphic*> Graphic::InDrawOrder(const Canvas& canvas) {
    std::vector<Graphic*> out;
    CollectDrawn(canvas.gameObject(), canvas, out);
    return out;
}

int Graphic::depth() const {
    const Canvas* c = canvas();
    if (!c || !IsActiveAndEnabled()) return -1;
    // The whole list is rebuilt on each call, so code that needs many depths should call
    // InDrawOrder once and use the indices.
    const std::vector<Graphic*> order = InDrawOrder(*c);
    const auto it = std::find(order.begin(), order.end(), this);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

Color Graphic::DrawnColor() const {
    Color c = color * tint;
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(const Vector3& worldPoint) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(worldPoint);
}

TARN_REGISTER_COMPONENT(Graphic);

}  // namespace engine
