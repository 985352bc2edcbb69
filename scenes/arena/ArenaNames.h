#pragma once

// The arena and the two scenes a finished game leads to.
namespace Tarn::arena {

inline constexpr const char* kArenaScene = "SceneCombatArena";
inline constexpr const char* kVictoryScene = "SceneArenaVictory";
inline constexpr const char* kGameOverScene = "SceneArenaGameOver";

// The tag of the arena's floor hazard zones, which the feet's sensor knows.
inline constexpr const char* kHazardTag = "Lava";

}  // namespace Tarn::arena
