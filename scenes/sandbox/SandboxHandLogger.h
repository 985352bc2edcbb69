#pragma once

#include "engine/core/World.h"

namespace Tarn {
class HandController;
}

// Reports twice a second how the sandbox player's right hand is shaped, so a recorded run shows the
// grip and the trigger closing the hand.
class SandboxHandLogger : public engine::Behaviour {
public:
    engine::Ref<Tarn::HandController> Hand;
    float ReportInterval = 0.5f;

    void Start() override;

private:
    engine::Routine Report();
    void Log() const;
};

// The logger of the player's right hand, when the rig has hands.
void BuildSandboxHandLogger(engine::GameObject& player);
