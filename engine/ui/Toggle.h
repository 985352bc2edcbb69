#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off control; clicking flips it. In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    EventList<bool> onValueChanged;
    // The check mark, shown while on.
    Ref<Graphic> graphic;

    void OnEnable() override;
    void OnDisable() override;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Set(bool on, bool notify);
    void InternalToggle();
    void UpdateGraphic();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
