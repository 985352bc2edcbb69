/*
 * Declares a health component whose public fields set what an object starts with and what its
 * death does, and whose three event lists let other code follow damage, destruction and return.
 * Damage enters through two virtual overloads and death has a virtual method of its own, so a
 * subclass can replace either step.
 */
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/util/FloatEvent.h"

namespace Tarn {

// Health of a scene object: takes damage, dies with a fixed list of death actions and may come back.
class Damageable : public engine::Behaviour {
public:
    float Health = 100;
    bool SelfDestruct = false;
    float SelfDestructDelay = 0.1f;
    engine::Ref<engine::GameObject> SpawnOnDeath;  // template
    std::vector<engine::Ref<engine::GameObject>> ActivateGameObjectsOnDeath;
    std::vector<engine::Ref<engine::GameObject>> DeactivateGameObjectsOnDeath;
    std::vector<engine::Ref<engine::Collider>> DeactivateCollidersOnDeath;
    bool DestroyOnDeath = true;
    bool DropOnDeath = true;
    float DestroyDelay = 0;
    bool Respawn = false;
    float RespawnTime = 10;
    bool RemoveBulletHolesOnDeath = true;
    FloatEvent onDamaged;
    engine::EventList<> onDestroyed;
    engine::EventList<> onRespawn;

    virtual void DestroyThis();
    // In C++ a subclass that overrides just one DealDamage overload hides the other by name,
    // unless it adds a using declaration.
    virtual void DealDamage(float damage);
    // hitPosition has no default, so DealDamage(25) picks the overload above and DealDamage(25,
    // point) this one. Defaults follow the static type of the caller's pointer, so an override
    // should repeat them unchanged.
    virtual void DealDamage(float damage, std::optional<engine::Vector3> hitPosition,
                            std::optional<engine::Vector3> hitNormal = std::nullopt, bool reactToHit = true,
                            engine::GameObject* sender = nullptr, engine::GameObject* receiver = nullptr);

    void OnEnable() override;
    void Start() override;

private:
    engine::Routine RespawnAfterDelay(float seconds);
    void DropFromHand();
    void RemoveBulletHoles();

    engine::Fresh<float> startingHealth;
    engine::Fresh<bool> destroyed;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Fresh<bool> initialWasKinematic;
};

}  // namespace Tarn
