#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

class VRBossSpawner;
class VRRandomObjectSpawner;

// A trigger volume of the level: when the player walks in it switches on its objects and starts the
// boss and random object spawners in its lists, by default only the first time.
class VRTriggerZone : public engine::Behaviour {
public:
    bool triggerOnce = true;
    std::vector<engine::Ref<engine::GameObject>> objectsToActivate;
    std::vector<engine::Ref<VRBossSpawner>> bossSpawners;
    std::vector<engine::Ref<VRRandomObjectSpawner>> randomObjectSpawners;

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ActivateZone();

    engine::Fresh<bool> wasActivated;
};
