#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// The colours a selectable's target graphic is tinted with in each state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    float colorMultiplier = 1.0f;
};

// The base of UI controls: interaction state from hover, press and selection, shown as a colour tint.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class NavigationMode { None, Automatic };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition; the one on the own object when not set.
    Ref<Graphic> targetGraphic;
    // Without navigation a press does not select the control.
    NavigationMode navigation = NavigationMode::Automatic;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Interactable and allowed by every canvas group above it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool IsPressed() const { return state_->pointerDown && state_->pointerInside; }
    bool IsHighlighted() const { return state_->pointerInside; }
    // Makes it the event system's selected object.
    virtual void Select();
    // Applies the state's colour to the target graphic; call after changing interactable by code.
    void UpdateVisualState();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

private:
    struct State {
        bool pointerInside = false;
        bool pointerDown = false;
        bool hasSelection = false;
    };
    Fresh<State> state_;
};

}  // namespace engine
