#pragma once

#include "engine/core/World.h"

// Spins its object at a fixed rate, so a run shows the frame loop moving things.
class SandboxSpinner : public engine::Behaviour {
public:
    float DegreesPerSecond = 90.0f;
    void Update() override;
};

// Narrates a short sandbox run: counts runs in the preference store, reports the spinner from a
// timed routine, and quits once it has seen enough.
class SandboxDirector : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Spinner;
    float ReportInterval = 0.5f;
    int Reports = 4;

    void Start() override;

private:
    engine::Routine Narrate();
};
