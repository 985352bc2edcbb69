/*
 * Drives one enemy through its states. Start leaves Spawning either by itself, for enemies that
 * always attack, or by asking the wave spawner, which answers through SetState. Update then moves
 * and attacks only while the state is Chasing or Attacking; Idle enemies wait for the spawner to
 * promote them. Hits arrive in TakeDamage, which may send the enemy back to Idle or on to Die, and
 * both report to the spawner so that it can fill the free attacker place. Score goes to the game
 * manager, and missing singletons are skipped.
 */
#include "game/enemies/VREnemyAI.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/combat/VRComboManager.h"
#include "game/combat/VRTargetHUD.h"
#include "game/enemies/VREnemyIdentity.h"
#include "game/enemies/VRPredatorSpawner.h"
#include "game/flow/VRGameManager.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VREnemyAI);

namespace {
constexpr int kScorePerHit = 10;
constexpr float kBackOffStep = 1.5f;
constexpr float kKnockbackHold = 0.5f;
constexpr float kCorpseLifetime = 3.0f;
constexpr float kFallBackChance = 0.5f;  // a draw above it falls back
}  // namespace

void VREnemyAI::Awake() {
    agent.value = GetComponent<NavMeshAgent>();
    audioSource.value = GetComponent<AudioSource>();
    animator.value = GetComponent<Animator>();
    identity.value = GetComponent<VREnemyIdentity>();
    // Spawning counts as busy, so the enemy neither moves nor takes damage until SetState gives it
    // another state.
    currentState = EnemyState::Spawning;
}

void VREnemyAI::Start() {
    // Taken before any damage can count, as the full value the target display measures health
    // against.
    maxHealth.value = health;
    if (GameObject* player = GameObject::FindWithTag("Player")) playerTransform.value = &player->transform();
    PlayRandomVoice(useSpawnAudio, spawnVoices);
    PlayRandomTrigger(idleTriggers);
    if (attacksAlways) {
        if (takeBreaks)
            StartCoroutine(AttackBreakCycle());
        else
            SetState(EnemyState::Chasing);
    } else if (VRPredatorSpawner* spawner = VRPredatorSpawner::Instance()) {
        spawner->RequestAttackPermission(this);
    }
}

bool VREnemyAI::HasFinished() const {
    return currentState == EnemyState::Dead || currentState == EnemyState::Celebrating ||
           currentState == EnemyState::Slaughter || currentState == EnemyState::Perplexity;
}

// A break counts as busy although its state is Idle: during it the enemy ignores hits as well as
// standing still.
bool VREnemyAI::IsBusy() const {
    return currentState == EnemyState::Spawning || HasFinished() || isOnBreak.value;
}

void VREnemyAI::Update() {
    if (IsBusy() || !playerTransform.value) return;
    if (currentState != EnemyState::Chasing && currentState != EnemyState::Attacking) return;
    ChaseAndAttack(Vec3::Distance(transform().Position(), playerTransform.value->Position()));
}

// Three distance bands decide the move. With the defaults, at 1.0 m the enemy steps back, at 1.5 m
// it stands and attacks, and at 2.5 m it chases. The first and last bands share the closing lines,
// which release the agent that the attack band had stopped.
void VREnemyAI::ChaseAndAttack(float distance) {
    NavMeshAgent* nav = agent.value.Get();
    if (!nav || !nav->isOnNavMesh()) return;
    const Vector3 own = transform().Position();
    const Vector3 player = playerTransform.value->Position();
    if (distance < backOffDistance) {
        nav->SetDestination(own + Vec3::Normalized(own - player) * kBackOffStep);
    } else if (distance < stopDistance) {
        nav->SetIsStopped(true);
        // Aiming at the player's position but at the enemy's own height keeps the body upright
        // when the two stand at different levels.
        transform().LookAt(Vector3(player.x, own.y, player.z));
        if (currentState != EnemyState::Attacking) currentState = EnemyState::Attacking;
        // An attack here is an animation trigger and a voice; no damage is dealt to the player at
        // this point. Within the interval the enemy stays in Attacking and keeps facing the
        // player.
        if (Time::GameTime() - lastAttackTime.value > attackInterval) {
            PlayRandomTrigger(attackAnimationTriggers);
            PlayRandomVoice(useAttackAudio, attackVoices);
            lastAttackTime.value = Time::GameTime();
        }
        return;
    } else {
        nav->SetDestination(player);
    }
    nav->SetIsStopped(false);
    SetState(EnemyState::Chasing);
}

void VREnemyAI::SetState(EnemyState newState) {
    // Refusing an unchanged state lets ChaseAndAttack ask for Chasing every frame while the run
    // trigger and voice play once per change. Refusing after death keeps late promotions from
    // reviving a corpse.
    if (newState == currentState || currentState == EnemyState::Dead) return;
    currentState = newState;
    if (newState == EnemyState::Idle) {
        PlayRandomTrigger(idleTriggers);
        PlayRandomVoice(useIdleAudio, idleVoices);
    } else if (newState == EnemyState::Chasing) {
        PlayRandomTrigger(chaseTriggers);
        PlayRandomVoice(useChaseAudio, chaseVoices);
    }
}

void VREnemyAI::PlayRandomTrigger(const Triggers& names) {
    if (!animator.value || names.empty()) return;
    const std::string& name = names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
    if (!name.empty()) animator.value->SetTrigger(name);
}

void VREnemyAI::PlayRandomVoice(bool enabled, const Clips& clips) {
    if (!enabled) return;
    const int draw = Random::RangeInclusive(0, 99);
    // The draw runs from 0 to 99 and speaks when it does not exceed the probability, so at 100
    // every draw passes.
    if (static_cast<float>(draw) > globalSpeechProbability || clips.empty()) return;
    AudioSource* source = audioSource.value.Get();
    if (!source || !source->IsActiveAndEnabled()) return;
    const auto& clip = clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    if (clip) source->PlayOneShot(clip);
}

void VREnemyAI::TakeDamage(float amount) {
    if (IsBusy()) return;
    const VRComboManager* combo = VRComboManager::Instance();
    const float multiplier = combo ? combo->damageMultiplier : 1.0f;
    // The factors multiply: a hit of 50 with a combo of 1.5 and a resistance factor of 0.5 costs
    // 37.5. A lower resistance factor therefore means a tougher enemy.
    health -= multiplier * amount * damageResistanceMultiplier;
    if (VRTargetHUD* display = VRTargetHUD::Instance()) {
        const VREnemyIdentity* id = identity.value.Get();
        display->RegisterHit(id && !id->enemyName.empty() ? id->enemyName : "Enemy", health, maxHealth.value);
    }
    // Paid for every accepted hit, the killing one included: with the default scoreValue that hit
    // earns 10 here and 100 more in Die.
    if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(kScorePerHit);
    PlayRandomTrigger(hitTriggers);
    PlayRandomVoice(useHitAudio, hitVoices);
    // Only a surviving common enemy can fall back, in about half of its hits. Going Idle gives up
    // its attacker place, and the spawner is told afterwards so that it can promote an idle enemy
    // later.
    if (health > 0.0f && !isBoss && Random::Value() > kFallBackChance) {
        PlayRandomVoice(useRetreatAudio, retreatVoices);
        SetState(EnemyState::Idle);
        if (VRPredatorSpawner* spawner = VRPredatorSpawner::Instance()) spawner->OnEnemyRetreat(this);
    }
    if (health <= 0.0f) Die();
}

void VREnemyAI::Die() {
    // Die is public, so this guard keeps a second call from scoring and reporting the same death
    // again.
    if (currentState == EnemyState::Dead) return;
    currentState = EnemyState::Dead;
    if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(scoreValue);
    if (VRPredatorSpawner* spawner = VRPredatorSpawner::Instance()) spawner->OnEnemyDeath(this);
    StopAgentOnMesh();
    // The corpse stays for 3 seconds; without its collider it no longer stops shots or bodies.
    if (Collider* body = GetComponent<Collider>()) body->SetEnabled(false);
    PlayRandomTrigger(deathTriggers);
    PlayRandomVoice(useDeathAudio, deathVoices);
    Destroy(&gameObject(), kCorpseLifetime);
}

void VREnemyAI::StopAgentOnMesh() {
    if (NavMeshAgent* nav = agent.value.Get(); nav && nav->isOnNavMesh()) nav->SetIsStopped(true);
}

void VREnemyAI::ApplyKnockback(const Vector3& from, float force) {
    if (currentState == EnemyState::Dead || isBoss) return;
    // Normalizing before the height is dropped weakens the push when the source is above or below.
    // An offset of (3, 4, 0) becomes (0.6, 0.8, 0), so a force of 10 pushes at 6 m/s.
    Vector3 direction = Vec3::Normalized(transform().Position() - from);
    direction.y = 0.0f;
    NavMeshAgent* nav = agent.value.Get();
    // An agent off the mesh can take none of these calls.
    if (!nav || !nav->enabled() || !nav->isOnNavMesh()) return;
    nav->ResetPath();
    nav->SetVelocity(Vector3(direction.x * force, 0.0f, direction.z * force));
    nav->SetIsStopped(true);
    StartCoroutine(KnockbackRecovery(kKnockbackHold));
}

Routine VREnemyAI::KnockbackRecovery(float duration) {
    co_await WaitForSeconds(duration);
    NavMeshAgent* nav = agent.value.Get();
    // Checked afresh because the enemy may have died or left the mesh during the wait; a dead one
    // must stay stopped.
    if (nav && nav->enabled() && nav->isOnNavMesh() && currentState != EnemyState::Dead)
        nav->SetIsStopped(false);
}

Routine VREnemyAI::AttackBreakCycle() {
    for (;;) {
        // Tests HasFinished rather than IsBusy, which is also true while spawning and on a break
        // and would end the cycle on its first pass. The test is repeated after each wait because
        // the enemy may die or the game end meanwhile. With the defaults, 5 seconds of attack
        // alternate with 3 of rest.
        if (HasFinished()) co_return;
        isOnBreak.value = false;
        SetState(EnemyState::Chasing);
        co_await WaitForSeconds(attackDuration);
        if (HasFinished()) co_return;
        isOnBreak.value = true;
        SetState(EnemyState::Idle);
        StopAgentOnMesh();
        co_await WaitForSeconds(breakDuration);
    }
}

void VREnemyAI::TriggerEndGameBehavior(GameEndReason reason) {
    StopAgentOnMesh();
    if (!animator.value) return;
    // Writes the state directly, keeping Dead final. The end-of-game states make HasFinished true,
    // which halts Update, damage and the break cycle.
    const auto enter = [this](EnemyState state) {
        if (currentState != EnemyState::Dead) currentState = state;
    };
    switch (reason) {
        case GameEndReason::PlayerDied:
        case GameEndReason::TimeOutLoss:
            enter(EnemyState::Celebrating);
            PlayRandomTrigger(celebrateTriggers);
            PlayRandomVoice(useCelebrateAudio, celebrateVoices);
            break;
        case GameEndReason::SurvivalWin:
            enter(EnemyState::Slaughter);
            PlayRandomTrigger(slaughterTriggers);
            PlayRandomVoice(useSlaughterAudio, slaughterVoices);
            break;
        case GameEndReason::LevelCompleted:
            enter(EnemyState::Perplexity);
            PlayRandomTrigger(perplexityTriggers);
            PlayRandomVoice(usePerplexityAudio, perplexityVoices);
            break;
    }
}
