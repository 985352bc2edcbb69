#pragma once

// Why a game ended; every enemy is told, and reacts by it.
enum class GameEndReason : int {
    PlayerDied = 0,
    TimeOutLoss = 1,
    SurvivalWin = 2,
    LevelCompleted = 3,
};
