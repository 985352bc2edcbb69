#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "game/flow/HazardDamage.h"

// The floor-hazard sensor on the player's feet: a zone whose tag names a hazard hurts at once and then
// every second until the feet leave a zone of that tag; a zone tagged "Wrong" costs 9999 at once.
class VRFootManager : public engine::Behaviour {
public:
    std::vector<HazardDamage> hazards;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void StopHazard();
    engine::Routine HazardDamageRoutine();

    engine::Fresh<engine::Coroutine> damageRoutine;
    engine::Fresh<HazardDamage> currentHazard;
    engine::Fresh<engine::Ref<engine::GameObject>> activeEffect;
};
