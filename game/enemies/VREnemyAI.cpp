#include "game/enemies/VREnemyAI.h"

#include "engine/nav/NavMeshAgent.h"
#include "game/combat/VRComboManager.h"
#include "game/combat/VRTargetHUD.h"
#include "game/flow/VRGameManager.h"

TARN_REGISTER_COMPONENT(VREnemyAI);

namespace {
constexpr int kScorePerHit = 10;
}

void VREnemyAI::Start() {
    maxHealth = health;
}

void VREnemyAI::TakeDamage(float amount) {
    const VRComboManager* combo = VRComboManager::Instance();
    const float multiplier = combo ? combo->damageMultiplier : 1.0f;
    health -= multiplier * amount * damageResistanceMultiplier;
    if (VRTargetHUD* display = VRTargetHUD::Instance()) display->RegisterHit("Enemy", health, maxHealth);
    if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(kScorePerHit);
}

void VREnemyAI::TriggerEndGameBehavior(GameEndReason /*reason*/) {}

void VREnemyAI::ApplyKnockback(const engine::Vector3& from, float force) {
    using namespace engine;
    const Vector3 away = transform().Position() - from;
    Vector3 direction = Vec3::Magnitude(away) > 1e-5f ? Vec3::Normalized(away) : Vector3(0.0f);
    direction.y = 0.0f;  // dropped after normalising: a push from above is weaker, not longer
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    if (!agent || !agent->enabled()) return;
    agent->ResetPath();
    agent->SetVelocity(Vector3(direction.x * force, 0.0f, direction.z * force));
    agent->SetIsStopped(true);
    StartCoroutine(KnockbackRecovery(0.5f));
}

engine::Routine VREnemyAI::KnockbackRecovery(float duration) {
    co_await engine::WaitForSeconds(duration);
    engine::NavMeshAgent* agent = GetComponent<engine::NavMeshAgent>();
    if (agent && agent->enabled()) agent->SetIsStopped(false);
}
