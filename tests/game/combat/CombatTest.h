#pragma once

#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/combat/VRComboManager.h"
#include "game/enemies/VREnemyAI.h"
#include "game/input/InputBridge.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// A world with a simulated rig, an input bridge and a head camera tagged "MainCamera" at eye height
// looking along +z.
class CombatTest : public WorldTest {
public:
    static constexpr float kEye = 1.7f;

    CombatTest() {
        MakeRig();
        world->BeginBuild(world->ActiveScene());
        Make("InputBridge")->AddComponent<Tarn::InputBridge>();
        GameObject* head = Make("Head");
        head->tag = "MainCamera";
        head->AddComponent<Camera>();
        head->transform().SetPosition(Vector3(0.0f, kEye, 0.0f));
        camera = head->GetComponent<Camera>();
        world->EndBuild();
    }

    VRComboManager* Combo(const std::function<void(VRComboManager&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        auto* made = Make("Combo")->AddComponent<VRComboManager>();
        if (settings) settings(*made);
        world->EndBuild();
        return made;
    }

    // A 1 m box at `center`, tagged as given, with an enemy on it unless told not to.
    VREnemyAI* Enemy(const Vector3& center, float health = 1000.0f, bool withAI = true,
                     const std::string& tag = "Enemy") {
        world->BeginBuild(world->ActiveScene());
        GameObject* body = Make("Enemy");
        body->tag = tag;
        body->transform().SetPosition(center);
        body->AddComponent<BoxCollider>();
        VREnemyAI* ai = nullptr;
        if (withAI) {
            ai = body->AddComponent<VREnemyAI>();
            ai->health = health;
            ai->attacksAlways = true;  // no wave spawner here to let it fight
        }
        world->EndBuild();
        return ai;
    }

    static std::shared_ptr<AudioClip> Clip(const std::string& name) {
        return AudioClip::Create(name, 500, 1, 1000);
    }

    Camera* camera = nullptr;
};

// Between calls, the chain's multiplier always follows its length.
inline void ExpectChainInvariant(const VRComboManager& combo) {
    EXPECT_FLOAT_EQ(combo.damageMultiplier, 1.0f + 0.1f * static_cast<float>(combo.currentComboCount));
}

}  // namespace tarn::test
