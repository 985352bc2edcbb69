#pragma once

#include "engine/core/World.h"

// Writes the input bridge's trigger edges to the debug log, so a recorded run shows what it pressed.
class SandboxTriggerLogger : public engine::Behaviour {
public:
    void Update() override;
};
