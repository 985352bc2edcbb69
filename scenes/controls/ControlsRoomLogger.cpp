/*
 * Turns each button or lever event into one fixed "[CONTROLS]" line; the four handlers share
 * Write, which passes it to the VRUtils instance.
 */
#include "scenes/controls/ControlsRoomLogger.h"

#include "game/util/VRUtils.h"

TARN_REGISTER_COMPONENT(ControlsRoomLogger);

void ControlsRoomLogger::Write(const std::string& line) {
    Tarn::VRUtils::Instance()->Log(line);
}

void ControlsRoomLogger::ButtonDown() {
    Write("[CONTROLS] Button down.");
}

void ControlsRoomLogger::ButtonUp() {
    Write("[CONTROLS] Button up.");
}

void ControlsRoomLogger::LeverUp() {
    Write("[CONTROLS] Lever up.");
}

void ControlsRoomLogger::LeverDown() {
    Write("[CONTROLS] Lever down.");
}
