/*
 * Gives the object tagged "Player" its magic attacks and adds an enemy to aim at, so the player
 * rig has to be built before this runs.
 */
#include "scenes/sandbox/SandboxMagic.h"

#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "game/enemies/VREnemyAI.h"
#include "scenes/magic/MagicAttacks.h"

using namespace engine;

void BuildSandboxMagic() {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) {
        Debug::LogWarning("[SANDBOX] No player rig: the magic attacks are left out.");
        return;
    }
    BuildMagicAttacks(*player);

    GameObject* target = GameObject::Create("Magic Target");
    target->tag = "Enemy";
    target->transform().SetPosition(Vector3(2.1f, 1.25f, 1.0f));
    // A 0.6 m cube centred at y = 1.25 covers heights from 0.95 to 1.55 m.
    target->AddComponent<BoxCollider>()->size = Vector3(0.6f);
    auto* ai = target->AddComponent<VREnemyAI>();
    ai->health = 1000.0f;
    ai->attacksAlways = true;  // no wave spawner here: it fights from the start, so hits count
}
