/*
 * Turns a collision with an enemy into damage, score, sound, effect and controller vibration.
 * OnCollisionEnter filters by cooldown, tag and speed, and ApplyMeleeHit carries out what remains.
 * The two share lastHitTime, one clock for the whole weapon, so a hit on one enemy also delays the
 * next hit on another.
 */
#include "game/combat/VRMeleeWeapon.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/enemies/VREnemyAI.h"
#include "game/flow/VRGameManager.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRMeleeWeapon);

namespace {
constexpr float kEffectLife = 2.0f;
constexpr float kBuzzFrequency = 0.1f;
constexpr float kBuzzDuration = 0.1f;
}  // namespace

void VRMeleeWeapon::Start() {
    grabbable.value = gameObject().GetComponent<Tarn::Grabbable>();
}

void VRMeleeWeapon::OnCollisionEnter(const Collision& collision) {
    // After a hit at 10.0 s with a 0.5 s cooldown, a contact at 10.3 s is dropped and one at 10.5
    // s counts.
    if (Time::GameTime() - lastHitTime.value < hitCooldown) return;
    if (!collision.gameObject || !collision.gameObject->CompareTag("Enemy")) return;
    if (Vec3::Magnitude(collision.relativeVelocity) < minImpactVelocity) return;
    ApplyMeleeHit(collision);
}

// Relies on the caller having checked that collision.gameObject is set.
void VRMeleeWeapon::ApplyMeleeHit(const Collision& collision) {
    VREnemyAI* enemy = collision.gameObject->GetComponent<VREnemyAI>();
    if (!enemy) return;
    // The rest begins only once an enemy component is found, so a tagged object without one does
    // not use up the cooldown.
    lastHitTime.value = Time::GameTime();
    const float damage = baseDamage * damageMultiplier;
    // Copied before the damage, so the log line at the end needs nothing from the enemy.
    const std::string enemyName = enemy->gameObject().name;
    enemy->TakeDamage(damage);
    if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(scorePerHit);

    // A collision without contacts still deals damage and scores; only sound and effect are left
    // out, as they need a point.
    if (!collision.contacts.empty()) {
        const ContactPoint& contact = collision.contacts.front();
        if (hitSound) AudioSource::PlayClipAtPoint(hitSound, contact.point);
        if (hitEffectPrefab)
            Destroy(Instantiate(*hitEffectPrefab, contact.point, Quat::LookRotation(contact.normal)),
                    kEffectLife);
    }

    Tarn::Grabbable* held = grabbable.value.Get();
    // A thrown weapon still hits but vibrates no controller.
    if (held && held->BeingHeld) {
        if (Tarn::Grabber* primary = held->GetPrimaryGrabber())
            Tarn::InputBridge::Instance()->VibrateController(kBuzzFrequency, hapticStrength, kBuzzDuration,
                                                             primary->HandSide);
    }
    Debug::Log(Format("<color=orange>[WEAPON]</color> Hit {0} for {1} damage!", enemyName, damage), this);
}
