#pragma once

#include "engine/core/World.h"

namespace engine {
class Text;
}

// The displays on the player's wrists: health, score and the time left. The game's countdown itself
// lives here; the game flow writes the values.
class VRWristDisplayManager : public engine::Behaviour {
public:
    static VRWristDisplayManager* Instance();

    engine::Ref<engine::Text> scoreText;
    float currentHealth = 100.0f;
    float maxHealth = 100.0f;
    float gameTimer = 300.0f;  // seconds left in the game

    void Awake() override;

    // The score with at least six digits, zero-padded.
    void UpdateScoreDisplay(int score);
};
