/*
 * Builds the object trees for an enemy and a portal and registers each as a template by name.
 * BuildEnemyTemplate puts navigation, sound, animation and AI on one root, with an animator
 * controller made anew for each call. When bodies are asked for, it adds a capsule and two claw
 * triggers and hands the claws to EnemyAttackWindow, which switches them from the animator's
 * state.
 */
#include "scenes/enemies/EnemyTemplates.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VREnemyIdentity.h"
#include "scenes/enemies/EnemyAttackWindow.h"

using namespace engine;

namespace Tarn {

namespace {

// One state per trigger, reached from any state; the reactions fall back to idle when they end.
std::shared_ptr<AnimatorController> EnemyController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Enemy";
    controller->AddState("Idle", 1.0f, true);
    const struct {
        const char* trigger;
        const char* state;
        float length;
        bool loop;
        // Set for one-shot reactions: Hit lasts 0.4 s and then leaves for Idle by itself, while
        // Die has no exit of its own and stays until some trigger fires.
        bool backToIdle;
    } states[] = {
        {"Run", "Run", 0.8f, true, false},
        {"Hit", "Hit", 0.4f, false, true},
        {"Die", "Die", 1.5f, false, false},
        {"Celebrate", "Celebrate", 2.0f, true, false},
        {"Slaughter", "Slaughter", 2.0f, true, false},
        {"Perplexity", "Perplexity", 2.0f, true, false},
        {"Attack1", "Attack1", 1.0f, false, true},
        {"Attack2", "Attack2", 1.2f, false, true},
    };
    // Idle is wired apart from the table because its transition must not re-enter itself: a
    // repeated Idle trigger leaves the running loop alone.
    controller->AddTrigger("Idle");
    controller->AddAnyStateTransition("Idle").When(AnimatorConditionMode::If, "Idle").canTransitionToSelf =
        false;
    for (const auto& s : states) {
        controller->AddTrigger(s.trigger);
        controller->AddState(s.state, s.length, s.loop);
        controller->AddAnyStateTransition(s.state).When(AnimatorConditionMode::If, s.trigger);
        if (s.backToIdle) controller->AddTransition(s.state, "Idle").ExitAt(1.0f);
    }
    return controller;
}

Collider* Claw(GameObject& parent, const char* name, const Vector3& at) {
    GameObject* claw = GameObject::Create(name, &parent.transform());
    claw->tag = "EnemyAttack";
    claw->transform().SetLocalPosition(at);
    auto* sphere = claw->AddComponent<SphereCollider>();
    sphere->radius = 0.2f;
    sphere->isTrigger = true;
    // Off until EnemyAttackWindow sees a strike, so merely touching a claw does not count as an
    // attack.
    sphere->SetEnabled(false);
    return sphere;
}

}  // namespace

GameObject* BuildEnemyTemplate(const std::string& name, const EnemyTemplateOptions& options) {
    GameObject* root = Resources::CreateTemplate(name);
    root->tag = "Enemy";
    auto* agent = root->AddComponent<NavMeshAgent>();
    agent->speed = 3.0f;
    agent->acceleration = 12.0f;
    agent->radius = 0.4f;
    agent->height = 1.8f;
    root->AddComponent<AudioSource>()->playOnAwake = false;
    auto* animator = root->AddComponent<Animator>();
    animator->runtimeAnimatorController = EnemyController();
    root->AddComponent<VREnemyIdentity>();
    auto* ai = root->AddComponent<VREnemyAI>();
    ai->attacksAlways = options.attacksAlways;
    // These names must match the controller's triggers, and its states must match
    // EnemyAttackWindow's attackStates, or the claws stay off. With the default window of 0.3 to
    // 0.6, Attack1 (1.0 s) strikes from 0.3 to 0.6 s and Attack2 (1.2 s) from 0.36 to 0.72 s.
    ai->attackAnimationTriggers = {"Attack1", "Attack2"};
    auto* window = root->AddComponent<EnemyAttackWindow>();
    window->animator = animator;
    if (options.withBodies) {
        auto* capsule = root->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        // Half the height, so the capsule stands on the root's origin; its size repeats the
        // agent's, and the two should change together.
        capsule->center = Vector3(0.0f, 0.9f, 0.0f);
        GameObject* volumes = GameObject::Create("AttackVolumes", &root->transform());
        volumes->AddComponent<Rigidbody>()->isKinematic = true;
        // Each sphere reaches 0.2 m around z = 0.6, so the claws cover 0.4 to 0.8 m ahead,
        // starting where the capsule's radius ends.
        window->volumes = {Claw(*volumes, "LeftClaw", Vector3(-0.35f, 1.2f, 0.6f)),
                           Claw(*volumes, "RightClaw", Vector3(0.35f, 1.2f, 0.6f))};
    }
    return root;
}

GameObject* BuildPortalTemplate(const std::string& name) {
    GameObject* portal = Resources::CreateTemplate(name);
    // Only the child is flattened, so the portal's root keeps unit scale for whatever else is
    // attached to it.
    GameObject* disc = GameObject::Create("Disc", &portal->transform());
    disc->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    disc->transform().SetLocalScale(Vector3(2.0f, 2.0f, 0.05f));
    disc->AddComponent<MeshRenderer>();
    return portal;
}

}  // namespace Tarn
