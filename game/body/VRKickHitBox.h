#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

// A foot's trigger volume: every enemy collider entering it while it is enabled counts a kick in the
// combo, takes the kick's damage and is pushed away from the foot.
class VRKickHitBox : public engine::Behaviour {
public:
    float kickDamage = 25.0f;
    float knockbackForce = 15.0f;  // m/s
    std::shared_ptr<engine::AudioClip> kickSound;
    engine::Ref<engine::GameObject> kickImpactEffect;

    void OnTriggerEnter(engine::Collider& other) override;
};
