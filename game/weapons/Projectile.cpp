/*
 * Handles a projectile's flight and impact, and the launcher that creates and pushes one. A
 * projectile normally ends in OnCollisionEvent, which shows the hit effect and deals damage. One
 * marked as a raycast bullet can instead be finished by a ray, and a laser guided one is steered
 * in Update and driven forward in FixedUpdate.
 */
#include "game/weapons/Projectile.h"

#include "engine/core/Debug.h"
#include "engine/physics/Physics.h"
#include "game/damage/Damageable.h"
#include "game/util/VRUtils.h"
#include "game/weapons/BulletHole.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Projectile);
TARN_REGISTER_COMPONENT(ProjectileLauncher);

void Projectile::Start() {
    rigid = GetComponent<Rigidbody>();
}

void Projectile::OnCollisionEvent(const Collision& collision) {
    Collider* other = collision.collider;
    if (!other || other->isTrigger) return;
    Rigidbody* body = GetComponent<Rigidbody>();
    if (body && MinForceHit != 0) {
        // A disabled carrier (an arrow's) records no step velocity: take its own velocity before the
        // solver from the contact instead.
        const Vector3 velocity = hasStepVelocity.value ? stepVelocity.value
                                 : collision.rigidbody
                                     ? collision.rigidbody->velocity() - collision.relativeVelocity
                                     : -collision.relativeVelocity;
        const Vector3 local = transform().InverseTransformDirection(velocity);
        // MinForceHit is compared with the speed along the projectile's own z axis, in either
        // direction. With a value of 2, one sliding sideways at 30 m/s with a local z of 1 has no
        // effect. A value of 0 skips the test.
        if (std::abs(local.z) < MinForceHit) return;
    }
    if (collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    // Turns the effect's z axis onto the surface normal, so it faces out of what was hit.
    const Quaternion hitRotation = Quat::FromToRotation(Vector3(0, 0, 1), contact.normal);
    // The effect and the push come before the damage, which may destroy the struck object.
    DoHitFX(contact.point, hitRotation, other);
    if (Damageable* target = other->GetComponent<Damageable>()) {
        target->DealDamage(Damage, contact.point, contact.normal, true, &gameObject(), &other->gameObject());
        onDealtDamageEvent.Invoke();
    }
    if (!StickToObject) Destroy(&gameObject());
}

void Projectile::DoHitFX(const Vector3& pos, const Quaternion& rot, Collider* col) {
    if (HitFXPrefab) {
        GameObject* fx = Instantiate(*HitFXPrefab, pos, rot);
        if (BulletHole* hole = fx ? fx->GetComponent<BulletHole>() : nullptr) hole->TryAttachTo(col);
    }
    if (col && col->attachedRigidbody())
        col->attachedRigidbody()->AddForceAtPosition(transform().Forward() * AddRigidForce, pos,
                                                     ForceMode::VelocityChange);
}

void Projectile::MarkAsRaycastBullet() {
    isRaycastBullet.value = true;
    StartCoroutine(RaycastBulletRoutine());
}

Routine Projectile::RaycastBulletRoutine() {
    while (gameObject().ActiveInHierarchy() && isRaycastBullet.value) {
        // While time is slowed the projectile keeps flying as a body. Once the time scale is back
        // to 1, a ray from its current place and heading settles the rest of the path.
        if (Time::TimeScale() >= 1.0f) DoRayCastProjectile();
        co_await WaitForEndOfFrame();
    }
}

void Projectile::DoRayCastProjectile() {
    RaycastHit hit;
    if (Physics::Raycast(transform().Position(), transform().Forward(), hit, 25.0f, ValidLayers,
                         QueryTriggerInteraction::Ignore))
        DoHitFX(hit.point, Quat::FromToRotation(Vector3(0, 0, 1), hit.normal), hit.collider);
    // Destruction takes effect later, so clearing the flag is what ends the routine's loop. A ray
    // that meets nothing within 25 m ends the projectile as well.
    isRaycastBullet.value = false;
    Destroy(&gameObject());
}

void Projectile::MarkAsLaserGuided(Transform* muzzle) {
    // This may be called on a new projectile before Start has filled in the body.
    if (!rigid) rigid = GetComponent<Rigidbody>();
    // The launch speed is dropped because MissileForce takes over the drive.
    if (rigid) rigid->SetVelocity(Vector3(0.0f));
    MuzzleOrigin = muzzle;
    IsLaserGuided = true;
}

void Projectile::Update() {
    // A muzzle that is gone leaves the projectile flying on its last heading.
    if (!IsLaserGuided || !MuzzleOrigin) return;
    // The last argument is the share of the remaining angle: a TurningSpeed of 5 and a frame of
    // 0.02 s close 10 % of it, so the turn eases in.
    transform().SetRotation(
        Quat::Slerp(transform().Rotation(), MuzzleOrigin->Rotation(), Time::DeltaTime() * TurningSpeed));
}

void Projectile::FixedUpdate() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        // By the time a collision is reported the solver has already changed the velocity, so the
        // speed before impact is kept here for OnCollisionEvent.
        stepVelocity.value = body->velocity();
        hasStepVelocity.value = true;
    }
    if (IsLaserGuided && rigid) rigid->AddForce(transform().Forward() * MissileForce, ForceMode::Force);
}

void ProjectileLauncher::Awake() {
    initialProjectileForce.value = ProjectileForce;
}

void ProjectileLauncher::ShootProjectile() {
    ShootProjectile(ProjectileForce);
}

GameObject* ProjectileLauncher::ShootProjectile(float projectileForce) {
    if (!MuzzleTransform || !ProjectileObject) return nullptr;
    // A template without a body could never be sent off: refuse it before making a copy.
    if (!ProjectileObject->GetComponentInChildren<Rigidbody>()) {
        if (!warnedNoBody.value) {
            warnedNoBody.value = true;
            Debug::LogWarning("The launcher's projectile has no rigid body and cannot be launched");
        }
        return nullptr;
    }
    const Vector3 position = MuzzleTransform->Position();
    const Quaternion rotation = MuzzleTransform->Rotation();
    GameObject* copy = Instantiate(*ProjectileObject, position, rotation);
    copy->transform().SetPositionAndRotation(position, rotation);
    // The push is a change of speed whatever the mass: 15 sends a body at rest off at 15 m/s along
    // the muzzle.
    if (Rigidbody* body = copy->GetComponentInChildren<Rigidbody>())
        body->AddForce(MuzzleTransform->Forward() * projectileForce, ForceMode::VelocityChange);
    VRUtils::Instance()->PlaySpatialClipAt(LaunchSound, copy->transform().Position(), 1.0f, 1.0f, 0.0f);
    if (LaunchParticles) LaunchParticles->Play();
    return copy;
}

}  // namespace Tarn
