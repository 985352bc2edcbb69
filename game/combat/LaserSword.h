#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/grab/GrabbableEvents.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace Tarn {

// An energy blade on a grabbable hilt: the holding hand's trigger extends it, B locks it out, and a
// ray along the blade shortens it where it cuts into a surface.
class LaserSword : public GrabbableEvents {
public:
    engine::Ref<engine::Transform> BladeTransform;          // local y scale: the blade's share of LaserLength
    engine::Ref<engine::Transform> RaycastTransform;        // the blade ray starts here, along its up axis
    int LaserCollision = 0;                                 // layers the blade ray can hit
    engine::Ref<engine::ParticleSystem> CollisionParticle;  // sparks, under a holder moved to the cut
    bool BladeEnabled = false;
    float LaserLength = 1.0f;          // metres
    float LaserActivateSpeed = 10.0f;  // per second
    engine::Ref<engine::AudioSource> CollisionAudio;
    bool Colliding = false;

    void Start() override;
    void Update() override;
    void OnTrigger(float triggerValue) override;

private:
    bool BladeOn() const { return BladeEnabled || bladeLocked.value; }
    void CheckCollision();
    void PauseSparks();

    engine::Fresh<bool> bladeLocked;
    engine::Fresh<bool> warnedMissingBlade;
};

}  // namespace Tarn
