#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VREnemyIdentity.h"
#include "game/enemies/VRPredatorSpawner.h"
#include "scenes/enemies/EnemyTemplates.h"
#include "tests/support/NavArena.h"

namespace tarn::test {

// The arena's mesh, a player, a main camera and the enemy template, with an animator whose triggers
// stay set until the test reads them (the latch has no transitions to consume them).
class EnemyTest : public NavArenaTest {
protected:
    void SetUp() override {
        NavArenaTest::SetUp();
        Random::InitState(7);
        player = Make("Player");
        player->tag = "Player";
        player->transform().SetPosition(Vector3(-8.0f, 0.0f, -8.0f));
        GameObject* head = Make("Head");
        head->tag = "MainCamera";
        head->transform().SetPosition(Vector3(0.0f, 1.7f, -9.0f));
        head->AddComponent<Camera>();
        enemyTemplate = Tarn::BuildEnemyTemplate("Predator", {});
        enemyTemplate->GetComponent<Animator>()->runtimeAnimatorController = LatchController();
    }

    static std::shared_ptr<AnimatorController> LatchController() {
        auto controller = std::make_shared<AnimatorController>();
        for (const char* t :
             {"Idle", "Run", "Hit", "Die", "Celebrate", "Slaughter", "Perplexity", "Attack1", "Attack2"})
            controller->AddTrigger(t);
        controller->AddState("Still");
        return controller;
    }

    // An enemy from the template at `at`; settings apply before its start.
    VREnemyAI* Enemy(const Vector3& at, const std::function<void(VREnemyAI&)>& settings = {}) {
        GameObject* made = Instantiate(*enemyTemplate, at, Quat::Identity());
        auto* ai = made->GetComponent<VREnemyAI>();
        if (settings) settings(*ai);
        return ai;
    }

    // Whether the trigger was set since the last look; the look clears it.
    static bool Fired(VREnemyAI& enemy, const std::string& trigger) {
        Animator* animator = enemy.GetComponent<Animator>();
        const bool set = animator->GetBool(trigger);
        animator->ResetTrigger(trigger);
        return set;
    }
    static void ClearTriggers(VREnemyAI& enemy) {
        for (const char* t :
             {"Idle", "Run", "Hit", "Die", "Celebrate", "Slaughter", "Perplexity", "Attack1", "Attack2"})
            Fired(enemy, t);
    }
    static size_t Voices(const VREnemyAI& enemy) {
        return enemy.GetComponent<AudioSource>()->OneShots().size();
    }
    // Long enough to stay in the source's list for the whole test.
    static std::shared_ptr<AudioClip> Voice(const std::string& name) {
        return AudioClip::Create(name, 1000000, 1, 1000);
    }
    static NavMeshAgent& Agent(const VREnemyAI& enemy) { return *enemy.GetComponent<NavMeshAgent>(); }

    void PlacePlayer(const VREnemyAI& enemy, const Vector3& offset) {
        player->transform().SetPosition(enemy.transform().Position() + offset);
    }

    GameObject* player = nullptr;
    GameObject* enemyTemplate = nullptr;
};

}  // namespace tarn::test
