#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace engine {
class AudioSource;
}
class VRWristDisplayManager;

// The player's hit points. Each hit that leaves the player alive opens a short invulnerability; an aura
// gives a longer one. At 0 the game manager hears of the death, once.
class VRPlayerHealth : public engine::Behaviour {
public:
    // The player's health, or none; the last one created wins.
    static VRPlayerHealth* Instance();

    float maxHealth = 100.0f;
    float currentHealth = 100.0f;  // never below 0
    // One flag for both windows: whichever window ends clears it.
    bool isInvulnerable = false;
    float invulnerabilityDuration = 0.5f;
    engine::Ref<engine::GameObject> invincibilityAura;
    std::shared_ptr<engine::AudioClip> auraActivationSound;
    engine::Ref<engine::AudioSource> auraLoopSource;
    engine::Ref<VRWristDisplayManager> uiManager;

    void Awake() override;
    void Start() override;

    void TakeDamage(float amount, float multiplier);
    void Heal(float amount);
    // An aura window of that many seconds; a running one is replaced, without its end steps.
    void StartSpecialInvulnerability(float duration);

private:
    void ShowHealth();
    engine::Routine HitInvulnerability();
    engine::Routine SpecialInvulnerability(float duration);

    engine::Fresh<engine::Coroutine> auraRoutine;
};
