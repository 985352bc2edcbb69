#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Tarn {

// A physically simulated shot: on a counting contact it leaves a hit effect, pushes and damages what it
// struck and, unless it sticks, goes away. A one-ray bullet turns into a single ray once time runs at
// normal speed; a laser-guided one follows the muzzle's rotation under constant thrust.
class Projectile : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> HitFXPrefab;  // template; may carry a BulletHole
    float Damage = 25;
    float AddRigidForce = 5;
    int ValidLayers = 0;
    bool IsLaserGuided = false;
    float MissileForce = 2;
    float TurningSpeed = 1;
    engine::Ref<engine::Transform> MuzzleOrigin;
    bool StickToObject = false;
    float MinForceHit = 0.02f;
    engine::EventList<> onDealtDamageEvent;

    virtual void DoRayCastProjectile();
    virtual void DoHitFX(const engine::Vector3& pos, const engine::Quaternion& rot, engine::Collider* col);
    virtual void MarkAsRaycastBullet();
    virtual void OnCollisionEvent(const engine::Collision& collision);
    void MarkAsLaserGuided(engine::Transform* muzzle);

    bool IsRaycastBullet() const { return isRaycastBullet.value; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override { OnCollisionEvent(collision); }

private:
    engine::Routine RaycastBulletRoutine();

    engine::Fresh<bool> isRaycastBullet;
    // The body's velocity as it entered the current physics step: contacts are reported after the
    // solver has already stopped a projectile that struck head-on.
    engine::Fresh<engine::Vector3> stepVelocity;
    engine::Fresh<bool> hasStepVelocity;
    engine::Ref<engine::Rigidbody> rigid;
};

// Creates a projectile at its muzzle and sends it off along the muzzle's forward axis.
class ProjectileLauncher : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ProjectileObject;  // template with a rigid body on itself or a child
    float ProjectileForce = 15;
    std::shared_ptr<engine::AudioClip> LaunchSound;
    engine::Ref<engine::ParticleSystem> LaunchParticles;
    engine::Ref<engine::Transform> MuzzleTransform;

    void ShootProjectile();
    engine::GameObject* ShootProjectile(float projectileForce);
    void SetForce(float force) { ProjectileForce = force; }
    float GetInitialProjectileForce() const { return initialProjectileForce.value; }

    void Awake() override;

private:
    engine::Fresh<float> initialProjectileForce;
    engine::Fresh<bool> warnedNoBody;
};

}  // namespace Tarn
