#pragma once

#include "engine/core/World.h"

namespace Tarn {
class TarnPlayerController;
}

// Reports where the sandbox player's body is: at the start, twice a second, when it lands after being
// in the air, around each teleport and after each snap turn, so a recorded run shows what it did.
class SandboxPlayerLogger : public engine::Behaviour {
public:
    engine::Ref<Tarn::TarnPlayerController> Player;
    float ReportInterval = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void BeforeTeleport();
    void AfterTeleport();
    void AfterRotate();
    engine::Routine Report();
    void Log(const char* what) const;

    float takeOff = 0.0f;
    float peak = 0.0f;
};

// The player rig of the sandbox, standing on its floor, with its logger; jumps on the A button, aims the
// teleport with a press of the left stick and snap-turns with the right one.
void BuildSandboxPlayer();
