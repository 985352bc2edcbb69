#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {
class AudioSource;
}

// A hit zone of the player's body: an enemy's attack volume that enters it costs the player one point
// times the zone's multiplier, with a sound, a short-lived effect and a log line.
class VRBodyPart : public engine::Behaviour {
public:
    float damageMultiplier = 1.0f;
    bool isParryZone = false;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> impactSound;
    engine::Ref<engine::GameObject> hitEffectPrefab;
    float effectDestroyTime = 2.0f;

    void OnTriggerEnter(engine::Collider& other) override;
};
