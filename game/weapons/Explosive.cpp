/*
 * Runs each explosion as a coroutine with two passes, damage first and push second. Each pass
 * makes its own overlap query, so the push works on what is in range after the damage has taken
 * effect.
 */
#include "game/weapons/Explosive.h"

#include <vector>

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/Damageable.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Explosive);

namespace {
constexpr float kChainDelay = 0.1f;

// Handles, not pointers: the damage pass may destroy what it hits.
std::vector<Ref<Collider>> InRange(const Vector3& centre, float radius) {
    std::vector<Ref<Collider>> out;
    for (Collider* c :
         Physics::OverlapSphere(centre, radius, LayerMask::AllLayers, QueryTriggerInteraction::Collide))
        out.emplace_back(c);
    return out;
}
}  // namespace

void Explosive::DoExplosion() {
    StartCoroutine(ExplosionRoutine());
}

Routine Explosive::ExplosionRoutine() {
    const Vector3 centre = transform().Position();
    for (const Ref<Collider>& c : InRange(centre, ExplosionRadius)) {
        // The handle is tested because an earlier hit in this loop may have destroyed the object.
        // With ExplosionDamage at 0 this pass does nothing and the bomb only pushes.
        if (!c || ExplosionDamage <= 0.0f) continue;
        Damageable* damageable = c->GetComponent<Damageable>();
        if (!damageable) continue;
        if (c->GetComponent<Explosive>()) {
            StartCoroutine(DelayedDamage(damageable, kChainDelay));
            continue;
        }
        const Vector3 hit = c->ClosestPoint(centre);
        const Vector3 away = hit - centre;
        // A centre inside the collider gives a closest point equal to the centre, and a zero
        // vector has no direction, so no normal is passed. Otherwise it points away from the
        // blast.
        const std::optional<Vector3> normal =
            Vec3::SqrMagnitude(away) > 0.0f ? std::optional<Vector3>(Vec3::Normalized(away)) : std::nullopt;
        damageable->DealDamage(ExplosionDamage, hit, normal, true, &gameObject(), &c->gameObject());
    }
    co_await WaitForFixedUpdate();
    const Vector3 now = transform().Position();
    for (const Ref<Collider>& c : InRange(now, ExplosionRadius)) {
        if (!c) continue;
        if (Rigidbody* body = c->GetComponent<Rigidbody>())
            body->AddExplosionForce(ExplosionForce, now, ExplosionRadius, ExplosiveUpwardsModifier,
                                    ForceMode::Force);
    }
}

Routine Explosive::DelayedDamage(Ref<Damageable> damageable, float delay) {
    co_await WaitForSeconds(delay);
    // The target may have been destroyed during the wait.
    if (damageable) damageable->DealDamage(ExplosionDamage);
}

}  // namespace Tarn
