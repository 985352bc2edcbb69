#pragma once

#include "engine/core/World.h"

namespace engine {
class Slider;
}

// A stand-alone target: projectiles and special-attack projectiles cost it 25 each; at zero health it
// leaves its death effect and is removed.
class SimpleEnemy : public engine::Behaviour {
public:
    float health = 100.0f;
    engine::Ref<engine::Slider> healthSlider;     // shows health / 100
    engine::Ref<engine::GameObject> deathEffect;  // template

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void TakeDamage(float amount);

private:
    void OnHitBy(const engine::GameObject& other);
};
