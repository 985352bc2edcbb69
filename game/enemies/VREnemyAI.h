#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/enemies/EnemyState.h"
#include "game/flow/GameEndReason.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine
class VREnemyIdentity;

// An enemy of the arena: it chases the player on the navigation mesh, attacks at striking distance,
// backs off when the player comes too close, takes the damage of every weapon, falls back now and then
// after a hit, dies with score and reacts to the end of the game. Every reaction is an animator trigger
// and a voice picked at random from the lists below.
class VREnemyAI : public engine::Behaviour {
public:
    using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;
    using Triggers = std::vector<std::string>;

    EnemyState currentState = EnemyState::Spawning;
    float health = 100.0f;  // may go below 0
    bool isBoss = false;
    float damageResistanceMultiplier = 1.0f;
    int scoreValue = 100;
    Triggers idleTriggers{"Idle"};
    Triggers chaseTriggers{"Run"};
    Triggers hitTriggers{"Hit"};
    Triggers deathTriggers{"Die"};
    Triggers celebrateTriggers{"Celebrate"};
    Triggers slaughterTriggers{"Slaughter"};
    Triggers perplexityTriggers{"Perplexity"};
    Triggers attackAnimationTriggers;
    float globalSpeechProbability = 100.0f;  // percent
    bool useSpawnAudio = true;
    Clips spawnVoices;
    bool useIdleAudio = false;
    Clips idleVoices;
    bool useChaseAudio = true;
    Clips chaseVoices;
    bool useAttackAudio = true;
    Clips attackVoices;
    bool useHitAudio = true;
    Clips hitVoices;
    bool useRetreatAudio = true;
    Clips retreatVoices;
    bool useDeathAudio = true;
    Clips deathVoices;
    bool useCelebrateAudio = true;
    Clips celebrateVoices;
    bool useSlaughterAudio = true;
    Clips slaughterVoices;
    bool usePerplexityAudio = true;
    Clips perplexityVoices;
    bool attacksAlways = false;  // attack without asking the wave spawner
    bool takeBreaks = false;     // with attacksAlways: alternate attack phases and breaks
    float attackDuration = 5.0f;
    float breakDuration = 3.0f;
    float attackInterval = 2.0f;
    float stopDistance = 1.8f;
    float backOffDistance = 1.2f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Refused when the state is already newState or the enemy is dead.
    void SetState(EnemyState newState);
    // One hit before multipliers; ignored while busy or on a break.
    void TakeDamage(float amount);
    void Die();
    // A horizontal push of up to `force` m/s away from `from`; the agent is held for 0.5 s.
    void ApplyKnockback(const engine::Vector3& from, float force);
    // The end-of-game reaction, by the reason the game ended.
    virtual void TriggerEndGameBehavior(GameEndReason reason);

private:
    void PlayRandomTrigger(const Triggers& names);
    void PlayRandomVoice(bool enabled, const Clips& clips);
    void ChaseAndAttack(float distance);
    bool IsBusy() const;
    bool HasFinished() const;  // dead or in an end-of-game state
    void StopAgentOnMesh();
    engine::Routine AttackBreakCycle();
    engine::Routine KnockbackRecovery(float duration);

    engine::Fresh<float> maxHealth;  // health when the enemy started
    engine::Fresh<engine::Ref<engine::NavMeshAgent>> agent;
    engine::Fresh<engine::Ref<engine::Transform>> playerTransform;
    engine::Fresh<engine::Ref<engine::AudioSource>> audioSource;
    engine::Fresh<engine::Ref<engine::Animator>> animator;
    engine::Fresh<engine::Ref<VREnemyIdentity>> identity;
    engine::Fresh<bool> isOnBreak;
    engine::Fresh<float> lastAttackTime;
};
