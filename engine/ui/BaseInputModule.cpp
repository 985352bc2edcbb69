/*
 * Gives input modules their shared steps: picking a first selection, finding the first live
 * raycast hit, and sending hover and update events. Hover state lives in the event data, whose
 * pointerEnter and hovered list HandlePointerExitAndEnter reads and then rewrites for the next
 * call.
 */
#include "engine/ui/BaseInputModule.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const {
    return GetComponent<EventSystem>();
}

void BaseInputModule::ActivateModule() {
    EventSystem* system = eventSystem();
    if (!system || system->currentSelectedGameObject()) return;
    if (GameObject* first = system->firstSelectedGameObject.Get()) system->SetSelectedGameObject(first);
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.gameObject) return r;
    return {};
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    // Climbs from a, and for each step walks the whole chain of b, so the first match is the
    // nearest shared ancestor. When a is itself a parent of b, the result is a.
    for (Transform* ta = &a->transform(); ta; ta = ta->Parent())
        for (Transform* tb = &b->transform(); tb; tb = tb->Parent())
            if (ta == tb) return &ta->gameObject();
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget) {
    std::erase_if(eventData.hovered, [](const Ref<GameObject>& g) { return !g; });
    GameObject* oldEnter = eventData.pointerEnter.Get();
    // Nothing hovered before (or it is gone) or nothing now: every hovered object is left.
    if (!newEnterTarget || !oldEnter) {
        // Iterates over a copy, since an exit handler receives the event data and could change its
        // hovered list during the loop.
        const std::vector<Ref<GameObject>> left = eventData.hovered;
        for (const Ref<GameObject>& g : left) ExecuteEvents::Execute<IPointerExitHandler>(g.Get(), eventData);
        eventData.hovered.clear();
        if (!newEnterTarget) {
            eventData.pointerEnter = nullptr;
            return;
        }
    }
    // Without a change of target, nothing is sent again.
    if (oldEnter == newEnterTarget) return;

    GameObject* commonRoot = FindCommonRoot(oldEnter, newEnterTarget);
    // With no old target or no shared ancestor, stop is null and the walks below run to the top of
    // the hierarchy.
    Transform* stop = commonRoot ? &commonRoot->transform() : nullptr;
    // Moving from A to its sibling B sends exit to A and enter to B, while their parent gets
    // neither. Moving from a parent to its child sends no exit, because the parent is the common
    // root.
    for (Transform* t = oldEnter ? &oldEnter->transform() : nullptr; t && t != stop; t = t->Parent()) {
        GameObject* g = &t->gameObject();
        ExecuteEvents::Execute<IPointerExitHandler>(g, eventData);
        std::erase_if(eventData.hovered, [g](const Ref<GameObject>& h) { return h.Get() == g || !h; });
    }
    // Stored before the enter events, so their handlers already see the new target.
    eventData.pointerEnter = newEnterTarget;
    for (Transform* t = &newEnterTarget->transform(); t && t != stop; t = t->Parent()) {
        GameObject* g = &t->gameObject();
        ExecuteEvents::Execute<IPointerEnterHandler>(g, eventData);
        eventData.hovered.emplace_back(g);
    }
}

bool BaseInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* system = eventSystem();
    if (!system || !system->currentSelectedGameObject()) return false;
    BaseEventData data(system);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(system->currentSelectedGameObject(), data);
    return data.used();
}

TARN_REGISTER_COMPONENT(BaseInputModule);

}  // namespace engine
