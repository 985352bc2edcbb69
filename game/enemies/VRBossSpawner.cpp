/*
 * Spawns a group of bosses from a single trigger. TriggerSpawn checks the gates and starts a
 * routine that plays the sound, waits, draws a count and calls SpawnBoss that many times. Each
 * call draws its own prefab and pivot, so bosses may share either.
 */
#include "game/enemies/VRBossSpawner.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/math/Math.h"
#include "game/enemies/NavMeshPlacement.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VREnemyIdentity.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRBossSpawner);

namespace {
constexpr int kPlacementTries = 10;
constexpr float kEffectLifetime = 2.0f;
}  // namespace

void VRBossSpawner::OnDisable() {
    // The engine keeps a disabled component's routines: a pending spawn ends here.
    StopAllCoroutines();
}

void VRBossSpawner::TriggerSpawn() {
    if (!isSpawnerActive || hasTriggered.value || !IsActiveAndEnabled()) return;
    // Set before the routine starts, so a second trigger during the delay is refused. Disabling
    // the component drops the pending spawn but leaves this flag set.
    hasTriggered.value = true;
    StartCoroutine(SpawnBossesAfterDelay());
}

Routine VRBossSpawner::SpawnBossesAfterDelay() {
    if (spawnSound) AudioSource::PlayClipAtPoint(spawnSound, transform().Position());
    if (spawnDelay > 0.0f) co_await WaitForSeconds(spawnDelay);
    // Sorting the ends lets the range be entered either way round: (3, 1) draws 1, 2 or 3 bosses,
    // just as (1, 3) does.
    const int low = std::min(bossCountRange.x, bossCountRange.y);
    const int high = std::max(bossCountRange.x, bossCountRange.y);
    const int count = Random::RangeInclusive(low, high);
    for (int i = 0; i < count; ++i) SpawnBoss();
}

Vector3 VRBossSpawner::FindNavMeshPoint(const Vector3& center, float radius) const {
    return Tarn::NavMeshPointNear(center, radius, kPlacementTries);
}

void VRBossSpawner::SpawnBoss() {
    if (bossPrefabs.empty() || spawnPivots.empty()) return;
    const Ref<GameObject> prefab =
        bossPrefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(bossPrefabs.size())))];
    const Ref<Transform> pivot =
        spawnPivots[static_cast<size_t>(Random::Range(0, static_cast<int>(spawnPivots.size())))];
    // An unset entry drawn makes this boss nothing.
    if (!prefab || !pivot) return;
    // The boss and its effect share this point, which is the pivot's own position if no try finds
    // the mesh.
    const Vector3 at = FindNavMeshPoint(pivot->Position(), spawnRadius);
    GameObject* boss = Instantiate(*prefab, at, Tarn::RandomWholeDegreeTurn());
    if (spawnVFX) Destroy(Instantiate(*spawnVFX, at, Quat::Identity()), kEffectLifetime);
    if (VREnemyIdentity* id = boss->GetComponent<VREnemyIdentity>())
        id->AssignName(Format("BOSS {0}", Random::Range(100, 999)));
    // The flag lets the boss chase whatever the attacker cap and spares it fall-backs and
    // knockback. The wave spawner reads it when the enemy asks for permission in Start.
    if (VREnemyAI* ai = boss->GetComponent<VREnemyAI>()) ai->isBoss = true;
}
