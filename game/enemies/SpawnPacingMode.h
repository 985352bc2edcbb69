#pragma once

// How the wave spawner's caps move: as set, re-drawn at fixed intervals, or at random intervals.
enum class SpawnPacingMode {
    Static = 0,
    Hybrid = 1,
    FullRandom = 2,
};
