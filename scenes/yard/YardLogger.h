#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {
class VehicleController;
}

// Narrates the vehicle yard: when the car's engine comes on, its speed once a second while it runs, and
// where the car stands and which way it heads when a recorded run ends (or the game quits).
class YardLogger : public engine::Behaviour {
public:
    engine::Ref<Tarn::VehicleController> Car;
    float SpeedInterval = 1.0f;

    void Update() override;
    void OnApplicationQuit() override { LogWhereTheCarIs(); }

private:
    void LogWhereTheCarIs();
    struct State {
        bool engineLogged = false;
        bool endLogged = false;
        float sinceSpeed = 0.0f;
    };
    engine::Fresh<State> state_;
};
