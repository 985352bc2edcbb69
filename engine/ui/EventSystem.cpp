/*
 * Drives UI input for the current event system: each Update refreshes the enabled modules on its
 * object, chooses one and lets it process the frame. RaycastAll collects hits from the raycasters
 * listed in the UI layer and sorts them. Selection and module changes both tell the old side
 * before the new one, and each does nothing when the value stays the same.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/Debug.h"

#include "engine/ui/BaseInputModule.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UILayer.h"

namespace engine {

EventSystem* EventSystem::current() {
    UILayer* layer = UILayer::Get();
    return layer ? layer->CurrentEventSystem() : nullptr;
}

void EventSystem::SetCurrent(EventSystem* system) {
    if (UILayer* layer = UILayer::Get()) layer->SetCurrentEventSystem(system);
}

void EventSystem::OnEnable() {
    if (UILayer* layer = UILayer::Get()) layer->AddEventSystem(this);
}

void EventSystem::OnDisable() {
    // Deactivates the running module while this system is still listed in the layer.
    ChangeModule(nullptr);
    if (UILayer* layer = UILayer::Get()) layer->RemoveEventSystem(this);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* eventData) {
    if (selecting_.value) {
        Debug::LogError("Attempting to select " + (selected ? selected->name : std::string("nothing")) +
                            " while already selecting an object.",
                        this);
        return;
    }
    if (selected == selected_->Get()) return;
    // Stays set through both events, so a handler that selects something else is refused instead
    // of nesting a second change inside this one.
    selecting_.value = true;
    BaseEventData own(this);
    BaseEventData& data = eventData ? *eventData : own;
    // The old object is still the current selection while it handles deselect, and the new one is
    // already stored when it handles select.
    ExecuteEvents::Execute<IDeselectHandler>(selected_->Get(), data);
    selected_.value = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, data);
    selecting_.value = false;
}

BaseInputModule* EventSystem::currentInputModule() const {
    return module_->Get();
}

void EventSystem::SortRaycastResults(std::vector<RaycastResult>& results) {
    // Draw order only means something within one raycaster, so its hits stay together and the group
    // takes its place by its nearest hit; comparing depth pairwise across groups would not be a
    // consistent order.
    std::map<const BaseRaycaster*, float> nearest;
    for (const RaycastResult& r : results) {
        // emplace leaves an existing entry alone, so a raycaster's first hit creates its entry and
        // later hits can only lower it.
        auto [it, added] = nearest.emplace(r.module.Get(), r.distance);
        if (!added) it->second = std::min(it->second, r.distance);
    }
    auto key = [&nearest](const RaycastResult& r) {
        const BaseRaycaster* m = r.module.Get();
        // Fields compare from left to right, and negated ones put higher values first; the 64-bit
        // cast lets even the smallest 32-bit int be negated. The instance id keeps raycasters with
        // equal nearest distances from mixing their hits. At equal sorting order, a raycaster with
        // hits at 2 and 9 places both before another's hit at 5.
        return std::make_tuple(-static_cast<int64_t>(r.sortingOrder), nearest[m], m ? m->InstanceId() : 0,
                               -static_cast<int64_t>(r.depth), r.distance, r.index);
    };
    std::stable_sort(results.begin(), results.end(),
                     [&key](const RaycastResult& a, const RaycastResult& b) { return key(a) < key(b); });
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    UILayer* layer = UILayer::Get();
    if (!layer) return;
    for (BaseRaycaster* raycaster : layer->Raycasters()) {
        if (!raycaster->IsActiveAndEnabled()) continue;
        raycaster->Raycast(eventData, results);
    }
    // Numbers the hits in the order found, before sorting moves them, as the last tie-break.
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<float>(i);
    SortRaycastResults(results);
}

bool EventSystem::IsPointerOverGameObject(const PointerEventData& eventData) const {
    // Reads the raycast already stored in the event data and casts nothing itself.
    return eventData.pointerCurrentRaycast.gameObject.Get() != nullptr;
}

BaseInputModule* EventSystem::ChooseModule() const {
    BaseInputModule* fallback = nullptr;
    gameObject().GetComponents(modules_.value);
    for (BaseInputModule* m : modules_.value) {
        if (!m->IsActiveAndEnabled() || !m->IsModuleSupported()) continue;
        // The first module in component order that wants to run wins, even over the running one.
        // The base ShouldActivateModule says yes whenever the module is enabled.
        if (m->ShouldActivateModule()) return m;
        if (!fallback) fallback = m;
    }
    // Keep the running module while nothing asks to take over; else take any supported one.
    BaseInputModule* running = module_->Get();
    if (running && running->IsActiveAndEnabled()) return running;
    return fallback;
}

void EventSystem::ChangeModule(BaseInputModule* module) {
    BaseInputModule* old = module_->Get();
    // Update comes here every frame, so without this check the running module would be deactivated
    // and activated each time.
    if (old == module) return;
    if (old) old->DeactivateModule();
    // Stored before activation, which can select an object, so handlers of that event already see
    // the new module as current.
    module_.value = module;
    if (module) module->ActivateModule();
}

void EventSystem::Update() {
    if (current() != this) return;
    gameObject().GetComponents(modules_.value);
    for (BaseInputModule* m : modules_.value)
        if (m->IsActiveAndEnabled()) m->UpdateModule();
    // Chosen after every enabled module has updated, so ShouldActivateModule can answer from this
    // frame's state.
    ChangeModule(ChooseModule());
    if (BaseInputModule* m = module_->Get()) m->Process();
}

TARN_REGISTER_COMPONENT(EventSystem);

}  // namespace engine
