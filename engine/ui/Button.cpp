/*
 * Sends left clicks and submits through one Press, which raises onClick only while the button is
 * active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData& /*eventData*/) {
    Press();
}

TARN_REGISTER_COMPONENT(Button);

}  // namespace engine
