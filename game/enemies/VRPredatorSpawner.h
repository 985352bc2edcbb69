#pragma once

#include <string>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/enemies/SpawnPacingMode.h"

class VREnemyAI;

// The enemy wave spawner: every 3 s it may open a portal on a ring around itself and let one enemy
// grow out of it, while fewer than a cap of common enemies live and the level's total is not used up.
// It also rations aggression: a new enemy may attack only while fewer than a cap of common enemies
// chase or attack, and after each death or fall-back one idle enemy is woken a little later.
class VRPredatorSpawner : public engine::Behaviour {
public:
    // The spawner created last, or none.
    static VRPredatorSpawner* Instance();

    std::vector<engine::Ref<engine::GameObject>> enemyPrefabs;  // templates
    std::vector<std::string> randomNames{"Alpha", "Bravo", "Charlie", "Viper", "Shadow", "Hunter"};
    engine::Ref<engine::GameObject> portalPrefab;
    float scaleUpDuration = 2.0f;
    float waitBeforeScaling = 0.5f;
    float waveStartDelay = 2.0f;
    int totalEnemiesThisLevel = 10;  // 0: no limit
    int maxEnemiesOnScreen = 5;
    int maxSimultaneousAttackers = 3;
    float minDistance = 5.0f;
    float maxDistance = 15.0f;
    float minRetreatDelay = 1.0f;
    float maxRetreatDelay = 4.0f;
    float minDeathDelay = 2.0f;
    float maxDeathDelay = 6.0f;
    SpawnPacingMode pacingMode = SpawnPacingMode::Static;
    engine::Vector2Int rangeTotalEnemies{2, 8};           // both ends included
    engine::Vector2Int rangeSimultaneousAttackers{1, 4};  // both ends included
    float hybridIntervalTotal = 30.0f;
    float hybridIntervalAttackers = 15.0f;
    engine::Vector2 fullRandomIntervalTotal{20.0f, 40.0f};
    engine::Vector2 fullRandomIntervalAttackers{10.0f, 25.0f};

    void Awake() override;
    void Start() override;

    // Spawning off for good; every timed routine of this spawner stops.
    virtual void StopSpawning();
    // Sets a starting enemy Chasing or Idle; ignored once spawning has stopped.
    void RequestAttackPermission(VREnemyAI* enemy);
    void OnEnemyDeath(VREnemyAI* enemy);
    void OnEnemyRetreat(VREnemyAI* enemy);

private:
    bool IsActive() const;
    void DropGoneEnemies();
    int CountCommon(bool attackersOnly) const;
    engine::Vector3 RandomSpawnPoint();
    engine::Routine SpawnLoop();
    engine::Routine RerollOnScreenCap();
    engine::Routine RerollAttackerCap();
    engine::Routine SpawnThroughPortal(engine::Vector3 position);
    engine::Routine PromoteIdleEnemyAfterDelay(float delay);

    engine::Fresh<std::vector<engine::Ref<VREnemyAI>>> aliveEnemies;
    engine::Fresh<int> spawnedCount;
    bool spawningEnabled = true;  // cleared for good by StopSpawning
};
