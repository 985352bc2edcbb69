#pragma once

#include "engine/core/World.h"

namespace Tarn {
class TarnPlayerController;
}

// Reports where the sandbox player's body is: at the start, twice a second, and when it lands after
// being in the air, so a recorded run shows the walk and the jump.
class SandboxPlayerLogger : public engine::Behaviour {
public:
    engine::Ref<Tarn::TarnPlayerController> Player;
    float ReportInterval = 0.5f;

    void Start() override;
    void Update() override;

private:
    engine::Routine Report();
    void Log(const char* what) const;

    float takeOff = 0.0f;
    float peak = 0.0f;
};

// The player rig of the sandbox, standing on its floor, with its logger; jumps on the A button.
void BuildSandboxPlayer();
