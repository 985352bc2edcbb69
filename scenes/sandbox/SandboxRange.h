#pragma once

#include "engine/core/World.h"
#include "game/weapons/RaycastWeapon.h"

// A right hand beside the pistol's stand that takes hold of the gun at the start, so the right
// controller's trigger fires it without walking over to pick it up.
class SandboxGunHand : public engine::Behaviour {
public:
    engine::Ref<Tarn::RaycastWeapon> Gun;

    void Start() override;
};

// Writes the sandbox target's health to the log after every hit.
class SandboxTargetLogger : public engine::Behaviour {
public:
    void Start() override;

private:
    void OnDamaged(float damage);
};

// A pistol on a stand aimed at a target that can be shot, off to the side of the player's start.
void BuildSandboxRange();
