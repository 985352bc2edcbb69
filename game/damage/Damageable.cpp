/*
 * Keeps an object's health and carries out its death and optional return. Damage runs through the
 * long DealDamage overload, which calls DestroyThis at zero health; the self-destruct timer calls
 * it directly. Death switches the listed objects and colliders, and RespawnAfterDelay reverses
 * those switches using the health and kinematic state saved in Start.
 */
#include "game/damage/Damageable.h"

#include "game/grab/Grabbable.h"
#include "game/weapons/BulletHole.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Damageable);

void Damageable::OnEnable() {
    if (SelfDestruct) Invoke("DestroyThis", SelfDestructDelay, [this] { DestroyThis(); });
}

void Damageable::Start() {
    // Saved before play changes it; a respawn restores this value.
    startingHealth.value = Health;
    rigid = GetComponent<Rigidbody>();
    if (rigid) initialWasKinematic.value = rigid->isKinematic;
}

void Damageable::DealDamage(float damage) {
    DealDamage(damage, transform().Position(), std::nullopt, true, nullptr, nullptr);
}

void Damageable::DealDamage(float damage, std::optional<Vector3> /*hitPosition*/,
                            std::optional<Vector3> /*hitNormal*/, bool /*reactToHit*/, GameObject* /*sender*/,
                            GameObject* /*receiver*/) {
    // Damage to a dead object is ignored until a respawn clears the flag.
    if (destroyed.value) return;
    // With 10 health and 15 damage the handlers see -5; one that adds 20 leaves 15, and the object
    // lives on.
    Health -= damage;
    onDamaged.Invoke(damage);
    // A handler may have healed the object.
    if (Health <= 0) DestroyThis();
}

void Damageable::DestroyThis() {
    Health = 0;
    // Set before the handlers of onDestroyed run, so damage they deal to this object has no
    // effect.
    destroyed.value = true;
    // Entries the scene left empty, or whose objects are gone, are skipped.
    for (const Ref<GameObject>& g : ActivateGameObjectsOnDeath)
        if (g) g->SetActive(true);
    for (const Ref<GameObject>& g : DeactivateGameObjectsOnDeath)
        if (g) g->SetActive(false);
    for (const Ref<Collider>& c : DeactivateCollidersOnDeath)
        if (c) c->SetEnabled(false);
    if (SpawnOnDeath) Instantiate(*SpawnOnDeath, transform().Position(), transform().Rotation());
    if (rigid) rigid->isKinematic = true;
    onDestroyed.Invoke();
    // Removal takes precedence: with both options set, no respawn is started.
    if (DestroyOnDeath)
        Destroy(&gameObject(), DestroyDelay);
    else if (Respawn)
        StartCoroutine(RespawnAfterDelay(RespawnTime));
    if (DropOnDeath) DropFromHand();
    if (RemoveBulletHolesOnDeath) RemoveBulletHoles();
}

void Damageable::DropFromHand() {
    if (auto* held = GetComponent<Grabbable>(); held && held->BeingHeld)
        held->DropItem(/*resetVelocity=*/false, /*resetParent=*/true);
}

void Damageable::RemoveBulletHoles() {
    for (BulletHole* hole : GetComponentsInChildren<BulletHole>()) Destroy(&hole->gameObject());
    // Looks at direct children only and removes just the first one with this name.
    for (Transform* child : transform().Children()) {
        if (child->gameObject().name == "Decal") {
            Destroy(&child->gameObject());
            break;
        }
    }
}

Routine Damageable::RespawnAfterDelay(float seconds) {
    co_await WaitForSeconds(seconds);
    // Cleared together with the refill, before onRespawn, so its handlers find an object that can
    // be damaged again.
    destroyed.value = false;
    Health = startingHealth.value;
    for (const Ref<GameObject>& g : ActivateGameObjectsOnDeath)
        if (g) g->SetActive(false);
    for (const Ref<GameObject>& g : DeactivateGameObjectsOnDeath)
        if (g) g->SetActive(true);
    for (const Ref<Collider>& c : DeactivateCollidersOnDeath)
        if (c) c->SetEnabled(true);
    if (rigid) rigid->isKinematic = initialWasKinematic.value;
    onRespawn.Invoke();
}

}  // namespace Tarn
