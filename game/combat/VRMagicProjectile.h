#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

// The hit handling of a launched magic attack: the first thing it touches other than the player
// stops it; an enemy takes one hit scaled by the combo multiplier.
class VRMagicProjectile : public engine::Behaviour {
public:
    float baseDamage = 40.0f;
    int scoreOnHit = 25;
    bool useComboMultiplier = true;
    engine::Ref<engine::GameObject> impactPrefab;  // template spawned at the contact
    std::shared_ptr<engine::AudioClip> impactSound;
    float autoDestroyTime = 5.0f;  // life from the start, charging time included

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void HandleHit(engine::GameObject& target, const engine::Vector3& point, const engine::Vector3& normal);

    engine::Fresh<bool> hasHit;
};
