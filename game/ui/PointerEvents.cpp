/*
 * Relays each pointer callback of the object to its wired event, with one shared distance test in
 * front of enter, down and click.
 */
#include "game/ui/PointerEvents.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(PointerEvents);

bool PointerEvents::DistanceExceeded(const PointerEventData* eventData) const {
    // A hit at exactly the limit still passes: with 100, a distance of 100 is accepted and 100.5
    // is dropped.
    return eventData && eventData->pointerCurrentRaycast.distance > MaxDistance;
}

void PointerEvents::OnPointerDown(PointerEventData& eventData) {
    if (!DistanceExceeded(&eventData)) OnPointerDownEvent.Invoke(eventData);
}

void PointerEvents::OnPointerExit(PointerEventData& eventData) {
    OnPointerExitEvent.Invoke(eventData);
}

void PointerEvents::OnPointerEnter(PointerEventData& eventData) {
    if (!DistanceExceeded(&eventData)) OnPointerEnterEvent.Invoke(eventData);
}

void PointerEvents::OnPointerClick(PointerEventData& eventData) {
    if (!DistanceExceeded(&eventData)) OnPointerClickEvent.Invoke(eventData);
}

void PointerEvents::OnPointerUp(PointerEventData& eventData) {
    OnPointerUpEvent.Invoke(eventData);
}

}  // namespace Tarn
