/*
 * Turns the first valid contact of a projectile into one hit, whether it arrives as a trigger or
 * as a solid collision. Both callbacks feed HandleHit, where the shared hasHit flag lets a single
 * contact through; after that come damage, score, effect, sound and the projectile's own removal.
 * Without such a contact, the timer set in Start ends it.
 */
#include "game/combat/VRMagicProjectile.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/combat/VRComboManager.h"
#include "game/enemies/VREnemyAI.h"
#include "game/flow/VRGameManager.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRMagicProjectile);

namespace {
constexpr float kImpactLife = 2.5f;
}

void VRMagicProjectile::Start() {
    Destroy(&gameObject(), autoDestroyTime);
}

void VRMagicProjectile::OnTriggerEnter(Collider& other) {
    // Trigger volumes are passed through unless they belong to an enemy.
    if (other.isTrigger && !other.gameObject().CompareTag("Enemy")) return;
    // A trigger brings no contact point, so the projectile's own position and its reversed forward
    // axis stand in.
    HandleHit(other.gameObject(), transform().Position(), -transform().Forward());
}

void VRMagicProjectile::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || collision.contacts.empty()) return;
    const ContactPoint& first = collision.contacts.front();
    HandleHit(*collision.gameObject, first.point, first.normal);
}

void VRMagicProjectile::HandleHit(GameObject& target, const Vector3& point, const Vector3& normal) {
    if (hasHit.value || target.CompareTag("Player") || target.CompareTag("Hand")) return;
    // Set before any effect, so a second collider touched before the object is gone cannot score
    // again. Player and hand contacts return earlier and leave the flag clear.
    hasHit.value = true;

    if (target.CompareTag("Enemy")) {
        if (VREnemyAI* enemy = target.GetComponent<VREnemyAI>()) {
            float damage = baseDamage;
            // With a multiplier of 1.5, the base 40 becomes 60; without a combo manager it stays
            // 40. The score is not scaled.
            if (useComboMultiplier)
                if (const VRComboManager* combo = VRComboManager::Instance())
                    damage *= combo->damageMultiplier;
            const std::string name = target.name;
            enemy->TakeDamage(damage);
            if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(scoreOnHit);
            Debug::Log(Format("<color=cyan>[MAGIC]</color> Hit {0} for {1} damage", name, damage), this);
        }
    }
    if (impactPrefab) Destroy(Instantiate(*impactPrefab, point, Quat::LookRotation(normal)), kImpactLife);
    if (impactSound) AudioSource::PlayClipAtPoint(impactSound, point);
    Destroy(&gameObject());
}
