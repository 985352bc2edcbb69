/*
 * Keeps the list of joined toggles and switches them off through their own setters, so each one
 * applies its rules, redraws and notifies by itself.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [toggle](const Ref<Toggle>& t) { return t.Get() == toggle; }))
        toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Works on a copy, since a setter can raise callbacks that register or unregister toggles and
    // so change toggles_ during the loop.
    const std::vector<Ref<Toggle>> members = toggles_;
    for (const Ref<Toggle>& t : members) {
        if (!t || t.Get() == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allowed = allowSwitchOff;
    // Toggle::Set refuses to switch off the last active toggle unless this is true. The null
    // passed below matches no member, so none is spared.
    allowSwitchOff = true;
    NotifyToggleOn(nullptr, sendCallback);
    allowSwitchOff = allowed;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

TARN_REGISTER_COMPONENT(ToggleGroup);

}  // namespace engine
