/*
 * Feeds the arena with enemies and rations how many attack at once. A loop started in Start adds
 * enemies through portals while the on-screen cap and the level total allow. Each new enemy asks
 * for permission to attack, and those refused wait in Idle until a death or fall-back starts a
 * delayed promotion. The list of living enemies underlies both caps, while two optional loops
 * redraw the caps over time. StopSpawning ends all of these routines together.
 */
#include "game/enemies/VRPredatorSpawner.h"

#include <algorithm>

#include "engine/core/SceneSingleton.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VREnemyIdentity.h"
#include "game/flow/VRGameManager.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRPredatorSpawner);

namespace {
constexpr float kSpawnCheckInterval = 3.0f;
constexpr float kPortalLinger = 1.0f;

bool IsAttacker(const VREnemyAI& enemy) {
    return enemy.currentState == EnemyState::Chasing || enemy.currentState == EnemyState::Attacking;
}
}  // namespace

VRPredatorSpawner* VRPredatorSpawner::Instance() {
    return SceneSingleton<VRPredatorSpawner>::Instance();
}

void VRPredatorSpawner::Awake() {
    SceneSingleton<VRPredatorSpawner>::Claim(*this, SingletonRule::LastCreatedWins);
}

void VRPredatorSpawner::Start() {
    StartCoroutine(SpawnLoop());
    // Read once here: leaving Static later starts no redraws. A change between Hybrid and
    // FullRandom takes effect at the next interval, since the loops read the mode each time.
    if (pacingMode != SpawnPacingMode::Static) {
        StartCoroutine(RerollOnScreenCap());
        StartCoroutine(RerollAttackerCap());
    }
}

bool VRPredatorSpawner::IsActive() const {
    const VRGameManager* game = VRGameManager::Instance();
    // With no game manager in the scene the game counts as not over, so the spawner also runs
    // alone.
    return spawningEnabled && !(game && game->IsGameOver());
}

void VRPredatorSpawner::StopSpawning() {
    spawningEnabled = false;
    // Ends pending promotions and portal growth too, not just the wave loop.
    StopAllCoroutines();
}

void VRPredatorSpawner::DropGoneEnemies() {
    auto& alive = aliveEnemies.value;
    alive.erase(std::remove_if(alive.begin(), alive.end(), [](const Ref<VREnemyAI>& e) { return !e; }),
                alive.end());
}

// Bosses take no place under either cap. With attackersOnly set, idle and still spawning enemies
// are left out as well.
int VRPredatorSpawner::CountCommon(bool attackersOnly) const {
    int count = 0;
    for (const Ref<VREnemyAI>& entry : aliveEnemies.value) {
        const VREnemyAI* enemy = entry.Get();
        if (enemy && !enemy->isBoss && (!attackersOnly || IsAttacker(*enemy))) ++count;
    }
    return count;
}

Routine VRPredatorSpawner::SpawnLoop() {
    if (waveStartDelay > 0.0f) co_await WaitForSeconds(waveStartDelay);
    while (IsActive()) {
        DropGoneEnemies();
        const bool roomOnScreen = CountCommon(false) < maxEnemiesOnScreen;
        // A total of 0 means no limit. Once the total is reached the loop keeps checking, so
        // raising it brings new enemies.
        const bool levelLeft = totalEnemiesThisLevel == 0 || spawnedCount.value < totalEnemiesThisLevel;
        if (roomOnScreen && levelLeft) {
            StartCoroutine(SpawnThroughPortal(RandomSpawnPoint()));
            ++spawnedCount.value;
        }
        co_await WaitForSeconds(kSpawnCheckInterval);
    }
}

Vector3 VRPredatorSpawner::RandomSpawnPoint() {
    const Vector2 inCircle = Random::InsideUnitCircle();
    const float length = glm::length(inCircle);
    // Dividing by the length leaves a pure direction, so the distance comes from the radius alone.
    // A sample of (0.3, 0.4) gives (0.6, 0.8), and a radius of 10 then puts the point 6 along x
    // and 8 along z. The guard avoids dividing by zero; such a sample yields the spawner's own
    // position.
    const Vector2 direction = length > 1e-5f ? inCircle / length : Vector2(0.0f);
    const float radius = Random::Range(minDistance, maxDistance);
    const Vector3 origin = transform().Position();
    return Vector3(origin.x + direction.x * radius, origin.y, origin.z + direction.y * radius);
}

// The position is taken by value because the routine outlives the call that starts it; a reference
// to the caller's temporary would dangle after the first wait.
Routine VRPredatorSpawner::SpawnThroughPortal(Vector3 position) {
    if (enemyPrefabs.empty()) co_return;
    const Camera* camera = Camera::Main();
    if (!camera) co_return;
    const Ref<GameObject> pick =
        enemyPrefabs[static_cast<size_t>(Random::Range(0, static_cast<int>(enemyPrefabs.size())))];
    // An unset entry creates nothing, not even its portal, yet the attempt has counted.
    if (!pick) co_return;
    const Quaternion facing = Quat::LookRotation(camera->transform().Position() - position);
    GameObject* portal = portalPrefab ? Instantiate(*portalPrefab, position, facing) : nullptr;
    // Held as a Ref, not a raw pointer, since the enemy can be destroyed during the waits below
    // and is tested after them.
    Ref<GameObject> enemy = Instantiate(*pick, position, Quat::Identity());
    if (VREnemyIdentity* id = enemy->GetComponent<VREnemyIdentity>()) {
        std::string name = id->enemyName;
        if (name.empty())
            name = randomNames.empty() ? "Unknown"
                                       : randomNames[static_cast<size_t>(
                                             Random::Range(0, static_cast<int>(randomNames.size())))];
        id->AssignName(name);
    }
    // Listed before the first wait, so an enemy still growing already counts against the on-screen
    // cap.
    aliveEnemies.value.emplace_back(enemy->GetComponent<VREnemyAI>());
    enemy->transform().SetLocalScale(Vector3(0.0f));
    co_await WaitForSeconds(waitBeforeScaling);
    // A duration of 0 skips the loop and so the division. Otherwise the scale follows elapsed
    // time, 0.25 after a quarter of the duration, and the line after the loop sets it to exactly
    // full size.
    for (float elapsed = 0.0f; elapsed < scaleUpDuration;) {
        if (!enemy) co_return;
        enemy->transform().SetLocalScale(Vector3(std::clamp(elapsed / scaleUpDuration, 0.0f, 1.0f)));
        elapsed += Time::DeltaTime();
        co_await NextFrame();
    }
    if (enemy) enemy->transform().SetLocalScale(Vec3::One);
    if (portal) Destroy(portal, kPortalLinger);
}

void VRPredatorSpawner::RequestAttackPermission(VREnemyAI* enemy) {
    if (!spawningEnabled || !enemy) return;
    // A newcomer is still Spawning and does not count itself: with a cap of 2 and one attacker it
    // may chase, with two it goes Idle.
    if (enemy->isBoss || CountCommon(true) < maxSimultaneousAttackers)
        enemy->SetState(EnemyState::Chasing);
    else
        enemy->SetState(EnemyState::Idle);
}

void VRPredatorSpawner::OnEnemyDeath(VREnemyAI* enemy) {
    auto& alive = aliveEnemies.value;
    // Removed at death rather than when the corpse disappears, so the place on screen is free for
    // the next spawn check.
    alive.erase(std::remove_if(alive.begin(), alive.end(),
                               [enemy](const Ref<VREnemyAI>& e) { return e.Get() == enemy; }),
                alive.end());
    StartCoroutine(PromoteIdleEnemyAfterDelay(Random::Range(minDeathDelay, maxDeathDelay)));
}

// Which enemy fell back does not matter: the promotion draws from all idle common enemies, so the
// same one may return.
void VRPredatorSpawner::OnEnemyRetreat(VREnemyAI* /*enemy*/) {
    StartCoroutine(PromoteIdleEnemyAfterDelay(Random::Range(minRetreatDelay, maxRetreatDelay)));
}

Routine VRPredatorSpawner::PromoteIdleEnemyAfterDelay(float delay) {
    co_await WaitForSeconds(delay);
    // Tested after the delay, because other promotions or newcomers may have filled the places and
    // the game may have ended meanwhile.
    if (!IsActive() || CountCommon(true) >= maxSimultaneousAttackers) co_return;
    // Raw pointers suffice here, as the routine does not wait between collecting them and using
    // one.
    std::vector<VREnemyAI*> idle;
    for (const Ref<VREnemyAI>& entry : aliveEnemies.value)
        if (VREnemyAI* e = entry.Get(); e && !e->isBoss && e->currentState == EnemyState::Idle)
            idle.push_back(e);
    if (!idle.empty())
        idle[static_cast<size_t>(Random::Range(0, static_cast<int>(idle.size())))]->SetState(
            EnemyState::Chasing);
}

Routine VRPredatorSpawner::RerollOnScreenCap() {
    while (IsActive()) {
        const float wait = pacingMode == SpawnPacingMode::Hybrid
                               ? hybridIntervalTotal
                               : Random::Range(fullRandomIntervalTotal.x, fullRandomIntervalTotal.y);
        co_await WaitForSeconds(wait);
        // Both ends are included. A lower cap removes nobody; it only holds back new spawns until
        // enough enemies have died.
        maxEnemiesOnScreen = Random::RangeInclusive(rangeTotalEnemies.x, rangeTotalEnemies.y);
    }
}

Routine VRPredatorSpawner::RerollAttackerCap() {
    while (IsActive()) {
        const float wait = pacingMode == SpawnPacingMode::Hybrid
                               ? hybridIntervalAttackers
                               : Random::Range(fullRandomIntervalAttackers.x, fullRandomIntervalAttackers.y);
        co_await WaitForSeconds(wait);
        // A lower cap demotes no current attacker; it only refuses new permissions and promotions
        // until the number falls below it.
        maxSimultaneousAttackers =
            Random::RangeInclusive(rangeSimultaneousAttackers.x, rangeSimultaneousAttackers.y);
    }
}
