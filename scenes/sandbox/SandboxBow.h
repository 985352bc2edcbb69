#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

// Writes the board's health to the log after every hit, and a line for every arrow that sticks in it.
class SandboxBoardLogger : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    void OnDamaged(float damage);

    engine::Fresh<int> stuckArrows;
};

// A bow hanging at the left hand's reach, off to the left of the player's start, and a board to
// shoot at 4 m ahead of it.
void BuildSandboxBow();
