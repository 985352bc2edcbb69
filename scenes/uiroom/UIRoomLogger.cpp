/*
 * Turns the events of the UI room's controls into log lines, all of which go through Write to the
 * room's VRUtils, so one has to exist before a control fires.
 */
#include "scenes/uiroom/UIRoomLogger.h"

#include "engine/core/Format.h"
#include "game/util/VRUtils.h"

using namespace engine;

TARN_REGISTER_COMPONENT(UIRoomLogger);

void UIRoomLogger::Write(const std::string& line) {
    Tarn::VRUtils::Instance()->Log(line);
}

void UIRoomLogger::Pointer(const std::string& what, const std::string& control) {
    Write(Format("[UI ROOM] {0} {1}.", what, control));
}

void UIRoomLogger::ToggleChanged(bool on) {
    Write(Format("[UI ROOM] Toggle is {0}.", on));
}

// A drag changes the value every frame; a line is worth writing only when its two decimals change.
void UIRoomLogger::SliderChanged(float value) {
    const std::string line = Format("[UI ROOM] Slider at {0:F2}.", value);
    // 0.501 and 0.504 both read "0.50", so only the first is written; 0.506 reads "0.51" and gets
    // a new line.
    if (line == lastSliderLine_) return;
    lastSliderLine_ = line;
    Write(line);
}

void UIRoomLogger::TextChanged(std::string text) {
    Write(Format("[UI ROOM] Text is \"{0}\".", text));
}

void UIRoomLogger::Done() {
    // A control that was never assigned is reported as off, 0 or empty text.
    const bool on = Toggle && Toggle->isOn();
    const float value = Slider ? Slider->value() : 0.0f;
    const std::string text = Field ? Field->text() : std::string();
    Write(Format("[UI ROOM] Done: toggle {0}, slider {1:F2}, text \"{2}\".", on, value, text));
    Application::Quit();
}
