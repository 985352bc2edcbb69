/*
 * Walks a list of items in a coroutine that is guarded by one running flag: the flag is set when
 * the routine begins, refuses further triggers meanwhile, and is cleared at the end or by a stop.
 */
#include "game/enemies/VRRandomObjectSpawner.h"

#include "game/enemies/NavMeshPlacement.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRRandomObjectSpawner);

namespace {
constexpr int kPlacementTries = 30;
}

void VRRandomObjectSpawner::Start() {
    if (!centerPoint) centerPoint = &transform();
    if (spawnOnStart) TriggerSpawn();
}

void VRRandomObjectSpawner::TriggerSpawn() {
    if (isSpawning.value) return;
    StartCoroutine(SpawnItemsRoutine());
}

void VRRandomObjectSpawner::StopSpawning() {
    isSpawning.value = false;
    StopAllCoroutines();
}

Routine VRRandomObjectSpawner::SpawnItemsRoutine() {
    isSpawning.value = true;
    if (startDelay > 0.0f) co_await WaitForSeconds(startDelay);
    // Each item is copied when the run reaches it, so a list changed meanwhile does not upset the walk.
    for (size_t i = 0; i < itemsToSpawn.size(); ++i) {
        const SpawnItem item = itemsToSpawn[i];
        for (int turn = 0; turn < item.quantity; ++turn) {
            if (!isSpawning.value) co_return;
            SpawnOne(item.prefab);
            // The pause also follows the last object: with one item of quantity 3 and an interval
            // of 2 s, objects appear at 0, 2 and 4 s and the run ends at 6 s.
            if (spawnInterval > 0.0f) co_await WaitForSeconds(spawnInterval);
        }
    }
    isSpawning.value = false;
}

Vector3 VRRandomObjectSpawner::RandomNavmeshPoint(const Vector3& center, float radius) const {
    return Tarn::NavMeshPointNear(center, radius, kPlacementTries);
}

void VRRandomObjectSpawner::SpawnOne(const Ref<GameObject>& prefab) {
    if (!prefab) return;
    // Read for each object, so a centre that moves during a run takes the later objects with it.
    const Vector3 center = centerPoint ? centerPoint->Position() : transform().Position();
    Instantiate(*prefab, RandomNavmeshPoint(center, spawnRadius), Tarn::RandomWholeDegreeTurn());
}
