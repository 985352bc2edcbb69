/*
 * Brings trigger and solid contacts together in one handler, which turns the other object's tag
 * into a damage figure and passes it to the VREnemyAI looked up in Awake. The enemy then applies
 * its own multipliers and may ignore the hit while busy.
 */
#include "game/enemies/EnemyHealthHandler.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/enemies/VREnemyAI.h"

using namespace engine;

TARN_REGISTER_COMPONENT(EnemyHealthHandler);

namespace {
// Damage of each magic projectile's tag; other tags do nothing.
float DamageOfTag(const std::string& tag) {
    if (tag == "Fireball") return 50.0f;
    if (tag == "IceShard") return 30.0f;
    if (tag == "LightBlast") return 75.0f;
    return 0.0f;
}
}  // namespace

void EnemyHealthHandler::Awake() {
    enemyAI.value = GetComponent<VREnemyAI>();
}

void EnemyHealthHandler::OnTriggerEnter(Collider& other) {
    HandleHit(other.gameObject());
}

void EnemyHealthHandler::OnCollisionEnter(const Collision& collision) {
    if (collision.collider) HandleHit(collision.collider->gameObject());
}

void EnemyHealthHandler::HandleHit(const GameObject& other) {
    VREnemyAI* enemy = enemyAI.value.Get();
    if (!enemy || enemy->currentState == EnemyState::Dead) return;
    const float damage = DamageOfTag(other.tag);
    // Zero is the table's answer for an unknown tag, so walls and other contacts end here without
    // a log line.
    if (damage <= 0.0f) return;
    enemy->TakeDamage(damage);
    // The figure is the tag's own, before the enemy's multipliers: a Fireball logs 50 even if
    // resistance halves it.
    Debug::Log(Format("<color=cyan>[BRIDGE]</color> {0} hit by {1}. Damage applied: {2}", enemyName,
                      other.tag, damage),
               this);
}
