#pragma once

#include "engine/core/World.h"

// Writes "[SANDBOX] <name> went off at <seconds> s." when the barrel's Damageable dies.
class SandboxBarrelLogger : public engine::Behaviour {
public:
    void Start() override;

private:
    void OnDestroyed();
};

// A revolver on a stand, held by a left hand of its own, aimed down a yard of three explosive barrels
// 3 m apart: a pull of the left trigger shoots the first, which sets off the other two in turn.
void BuildSandboxBarrels();
