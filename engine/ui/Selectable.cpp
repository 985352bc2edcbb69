/*
 * Tracks pointer and selection state for a control and shows it as a tint on its target graphic.
 * Event handlers record a flag and then call UpdateVisualState, which asks currentSelectionState
 * for the one state that wins and writes its colour. The tint is not recomputed at draw time, so
 * it shows the state as of the last update.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    // A target set beforehand is kept; otherwise the graphic on this object, if there is one, is
    // used.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UpdateVisualState();
}

void Selectable::OnDisable() {
    // Old hover, press and selection flags must not show up again when the control is next
    // enabled.
    state_.value = State();
    // White leaves the colour unchanged when Graphic multiplies it in, so a disabled component
    // leaves no state colour behind.
    if (Graphic* g = targetGraphic.Get()) g->tint = Color::White();
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

// Several flags can hold at once, and the order of the checks ranks them: a selected control with
// the pointer over it reports Selected, not Highlighted. Disabled outranks the rest.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (state_->hasSelection) return SelectionState::Selected;
    if (state_->pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic.Get();
    // Other transition kinds leave the graphic's tint untouched.
    if (!g || transition != Transition::ColorTint) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->tint = c * colors.colorMultiplier;
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    // While the event system is in the middle of changing the selection, a nested request is
    // dropped, not queued.
    if (system && !system->alreadySelecting()) system->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    state_->pointerInside = true;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    state_->pointerInside = false;
    UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    EventSystem* system = EventSystem::current();
    // With navigation set to None a press still shows as a press, but does not take the selection.
    if (IsInteractable() && navigation != NavigationMode::None && system && !system->alreadySelecting())
        system->SetSelectedGameObject(&gameObject(), &eventData);
    // Recorded even when the control is not interactable; currentSelectionState still reports
    // Disabled then, so no press colour shows.
    state_->pointerDown = true;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Matches OnPointerDown, so releasing another button does not end a left press.
    if (eventData.button != PointerEventData::InputButton::Left) return;
    state_->pointerDown = false;
    UpdateVisualState();
}

void Selectable::OnSelect(BaseEventData& /*eventData*/) {
    state_->hasSelection = true;
    UpdateVisualState();
}

void Selectable::OnDeselect(BaseEventData& /*eventData*/) {
    state_->hasSelection = false;
    UpdateVisualState();
}

TARN_REGISTER_COMPONENT(Selectable);

}  // namespace engine
