/*
 * Turns trigger contacts of the feet into damage on the player's health. One coroutine and one
 * effect serve all hazards: entering a zone sets the current hazard, which the running coroutine
 * reads at each step, and leaving a zone of that hazard's tag ends both.
 */
#include "game/flow/VRFootManager.h"

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "game/flow/VRPlayerHealth.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRFootManager);

namespace {
constexpr float kWrongZoneDamage = 9999.0f;
}

void VRFootManager::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Wrong")) {
        if (VRPlayerHealth* health = VRPlayerHealth::Instance()) health->TakeDamage(kWrongZoneDamage, 1.0f);
        return;
    }
    // The first entry whose tag matches wins; later entries with the same tag are not reached.
    for (const HazardDamage& hazard : hazards) {
        if (!other.CompareTag(hazard.zoneTag)) continue;
        // Replaces the hazard of a zone the feet are still in.
        currentHazard.value = hazard;
        // A running routine keeps its rhythm: going from a 5-damage zone into a 10-damage one at
        // 2.5 s deals 10 at 3 s, not at once. The effect already shown stays as well.
        if (!damageRoutine->IsRunning()) damageRoutine.value = StartCoroutine(HazardDamageRoutine());
        if (hazard.visualEffectPrefab && !activeEffect.value) {
            GameObject* effect =
                Instantiate(*hazard.visualEffectPrefab, transform().Position(), Quat::Identity());
            effect->transform().SetParent(&transform(), true);
            activeEffect.value = effect;
        }
        return;
    }
}

void VRFootManager::OnTriggerExit(Collider& other) {
    // Leaving a zone of an earlier hazard changes nothing, because only the current tag counts.
    if (damageRoutine->IsRunning() && other.CompareTag(currentHazard->zoneTag)) StopHazard();
}

void VRFootManager::StopHazard() {
    if (damageRoutine->IsRunning()) StopCoroutine(damageRoutine.value);
    damageRoutine.value = Coroutine();
    if (activeEffect.value) Destroy(activeEffect.value.Get());
    // Cleared so that the next entry can make a new effect.
    activeEffect.value = nullptr;
}

Routine VRFootManager::HazardDamageRoutine() {
    for (;;) {
        // Read afresh every time, so a zone of another hazard changes the rate from the next step on.
        if (VRPlayerHealth* health = VRPlayerHealth::Instance())
            health->TakeDamage(currentHazard->damagePerSecond, 1.0f);
        co_await WaitForSeconds(1.0f);
    }
}
