#pragma once

#include <string>

#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

// Writes what the UI room's controls report, through the debug log panel, and ends the visit when
// "Done" is clicked.
class UIRoomLogger : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> Toggle;
    engine::Ref<engine::Slider> Slider;
    engine::Ref<engine::InputField> Field;

    // "Enter", "Exit", "Down", "Up" or "Click" on the named control.
    void Pointer(const std::string& what, const std::string& control);
    void ToggleChanged(bool on);
    void SliderChanged(float value);
    void TextChanged(std::string text);
    void Done();

private:
    void Write(const std::string& line);
    std::string lastSliderLine_;
};
