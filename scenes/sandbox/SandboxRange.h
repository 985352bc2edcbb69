#pragma once

#include "engine/core/World.h"
#include "game/weapons/RaycastWeapon.h"

// Stands in for the hand that holds the sandbox's pistol until the sandbox grabs for real: it takes the
// gun as held by the right hand and hands it that controller's input every frame.
class SandboxGunHand : public engine::Behaviour {
public:
    engine::Ref<Tarn::RaycastWeapon> Gun;

    void Start() override;
    void Update() override;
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
