#pragma once

#include "engine/core/World.h"
#include "game/flow/GameEndReason.h"

// An enemy of the arena: it takes the damage of every weapon of the game and reacts to the end of the
// game.
class VREnemyAI : public engine::Behaviour {
public:
    // The end-of-game reaction, by the reason the game ended.
    virtual void TriggerEndGameBehavior(GameEndReason reason);
};
