#pragma once

#include "engine/core/World.h"

namespace Tarn {

class Damageable;

// A bomb: an explosion damages every Damageable in its radius at once and, one physics step later,
// throws every body there outward. Another explosive in range takes its damage 0.1 s later, so a
// group set off by their deaths goes off one after another.
class Explosive : public engine::Behaviour {
public:
    float ExplosionRadius = 5.0f;
    float ExplosionDamage = 0.0f;
    float ExplosionForce = 500.0f;
    float ExplosiveUpwardsModifier = 3.0f;
    // Kept for the scene's settings; the running game draws nothing for it.
    bool ShowExplosionRadius = false;

    // Each call is a further, independent explosion.
    virtual void DoExplosion();

private:
    engine::Routine ExplosionRoutine();
    engine::Routine DelayedDamage(engine::Ref<Damageable> damageable, float delay);
};

}  // namespace Tarn
