/*
 * Turns pointer hits and assigned numbers into one stored value, and that value into the anchors
 * of the fill and handle rectangles. A pointer hit becomes a position from 0 to 1, passes through
 * SetNormalizedValue and ends in Set, which clamps, moves the visuals and then notifies. The
 * bounds are public fields that can change without any call here, so reads clamp the stored number
 * again.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::ClampValue(float v) const {
    const float lo = Mathf::Min(minValue, maxValue);
    const float hi = Mathf::Max(minValue, maxValue);
    float clamped = Mathf::Clamp(v, lo, hi);
    // With bounds 0 and 2.6, an input of 2.6 rounds to 3 and the last clamp returns 2.6, so a
    // whole-number slider can still rest on a fractional bound.
    if (wholeNumbers) clamped = std::round(clamped);
    // Rounding can step past a fractional bound; the range wins.
    return Mathf::Clamp(clamped, lo, hi);
}

float Slider::value() const {
    return ClampValue(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    const float before = value();
    value_ = ClampValue(v);
    // The anchors move before the event, so listeners already find the new position.
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) return;
    SetValue(Mathf::Lerp(minValue, maxValue, normalized));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Folds a number left outside the range back into it without raising the event.
    value_ = value();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo(0.0f), hi(1.0f);
        if (Reversed())
            lo[axis] = 1.0f - t;
        else
            hi[axis] = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo(0.0f), hi(1.0f);
        // Both anchors meet at one point along the axis, while across it they keep spanning 0 to
        // 1.
        lo[axis] = hi[axis] = Reversed() ? 1.0f - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    const RaycastResult& hit = eventData.pointerCurrentRaycast;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || !hit.gameObject) return;
    const Vector3 local = transform().InverseTransformPoint(hit.worldPosition);
    const Rect r = rt->rect();
    const int axis = Axis();
    const float size = r.Size()[axis];
    // Written as a negation so that a NaN size is turned away too.
    if (!(size > 0.0f)) return;
    // A local 20 in a span starting at -50 and 100 long gives 0.7, or 0.3 when reversed.
    float t = Mathf::Clamp01((local[axis] - r.Min()[axis]) / size);
    if (Reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerEventData::InputButton::Left && IsActiveAndEnabled() && IsInteractable())
        UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left && IsActiveAndEnabled() && IsInteractable())
        UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

TARN_REGISTER_COMPONENT(Slider);

}  // namespace engine
