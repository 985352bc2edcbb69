#pragma once

#include <string>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

class VREnemyAI;

// Turns contacts with magic projectiles, known only by their tag, into damage on the enemy beside it.
class EnemyHealthHandler : public engine::Behaviour {
public:
    std::string enemyName = "Predator";  // for the log line only

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void HandleHit(const engine::GameObject& other);

    engine::Fresh<engine::Ref<VREnemyAI>> enemyAI;
};
