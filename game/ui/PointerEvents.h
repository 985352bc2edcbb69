#pragma once

#include "engine/core/World.h"
#include "engine/ui/EventHandlers.h"

namespace Tarn {

// A scene-wired event carrying the pointer record of the UI event that raised it.
class PointerEventDataEvent : public engine::EventList<engine::PointerEventData&> {
public:
    PointerEventDataEvent() = default;
};

// Passes the UI pointer callbacks of its object on as scene-wired events. Enter, down and click are
// dropped for hits beyond MaxDistance; exit and up always pass, so listeners see every hover and press
// end. An event the scene wired nothing to does nothing.
class PointerEvents : public engine::Behaviour,
                      public engine::IPointerClickHandler,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
public:
    float MaxDistance = 100.0f;
    // Kept for scenes that set it; the distance alone gates the events.
    bool Enabled = true;
    PointerEventDataEvent OnPointerClickEvent;
    PointerEventDataEvent OnPointerEnterEvent;
    PointerEventDataEvent OnPointerExitEvent;
    PointerEventDataEvent OnPointerDownEvent;
    PointerEventDataEvent OnPointerUpEvent;

    // Whether the record's current hit lies strictly beyond MaxDistance; no record never blocks.
    virtual bool DistanceExceeded(const engine::PointerEventData* eventData) const;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};

}  // namespace Tarn
