/*
 * Reacts to tagged trigger contacts by passing damage to the shared player health and then playing
 * the optional feedback.
 */
#include "game/body/VRBodyPart.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "game/flow/VRPlayerHealth.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRBodyPart);

namespace {
constexpr float kBaseDamage = 1.0f;
}

void VRBodyPart::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("EnemyAttack")) return;
    // Without a health instance only the damage and its log line are skipped; sound and effect
    // still play.
    if (VRPlayerHealth* health = VRPlayerHealth::Instance()) {
        Debug::Log("<color=red>[PLAYER HIT]</color> Hit on: " + gameObject().name + " | Damage received!",
                   this);
        health->TakeDamage(kBaseDamage, damageMultiplier);
    }
    if (audioSource && impactSound) audioSource->PlayOneShot(impactSound);
    if (hitEffectPrefab) {
        // Spawned at the zone's own position, unrotated, not at the contact point.
        GameObject* effect = Instantiate(*hitEffectPrefab, transform().Position(), Quat::Identity());
        Destroy(effect, effectDestroyTime);
    }
    if (isParryZone) Debug::Log("Attack Parried!", this);
}
