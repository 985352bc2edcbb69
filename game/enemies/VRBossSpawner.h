#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

// Brings the level's bosses in once: on its first accepted trigger it plays a sound, waits, then makes
// a random number of named bosses on the navigation mesh around random pivots. The game manager switches
// the component off at the end of a game; switched off, it refuses triggers and drops a pending spawn.
class VRBossSpawner : public engine::Behaviour {
public:
    bool isSpawnerActive = true;
    float spawnDelay = 0.0f;
    engine::Vector2Int bossCountRange{1, 1};                   // both ends included
    std::vector<engine::Ref<engine::GameObject>> bossPrefabs;  // templates
    std::vector<engine::Ref<engine::Transform>> spawnPivots;
    float spawnRadius = 3.0f;
    std::shared_ptr<engine::AudioClip> spawnSound;
    engine::Ref<engine::GameObject> spawnVFX;  // template, made at each boss for 2 s

    void OnDisable() override;

    void TriggerSpawn();

private:
    engine::Routine SpawnBossesAfterDelay();
    void SpawnBoss();
    engine::Vector3 FindNavMeshPoint(const engine::Vector3& center, float radius) const;

    engine::Fresh<bool> hasTriggered;
};
