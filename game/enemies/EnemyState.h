#pragma once

// The road of an enemy: Spawning, Dead and the three end-of-game states are busy; Retreating is never
// entered (a fall-back puts the enemy in Idle).
enum class EnemyState {
    Spawning = 0,
    Idle = 1,
    Chasing = 2,
    Attacking = 3,
    Dead = 4,
    Celebrating = 5,
    Slaughter = 6,
    Perplexity = 7,
    Retreating = 8,
};
