#pragma once

#include "engine/core/World.h"

namespace Tarn::arena {

// What the arena is set to. The scene uses the defaults; tests and benchmarks build variants.
struct ArenaOptions {
    float sessionDuration = 120.0f;  // seconds of the countdown
    int totalEnemies = 12;           // the level's enemies; 0 for no end
    int maxEnemiesOnScreen = 5;
    int maxAttackers = 3;
    // The enemies' striking band, measured from the player's body centre.
    float enemyStopDistance = 1.4f;
    float enemyBackOffDistance = 1.15f;
    // Hit points an enemy strike costs on each body zone.
    float headDamage = 8.0f;
    float torsoDamage = 5.0f;
};

// The arena in the scene under construction:
//   "NavMesh", "Floor", walls, pillars, "Weapons Table" and its weapons, "Lava Pool" (tag "Lava"),
//   "InputBridge", the player rig ("PlayerController", tag "Player", with "Belt Holster"),
//   "EventSystem", "WristDisplays", "PlayerHealth", "TargetHUD", "ComboManager", "PredatorSpawner",
//   "GameManager" (with "Music", "Sfx") and its "PauseCanvas".
void BuildArena(const ArenaOptions& options);

}  // namespace Tarn::arena
