#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class AudioSource;
}

namespace Tarn {

class Grabbable;
class Projectile;

// A shot arrow: it flies nose first, leaves the bow, its fellow arrows and the player alone for its
// first second, damages what it strikes along its own axis, sticks in it and is cleaned up 10 s after
// the shot unless a hand or a parent keeps it. Its damage value lives in a Projectile on the arrow.
class Arrow : public engine::Behaviour {
public:
    bool Flying = false;
    // Velocity along the arrow's own forward axis, as the latest physics step began.
    float ZVel = 0;
    engine::Ref<engine::Collider> ShaftCollider;
    engine::Ref<Projectile> ProjectileObject;

    // Launches the arrow with a velocity change in world axes.
    void ShootArrow(const engine::Vector3& shotForce);

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool Held() const;
    void StickToTarget(const engine::Collision& collision);
    void PlaySoundSegment(float from, float to);
    engine::Routine EnableShaftColliderLater();
    engine::Routine DestroyAfterDelay();
    engine::Rigidbody* Body();

    engine::Ref<engine::Rigidbody> rigid;
    engine::Ref<Grabbable> grab;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Fresh<float> flightTime;
    float destroyDelay = 10;
    engine::Fresh<engine::Coroutine> destroyRoutine;
    engine::Fresh<float> arrowDamage;
    // The body's velocity as the current physics step began: contacts are reported after the solver
    // has already stopped an arrow that struck head-on.
    engine::Fresh<engine::Vector3> stepVelocity;
    engine::Fresh<bool> warnedNoBody;
};

}  // namespace Tarn
