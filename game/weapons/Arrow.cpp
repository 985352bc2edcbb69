/*
 * Carries an arrow from launch to impact. ShootArrow frees the body, gives it its speed and starts
 * two timed routines, one that brings the shaft collider back and one that removes the arrow.
 * FixedUpdate then turns the nose along the path and records the velocity that OnCollisionEnter
 * uses to judge a strike. A strike can deal damage, and during a flight it can also end in
 * StickToTarget, which picks a way to fasten the arrow by what was hit. Flying, flightTime and
 * stepVelocity link these steps.
 */
#include "game/weapons/Arrow.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/math/Quat.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/ClipSegment.h"
#include "game/weapons/Projectile.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Arrow);

namespace {

constexpr float kMinAxialSpeed = 0.02f;
constexpr float kSparedFlightSeconds = 1.0f;
constexpr float kDefaultDamage = 50;
// Counted in physics steps, not seconds: the time a shot arrow has to clear the bow before its
// shaft can collide.
constexpr int kShaftReturnSteps = 3;

// The bow, its other arrows and the player, whose names the arrow passes early in its flight.
bool IsSparedName(std::string name) {
    // The match is by part of a name and ignores case, so "Rainbow Wall" is spared too because it
    // contains "bow". The unsigned char parameter matters: std::tolower is undefined for negative
    // char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 3> spared = {"arrow", "bow", "player"};
    return std::any_of(spared.begin(), spared.end(),
                       [&](const char* word) { return name.find(word) != std::string::npos; });
}

bool IsUnitScale(const Vector3& scale) {
    const Vector3 d = scale - Vector3(1.0f);
    // A squared length, so the scale may be off by about 0.00001 in total.
    return glm::dot(d, d) < 1e-10f;
}

}  // namespace

void Arrow::Awake() {
    rigid = GetComponent<Rigidbody>();
    audioSource = GetComponent<AudioSource>();
    ShaftCollider = GetComponent<Collider>();
    grab = GetComponent<Grabbable>();
    // The carrier is added only to hold the damage value, so it is disabled at once.
    if (!ProjectileObject) {
        auto* carrier = gameObject().AddComponent<Projectile>();
        carrier->Damage = kDefaultDamage;
        carrier->StickToObject = true;
        carrier->SetEnabled(false);
        ProjectileObject = carrier;
    }
    // Read once here; a later change to the Projectile's Damage does not reach this arrow's
    // strikes.
    arrowDamage.value = ProjectileObject ? ProjectileObject->Damage : kDefaultDamage;
}

Rigidbody* Arrow::Body() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    if (!rigid && !warnedNoBody.value) {
        warnedNoBody.value = true;
        Debug::LogWarning("The arrow has no rigid body: it can be neither shot nor stuck", this);
    }
    return rigid.Get();
}

bool Arrow::Held() const {
    return grab && grab->BeingHeld;
}

void Arrow::ShootArrow(const Vector3& shotForce) {
    flightTime.value = 0;
    Flying = true;
    transform().SetParent(nullptr, true);
    if (Rigidbody* body = Body()) {
        // Undoes what the bow or an earlier impact set on the body. It must come before AddForce,
        // because a kinematic body does not respond to forces.
        body->isKinematic = false;
        body->useGravity = true;
        body->collisionDetectionMode = CollisionDetectionMode::Continuous;
        body->constraints = RigidbodyConstraints::None;
        // VelocityChange leaves mass out: a shotForce of length 20 adds 20 units per second to a
        // light or heavy arrow alike.
        body->AddForce(shotForce, ForceMode::VelocityChange);
    }
    StartCoroutine(EnableShaftColliderLater());
    // A new flight starts a new removal count; the one of an earlier shot would cut this one short.
    if (destroyRoutine->IsRunning()) StopCoroutine(destroyRoutine.value);
    destroyRoutine.value = StartCoroutine(DestroyAfterDelay());
}

Routine Arrow::EnableShaftColliderLater() {
    for (int i = 0; i < kShaftReturnSteps; ++i) co_await WaitForFixedUpdate();
    if (ShaftCollider) ShaftCollider->SetEnabled(true);
}

// An arrow without a Grabbable is kept, as is one parented to what it struck. One fastened by a
// joint or frozen in the world has no parent and is removed.
Routine Arrow::DestroyAfterDelay() {
    co_await WaitForSeconds(destroyDelay);
    if (grab && !grab->BeingHeld && !transform().Parent()) Destroy(&gameObject());
}

void Arrow::FixedUpdate() {
    if (rigid) {
        const Vector3 velocity = rigid->velocity();
        // ZVel still holds the previous step's value here, so an arrow moving tail first or
        // sideways is not turned. The length test keeps LookRotation from getting a zero
        // direction.
        if (!Held() && glm::dot(velocity, velocity) >= 1e-10f && Flying && ZVel > kMinAxialSpeed)
            rigid->SetRotation(Quat::LookRotation(velocity));
        stepVelocity.value = velocity;
        ZVel = transform().InverseTransformDirection(velocity).z;
    }
    if (Flying) flightTime.value += Time::FixedDeltaTime();
    // Picking the arrow up cancels its removal for good; only another shot starts a new count.
    if (destroyRoutine->IsRunning() && Held()) StopCoroutine(destroyRoutine.value);
}

void Arrow::OnCollisionEnter(const Collision& collision) {
    GameObject* struck = collision.gameObject;
    Collider* struckCollider = collision.collider;
    if (!struck || !struckCollider) return;
    // An arrow already stuck to its parent must not strike that parent again.
    if (transform().Parent() && transform().Parent() == &struck->transform()) return;
    if (Held() || struckCollider->isTrigger) return;
    if (flightTime.value < kSparedFlightSeconds && IsSparedName(struck->name)) {
        if (ShaftCollider) Physics::IgnoreCollision(struckCollider, ShaftCollider.Get(), true);
        return;
    }

    // Only the part of the speed along the shaft counts: 20 units per second at 60 degrees to the
    // shaft gives 10.
    const float axialSpeed = std::abs(transform().InverseTransformDirection(stepVelocity.value).z);
    const bool kinematic = rigid && rigid->isKinematic;
    bool stick = true;
    // Flying is not asked for here, so a loose arrow that falls point first also deals damage;
    // sticking further down does require a flight.
    if (axialSpeed > kMinAxialSpeed && !kinematic) {
        if (Damageable* target = struck->GetComponent<Damageable>()) {
            const ContactPoint* first = collision.contacts.empty() ? nullptr : &collision.contacts.front();
            target->DealDamage(arrowDamage.value, first ? std::optional<Vector3>(first->point) : std::nullopt,
                               first ? std::optional<Vector3>(first->normal) : std::nullopt, true,
                               &gameObject(), &struckCollider->gameObject());
            // A target left with no health is not stuck to: if the hit takes Health from 50 to 0,
            // the arrow stays loose, yet its flight ends and the sound plays.
            stick = target->Health > 0;
        }
    }
    // A sideways touch returns with Flying still set, so a later strike in the same flight can
    // stick.
    if (kinematic || axialSpeed <= kMinAxialSpeed || !Flying) return;
    if (stick) StickToTarget(collision);
    Flying = false;
    PlaySoundSegment(2.462f, 2.68f);
}

void Arrow::StickToTarget(const Collision& collision) {
    transform().SetParent(nullptr, true);
    Rigidbody* body = Body();
    if (!body) return;
    GameObject& struck = *collision.gameObject;
    Rigidbody* struckBody = collision.collider->GetComponent<Rigidbody>();
    // Parenting under a scaled object, above all an unevenly scaled one, would distort the arrow,
    // so such objects get no child.
    const bool unitScale = IsUnitScale(struck.transform().LocalScale());

    if (struck.isStatic) {
        body->collisionDetectionMode = CollisionDetectionMode::Discrete;
        body->isKinematic = true;
    } else if (struckBody && !struckBody->isKinematic) {
        // A body moved by physics gets a joint, and the arrow stays dynamic so that both move
        // together. The largest float as break limit keeps the joint from giving way.
        auto* joint = gameObject().AddComponent<FixedJoint>();
        joint->enableCollision = false;
        joint->breakForce = std::numeric_limits<float>::max();
        joint->breakTorque = std::numeric_limits<float>::max();
        joint->SetConnectedBody(struckBody);
    } else if (struckBody && unitScale) {
        transform().SetParent(&struck.transform(), true);
        body->useGravity = false;
        body->collisionDetectionMode = CollisionDetectionMode::Discrete;
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeAll;
        body->WakeUp();
    } else if (unitScale) {
        transform().SetParent(&struck.transform(), true);
        body->constraints = RigidbodyConstraints::FreezeAll;
    } else {
        // Scaled and not moved by physics: the arrow freezes where it hit and does not follow the
        // object if that moves.
        body->collisionDetectionMode = CollisionDetectionMode::Discrete;
        body->useGravity = false;
        body->isKinematic = true;
    }
}

void Arrow::PlaySoundSegment(float from, float to) {
    PlayClipSegment(audioSource.Get(), from, to);
}

}  // namespace Tarn
