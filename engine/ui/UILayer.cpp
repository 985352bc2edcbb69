/*
 * Keeps two ordered lists of references, one of raycasters and one of event systems. Entries whose
 * object is gone are dropped on the way through most calls, so the pointers handed out come from
 * references that were alive at that moment. The front of the event system list is the current
 * one.
 */
#include "engine/ui/UILayer.h"

#include <algorithm>

#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
template <class T>
void Prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
template <class T>
void Remove(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Get() == item; });
}
}  // namespace

UILayer* UILayer::Get() {
    return World::HasCurrent() ? World::Current().GetSubsystem<UILayer>() : nullptr;
}

void UILayer::AddRaycaster(BaseRaycaster* raycaster) {
    // Removing first prevents duplicates and moves a raycaster that is added again to the end.
    Remove(raycasters_, raycaster);
    raycasters_.emplace_back(raycaster);
}

void UILayer::RemoveRaycaster(BaseRaycaster* raycaster) {
    Remove(raycasters_, raycaster);
}

std::vector<BaseRaycaster*> UILayer::Raycasters() {
    Prune(raycasters_);
    std::vector<BaseRaycaster*> out;
    out.reserve(raycasters_.size());
    for (const auto& r : raycasters_) out.push_back(r.Get());
    return out;
}

void UILayer::AddEventSystem(EventSystem* system) {
    Prune(systems_);
    // A system that is already listed keeps its place, so adding it again does not change which
    // one is current.
    if (std::none_of(systems_.begin(), systems_.end(),
                     [system](const Ref<EventSystem>& s) { return s.Get() == system; }))
        systems_.emplace_back(system);
}

void UILayer::RemoveEventSystem(EventSystem* system) {
    Remove(systems_, system);
}

EventSystem* UILayer::CurrentEventSystem() {
    Prune(systems_);
    return systems_.empty() ? nullptr : systems_.front().Get();
}

void UILayer::SetCurrentEventSystem(EventSystem* system) {
    if (!system || !system->IsActiveAndEnabled()) return;
    Remove(systems_, system);
    systems_.insert(systems_.begin(), Ref<EventSystem>(system));
}

TARN_REGISTER_SUBSYSTEM(UILayer, 700);

}  // namespace engine
