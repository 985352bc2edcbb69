#pragma once

#include "engine/core/World.h"
#include "game/flow/GameEndReason.h"

// An enemy of the arena: it takes the damage of every weapon of the game and reacts to the end of the
// game.
class VREnemyAI : public engine::Behaviour {
public:
    float health = 100.0f;  // may go below 0
    float damageResistanceMultiplier = 1.0f;

    void Start() override;

    // One hit before multipliers: scaled by the combo multiplier of this moment and the resistance.
    void TakeDamage(float amount);
    // The end-of-game reaction, by the reason the game ended.
    virtual void TriggerEndGameBehavior(GameEndReason reason);
    // Pushes the agent horizontally away from `from` at `force` m/s and holds it for a moment.
    void ApplyKnockback(const engine::Vector3& from, float force);

private:
    engine::Routine KnockbackRecovery(float duration);

    float maxHealth = 100.0f;  // health when the enemy started
};
