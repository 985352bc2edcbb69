#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/flow/ChargeHand.h"

// Times how long the player holds a charge input on one hand (trigger and grip together, or a key) and
// judges the hold on release, making the success or failure template at its own position.
class VRActionTimer : public engine::Behaviour {
public:
    ChargeHand handSelection = ChargeHand::Right;
    engine::Ref<engine::GameObject> failPrefab;
    engine::Ref<engine::GameObject> successPrefab;
    float requiredHoldTime = 5.0f;

    void Update() override;

private:
    bool IsChargeInputHeld() const;
    void FinishChargeAttempt();

    engine::Fresh<float> heldTime;
    engine::Fresh<bool> isCharging;
};
