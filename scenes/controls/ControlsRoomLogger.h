#pragma once

#include <string>

#include "engine/core/World.h"

// Writes what the controls room's button and lever report, through the debug log panel.
class ControlsRoomLogger : public engine::Behaviour {
public:
    void ButtonDown();
    void ButtonUp();
    void LeverUp();
    void LeverDown();

private:
    static void Write(const std::string& line);
};

// Builds the controls room: a table with a push button, a lever, a joystick and a snapping dial, a door
// with a handle and a bolt, and a drawer whose slider feeds its sounds.
void BuildControlsRoom(engine::Scene& scene);
