#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {
class Grabbable;
}

// A physical object that hurts enemies it strikes hard enough, held or thrown, then rests a moment.
class VRMeleeWeapon : public engine::Behaviour {
public:
    float baseDamage = 20.0f;
    float damageMultiplier = 1.0f;  // the weapon's own factor, not the combo's
    int scorePerHit = 15;
    float minImpactVelocity = 2.0f;  // m/s of relative speed
    float hitCooldown = 0.5f;        // seconds
    std::shared_ptr<engine::AudioClip> hitSound;
    engine::Ref<engine::GameObject> hitEffectPrefab;  // template spawned at the contact
    float hapticStrength = 0.8f;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void ApplyMeleeHit(const engine::Collision& collision);

    engine::Fresh<engine::Ref<Tarn::Grabbable>> grabbable;
    // Starts at 0, so the first half second of a game already rests.
    engine::Fresh<float> lastHitTime;
};
