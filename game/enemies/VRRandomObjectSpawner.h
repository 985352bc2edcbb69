#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/enemies/SpawnItem.h"

// Makes a fixed list of objects one after another, in list order, each at a random point of the
// navigation mesh around a centre, with a pause after each; a run starts at start (by default) and on
// each trigger once the last run has ended.
class VRRandomObjectSpawner : public engine::Behaviour {
public:
    bool spawnOnStart = true;
    std::vector<SpawnItem> itemsToSpawn;
    float spawnRadius = 20.0f;
    engine::Ref<engine::Transform> centerPoint;  // this spawner's own transform when unset at start
    float startDelay = 0.0f;
    float spawnInterval = 0.0f;

    void Start() override;

    // Starts a run unless one is under way.
    void TriggerSpawn();
    // Ends the run under way at once; objects already made stay.
    virtual void StopSpawning();
    // Whether a run is under way.
    bool IsSpawning() const { return isSpawning.value; }

protected:
    engine::Fresh<bool> isSpawning;

private:
    engine::Routine SpawnItemsRoutine();
    void SpawnOne(const engine::Ref<engine::GameObject>& prefab);
    engine::Vector3 RandomNavmeshPoint(const engine::Vector3& center, float radius) const;
};
