#pragma once

#include <string>

#include "engine/core/World.h"

namespace Tarn {

struct EnemyTemplateOptions {
    bool attacksAlways = false;  // for enemies no wave spawner lists
    bool withBodies = true;      // the capsule and the attack volumes
};

// An enemy template, registered under `name`:
//   root tagged "Enemy": VREnemyAI, NavMeshAgent, AudioSource, CapsuleCollider, VREnemyIdentity,
//   Animator (the default triggers and "Attack1"/"Attack2"), EnemyAttackWindow
//   / "AttackVolumes" (kinematic body) / "LeftClaw", "RightClaw" (trigger spheres tagged "EnemyAttack")
engine::GameObject* BuildEnemyTemplate(const std::string& name = "Predator",
                                       const EnemyTemplateOptions& options = {});

// A portal template, registered under `name`: a flat disc facing along its forward axis.
engine::GameObject* BuildPortalTemplate(const std::string& name = "Portal");

}  // namespace Tarn
