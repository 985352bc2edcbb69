/*
 * Computes a UI element's rectangle from its anchors, pivot and size, and converts between
 * anchored and local positions. Nothing is cached: rect asks for the parent's rect, which asks for
 * its own parent's, so each call climbs the chain of RectTransforms and reflects the current
 * values.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

Rect RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    const RectTransform* prt = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    return prt ? prt->rect() : Rect();
}

Rect RectTransform::rect() const {
    const Rect parent = ParentRect();
    // The anchors take a share of the parent's size and sizeDelta is added. With a parent 400
    // wide, anchors 0 to 1 and a sizeDelta of -20, the width is 380; with equal anchors the size
    // is just sizeDelta.
    const Vector2 size = parent.Size() * (anchorMax - anchorMin) + sizeDelta;
    // Shifts the rectangle so that the pivot sits at the local origin: a width of 380 and a pivot
    // of 0.5 start at -190.
    return Rect(-pivot * size, size);
}

Vector2 RectTransform::AnchorReference() const {
    const Rect parent = ParentRect();
    const Vector2 lo = parent.Min() + parent.Size() * anchorMin;
    const Vector2 hi = parent.Min() + parent.Size() * anchorMax;
    // The pivot picks the point between the two anchors: in a parent from -200 to 200 with anchors
    // 0 and 1, a pivot of 0.5 gives 0.
    return lo + (hi - lo) * pivot;
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 local = transform().LocalPosition();
    return Vector2(local.x, local.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    const Vector2 xy = AnchorReference() + position;
    const Vector3 local = transform().LocalPosition();
    // Anchors work in the plane only, so the local depth is carried over.
    transform().SetLocalPosition(Vector3(xy.x, xy.y, local.z));
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.XMin(), r.YMin(), 0}), t.TransformPoint({r.XMin(), r.YMax(), 0}),
            t.TransformPoint({r.XMax(), r.YMax(), 0}), t.TransformPoint({r.XMax(), r.YMin(), 0})};
}

bool RectTransform::ContainsWorldPoint(const Vector3& world) const {
    // In local space the rectangle is axis-aligned whatever its rotation or scale; p.z is ignored,
    // which drops the point onto the plane.
    const Vector3 p = transform().InverseTransformPoint(world);
    const Rect r = rect();
    // Inclusive edges: a ray through a button's border should not fall between two buttons.
    return p.x >= r.XMin() && p.x <= r.XMax() && p.y >= r.YMin() && p.y <= r.YMax();
}

TARN_REGISTER_COMPONENT(RectTransform);

}  // namespace engine
