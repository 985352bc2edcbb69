#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class Rigidbody;
}
namespace Tarn {
class Grabber;
}

// A bare hand that strikes an "Enemy" collider fast enough punches it: the hand's shape picks the hit
// type, the combo tracker counts the hit first, then the enemy takes the damage.
class VRHandInteraction : public engine::Behaviour {
public:
    float maxPunchForce = 15.0f;  // hand speed (m/s) of the strongest vibration
    float basePunchDamage = 15.0f;
    float fistMultiplier = 1.0f;
    float slapMultiplier = 0.7f;
    float fingerMultiplier = 0.5f;
    engine::Ref<Tarn::Grabber> handGrabber;
    std::shared_ptr<engine::AudioClip> punchImpactSound;
    engine::Ref<engine::GameObject> punchImpactEffect;  // template spawned at the hand
    float hapticDuration = 0.1f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The damage factor of the hand's shape at this moment; `hitType` gets its name.
    float GetHitType(std::string& hitType) const;

    engine::Fresh<engine::Ref<engine::Rigidbody>> handRigidbody;
};
