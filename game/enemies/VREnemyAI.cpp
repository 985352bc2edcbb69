#include "game/enemies/VREnemyAI.h"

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
