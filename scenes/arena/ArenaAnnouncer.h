#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

class VRGameManager;
class VRPlayerHealth;
class VRWristDisplayManager;

namespace Tarn {

// Tells in the log how the game goes: what to do when it starts, the health after each hit, and the
// time left with the score every half minute.
class ArenaAnnouncer : public engine::Behaviour {
public:
    engine::Ref<VRGameManager> game;
    engine::Ref<VRWristDisplayManager> wrist;
    engine::Ref<VRPlayerHealth> health;
    float reportInterval = 30.0f;  // seconds of the countdown

    void Start() override;
    void Update() override;

private:
    engine::Fresh<float> lastHealth;
    engine::Fresh<int> lastReport;  // countdown intervals left at the last report
};

}  // namespace Tarn
