#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class EventSystem;

// What every UI event carries.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr);
    virtual ~BaseEventData() = default;

    EventSystem* eventSystem() const;
    GameObject* selectedObject() const;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

private:
    Ref<EventSystem> eventSystem_;
    bool used_ = false;
};

// The state of one pointer (a mouse, a controller ray): what it hits, presses, drags and hovers.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left, Right, Middle };

    explicit PointerEventData(EventSystem* eventSystem = nullptr) : BaseEventData(eventSystem) {}

    int pointerId = -1;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};
    Vector2 pressPosition{0.0f};
    Vector2 scrollDelta{0.0f};
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;

    // The current hit's world position and normal.
    Vector3 worldPosition() const { return pointerCurrentRaycast.worldPosition; }
    Vector3 worldNormal() const { return pointerCurrentRaycast.worldNormal; }
    // Whether the pointer moved at all this frame.
    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
    bool IsScrolling() const { return scrollDelta.x != 0.0f || scrollDelta.y != 0.0f; }
};

}  // namespace engine
