/*
 * Flips a boolean on a left click or a submit and shows it through the check graphic's alpha.
 * Changes run through Set, which first checks whether the group can spare this toggle, then stores
 * the state, has the group switch the others off, redraws and raises the event.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this, false);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = group;
    // An inactive toggle only remembers its group; OnEnable registers it later.
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = IsActiveAndEnabled() ? group_.Get() : nullptr;
    // The last one on in a group that needs one stays on.
    if (!on && g && !g->allowSwitchOff && g->ActiveToggles().size() == 1 && g->ActiveToggles()[0] == this)
        return;
    // Stored before the group is told: the toggle being switched off then sees two active ones, so
    // the check above does not hold it on.
    isOn_ = on;
    if (on && g) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* check = graphic.Get()) check->tint.a = isOn_ ? 1.0f : 0.0f;
}

void Toggle::InternalToggle() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData& /*eventData*/) {
    InternalToggle();
}

TARN_REGISTER_COMPONENT(Toggle);

}  // namespace engine
