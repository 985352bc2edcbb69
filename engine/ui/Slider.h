#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue, shown by a fill and a handle, set by dragging along it.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    EventList<float> onValueChanged;

    void OnEnable() override;

    // The stored value as the current range and rounding allow it.
    float value() const;
    // Clamped to the range (either way round) and rounded when wholeNumbers; raises onValueChanged
    // when the shown value changes. NaN is refused and the value kept.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // Where the value lies in the range, 0 to 1 (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    // Moves the value to where the pointer's hit lies along the slider.
    void UpdateDrag(const PointerEventData& eventData);
    bool Reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    int Axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }

    float value_ = 0.0f;
};

}  // namespace engine
