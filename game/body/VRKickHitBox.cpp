/*
 * Turns a foot's trigger contact with an enemy into one combo hit, damage, knockback and optional
 * effects; the collider being enabled decides when kicks count.
 */
#include "game/body/VRKickHitBox.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "game/combat/VRComboManager.h"
#include "game/enemies/VREnemyAI.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRKickHitBox);

void VRKickHitBox::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Enemy")) return;
    // The script may sit above the collider that was touched, but the tag was tested on the
    // collider's own object, so a child collider has to carry it too.
    VREnemyAI* enemy = other.GetComponentInParent<VREnemyAI>();
    if (!enemy) return;
    // The combo hit comes first, so the enemy's multiplier already counts this kick.
    if (VRComboManager* combo = VRComboManager::Instance()) combo->RegisterHit(ComboHitType::Kick);
    const Vector3 at = transform().Position();
    enemy->TakeDamage(kickDamage);
    enemy->ApplyKnockback(at, knockbackForce);
    if (kickSound) AudioSource::PlayClipAtPoint(kickSound, at, 1.0f);
    // Spawned on the enemy's surface nearest the foot, not at the foot's centre.
    if (kickImpactEffect) Instantiate(*kickImpactEffect, other.ClosestPoint(at), Quat::Identity());
    Debug::Log(
        "<color=yellow>[KICK]</color> Hit " + enemy->gameObject().name + "! Knockback + Combo applied.",
        this);
}
