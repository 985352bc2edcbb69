/*
 * Sets up a bow with a board down range and logs what the arrows do to the board. Hits arrive
 * through the Damageable's event, while stuck arrows are found by polling the board's children
 * every frame.
 */
#include "scenes/sandbox/SandboxBow.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "game/damage/Damageable.h"
#include "game/weapons/Arrow.h"
#include "scenes/weapons/BowTemplates.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SandboxBoardLogger);

namespace {
const Vector3 kBowAt(-3.0f, 1.2f, 0.0f);
}

void SandboxBoardLogger::Start() {
    if (auto* health = GetComponent<Tarn::Damageable>())
        health->onDamaged.AddListener(this, &SandboxBoardLogger::OnDamaged);
}

void SandboxBoardLogger::OnDamaged(float /*damage*/) {
    Debug::Log(Format("[SANDBOX] Board health {0} after a hit.", GetComponent<Tarn::Damageable>()->Health),
               this);
}

void SandboxBoardLogger::Update() {
    int stuck = 0;
    // The comparison adds 1 for a child that carries an Arrow and 0 for any other child.
    for (Transform* child : transform().Children()) stuck += child->GetComponent<Tarn::Arrow>() != nullptr;
    if (stuck > stuckArrows.value) Debug::Log("[SANDBOX] An arrow stuck in the board.", this);
    // Stored even when the count falls, so a sequence of 2, 1, 2 reports the second rise as a new
    // arrow.
    stuckArrows.value = stuck;
}

void BuildSandboxBow() {
    weapons::MakeBow(kBowAt);

    GameObject* board = GameObject::Create("Board");
    board->transform().SetPosition(kBowAt + Vector3(0.0f, 0.0f, 4.0f));
    board->AddComponent<BoxCollider>()->size = Vector3(1.0f, 1.0f, 0.05f);
    auto* health = board->AddComponent<Tarn::Damageable>();
    health->Health = 500;
    health->DestroyOnDeath = false;
    board->AddComponent<SandboxBoardLogger>();
}
