/*
 * Runs a simple target with a health bar: trigger and solid contacts meet in OnHitBy, which
 * filters out whatever is not a projectile and passes a fixed damage to TakeDamage. That method
 * updates the bar and, at zero health, leaves the effect and removes the object. Update only keeps
 * the bar turned with the main camera.
 */
#include "game/enemies/SimpleEnemy.h"

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/combat/SpecialAttackProjectile.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SimpleEnemy);

namespace {
constexpr float kHitDamage = 25.0f;
constexpr float kBarDivisor = 100.0f;  // whatever the starting health
}  // namespace

void SimpleEnemy::Start() {
    if (healthSlider) healthSlider->SetValue(1.0f);
}

void SimpleEnemy::Update() {
    const Camera* camera = Camera::Main();
    if (!healthSlider || !camera) return;
    Transform& bar = healthSlider->transform();
    // Looking along the camera's own forward direction, not at the camera, keeps the bar parallel
    // to the view wherever it stands on screen.
    bar.LookAt(bar.Position() + camera->transform().Forward(), Vec3::Up);
}

void SimpleEnemy::OnTriggerEnter(Collider& other) {
    OnHitBy(other.gameObject());
}

void SimpleEnemy::OnCollisionEnter(const Collision& collision) {
    if (collision.collider) OnHitBy(collision.collider->gameObject());
}

void SimpleEnemy::OnHitBy(const GameObject& other) {
    if (other.CompareTag("Projectile") || other.GetComponent<SpecialAttackProjectile>())
        TakeDamage(kHitDamage);
}

void SimpleEnemy::TakeDamage(float amount) {
    // A target already on its way out leaves one effect, however many hits its last frame brings.
    if (gameObject().IsMarkedForDestroy()) return;
    health -= amount;
    // From 100 health one hit shows 0.75, and the fourth brings health to 0 and goes on to the
    // death below.
    if (healthSlider) healthSlider->SetValue(health / kBarDivisor);
    if (health > 0.0f) return;
    if (deathEffect) Instantiate(*deathEffect, transform().Position(), Quat::Identity());
    Destroy(&gameObject());
}
