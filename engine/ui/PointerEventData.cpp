/*
 * Gives access to the event system behind an event; the selected object is looked up on each call,
 * not stored, and is null without a system.
 */
#include "engine/ui/PointerEventData.h"

#include "engine/ui/EventSystem.h"

namespace engine {

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

EventSystem* BaseEventData::eventSystem() const {
    return eventSystem_.Get();
}

GameObject* BaseEventData::selectedObject() const {
    EventSystem* system = eventSystem_.Get();
    return system ? system->currentSelectedGameObject() : nullptr;
}

}  // namespace engine
