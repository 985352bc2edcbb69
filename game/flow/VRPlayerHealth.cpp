/*
 * Applies damage and healing to the player, copies the result to the wrist display and times the
 * windows in which hits do nothing. A hit the player survives opens a short window through a
 * coroutine, while the hit that brings health to 0 goes to the game manager instead.
 */
#include "game/flow/VRPlayerHealth.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneSingleton.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/flow/VRGameManager.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRPlayerHealth);

VRPlayerHealth* VRPlayerHealth::Instance() {
    return SceneSingleton<VRPlayerHealth>::Instance();
}

void VRPlayerHealth::Awake() {
    SceneSingleton<VRPlayerHealth>::Claim(*this, SingletonRule::LastCreatedWins);
}

void VRPlayerHealth::Start() {
    currentHealth = maxHealth;
    if (invincibilityAura) invincibilityAura->SetActive(false);
    if (auraLoopSource) auraLoopSource->Stop();
}

void VRPlayerHealth::TakeDamage(float amount, float multiplier) {
    // The test for health at 0 keeps a death from being reported twice, since further hits return
    // here.
    if (isInvulnerable || currentHealth <= 0.0f) return;
    // With 30 health left, a hit of 20 at multiplier 2 takes 40 and stops at 0 instead of -10.
    currentHealth = std::max(currentHealth - amount * multiplier, 0.0f);
    ShowHealth();
    if (currentHealth > 0.0f)
        StartCoroutine(HitInvulnerability());
    else if (VRGameManager* game = VRGameManager::Instance())
        game->OnPlayerDeath();
}

void VRPlayerHealth::Heal(float amount) {
    currentHealth = std::min(currentHealth + amount, maxHealth);
    ShowHealth();
}

void VRPlayerHealth::ShowHealth() {
    // The display is optional; without one the health still changes, unseen.
    if (uiManager) uiManager->currentHealth = currentHealth;
}

Routine VRPlayerHealth::HitInvulnerability() {
    isInvulnerable = true;
    co_await WaitForSeconds(invulnerabilityDuration);
    isInvulnerable = false;
}

void VRPlayerHealth::StartSpecialInvulnerability(float duration) {
    if (auraRoutine->IsRunning()) StopCoroutine(auraRoutine.value);
    auraRoutine.value = StartCoroutine(SpecialInvulnerability(duration));
}

Routine VRPlayerHealth::SpecialInvulnerability(float duration) {
    isInvulnerable = true;
    if (invincibilityAura) invincibilityAura->SetActive(true);
    if (auraActivationSound) AudioSource::PlayClipAtPoint(auraActivationSound, transform().Position());
    if (auraLoopSource) auraLoopSource->Play();
    co_await WaitForSeconds(duration);
    if (invincibilityAura) invincibilityAura->SetActive(false);
    if (auraLoopSource) auraLoopSource->Stop();
    isInvulnerable = false;
}
