/*
 * Puts enemies into scripted situations and checks their state, score, triggers, voices and
 * navigation agent after a set number of frames. Settings go in before the first Step, and the
 * test then acts through a hit, a player position or elapsed time. The latching animator keeps a
 * trigger set until Fired reads and clears it, so tests clear old triggers before the action they
 * measure. Table-driven tests that make an enemy per case destroy it before the next one, so that
 * leftovers cannot affect the result. The last test uses a template with its own animator, because
 * it needs real attack states.
 */
#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/VRComboManager.h"
#include "game/combat/VRTargetHUD.h"
#include "game/flow/VRGameManager.h"
#include "scenes/combat/CombatHud.h"
#include "tests/game/enemies/EnemyTest.h"

namespace tarn::test {
namespace {

// StepSeconds is made public because lambdas in the case tables call it through an EnemyAITest
// reference. A TEST_F body belongs to a class derived from this one, and C++ lets such code reach
// a protected base member only through its own type, not through a reference to the fixture.
class EnemyAITest : public EnemyTest {
public:
    using EnemyTest::StepSeconds;

protected:
    // The base setup runs first, so the manager joins a scene that already has its mesh, player
    // and camera. Tests compare the score with a value read just before the action, not with zero.
    void SetUp() override {
        EnemyTest::SetUp();
        game = Make("GameManager")->AddComponent<VRGameManager>();
    }
    int Score() const { return game->currentScore(); }
    // Clips are compared by pointer, so anything else the enemy says is left out, even a clip of
    // the same name. The count relies on the source still holding its one-shots, which is why
    // tests pass the 1000-second clips that Voice makes.
    static size_t VoicesOf(const VREnemyAI& enemy, const std::shared_ptr<AudioClip>& clip) {
        const auto& shots = enemy.GetComponent<AudioSource>()->OneShots();
        return static_cast<size_t>(
            std::count_if(shots.begin(), shots.end(), [&](const AudioOneShot& s) { return s.clip == clip; }));
    }

    VRGameManager* game = nullptr;
};

constexpr float kFar = 8.0f;

// Damage is the hit times the combo multiplier times the resistance: 10 * 1.3 * 0.5 = 6.5, which
// takes health from 100 to 93.5. The score rises by a flat 10, so neither factor affects it.
TEST_F(EnemyAITest, HitScalesByComboAndResistanceScoresAndShowsOnTheDisplay) {
    const struct {
        const char* presetName;
        const char* shown;
    } cases[] = {{"Viper", "Viper"}, {"", "Enemy"}};
    for (const auto& c : cases) {
        Tarn::TargetPanel hud = Tarn::BuildTargetHUD();
        auto* combo = Make("Combo")->AddComponent<VRComboManager>();
        VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [&](VREnemyAI& e) {
            e.attacksAlways = true;
            e.damageResistanceMultiplier = 0.5f;
            e.GetComponent<VREnemyIdentity>()->enemyName = c.presetName;
        });
        Step();
        const int before = Score();
        // Raised only around the hit and put back to 1 afterwards, so the 1.3 can reach the result
        // through this one TakeDamage call alone.
        combo->damageMultiplier = 1.3f;
        enemy->TakeDamage(10.0f);
        EXPECT_FLOAT_EQ(enemy->health, 93.5f) << c.shown;
        EXPECT_EQ(Score(), before + 10) << c.shown;
        EXPECT_EQ(hud.name->text, c.shown);
        EXPECT_TRUE(Fired(*enemy, "Hit"));
        combo->damageMultiplier = 1.0f;
        // The bar is read a second after the hit, when it should show 93.5 / 100 = 0.935.
        StepSeconds(1.0f);
        EXPECT_NEAR(hud.bar->fillAmount(), 0.935f, 1e-3f) << "against the health it started with";
        // The display, combo manager and enemy all go before the next case builds its own set; the
        // Step lets the removals take effect.
        for (GameObject* g : {&hud.hud->gameObject(), &combo->gameObject(), &enemy->gameObject()}) Destroy(g);
        Step();
    }
}

// Health is not clamped at zero: 5 - 15 leaves -10. The killing hit pays both the flat 10 and
// scoreValue, and it skips the fall-back branch, so there is no retreat voice and no Idle trigger.
TEST_F(EnemyAITest, KillingHitScoresTheValueOnceAndDiesWithoutFallingBack) {
    const auto retreat = Voice("Retreat");
    VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [&](VREnemyAI& e) {
        e.attacksAlways = true;
        e.health = 5.0f;
        e.retreatVoices = {retreat};
        e.deathVoices = {Voice("Death")};
    });
    Step();
    ClearTriggers(*enemy);
    const int before = Score();
    enemy->TakeDamage(15.0f);
    EXPECT_FLOAT_EQ(enemy->health, -10.0f);
    EXPECT_EQ(enemy->currentState, EnemyState::Dead);
    EXPECT_EQ(Score(), before + 10 + enemy->scoreValue);
    EXPECT_EQ(VoicesOf(*enemy, retreat), 0u);
    EXPECT_FALSE(Fired(*enemy, "Idle"));
    EXPECT_TRUE(Fired(*enemy, "Die"));
    EXPECT_FALSE(enemy->GetComponent<Collider>()->enabled());
    EXPECT_TRUE(Agent(*enemy).isStopped());

    // A second Die must change nothing. The Fired check above already cleared the Die trigger, so
    // finding it set again would mean that death had run twice.
    enemy->Die();
    EXPECT_EQ(Score(), before + 10 + enemy->scoreValue);
    EXPECT_FALSE(Fired(*enemy, "Die"));
    // The Ref turns false once the object is destroyed, so it can be tested after the raw pointer
    // has gone stale. The two waits bracket the removal 3 seconds after death: present at 2.9,
    // gone at 3.1.
    Ref<GameObject> body = &enemy->gameObject();
    StepSeconds(2.9f);
    EXPECT_TRUE(body);
    StepSeconds(0.2f);
    EXPECT_FALSE(body);
}

// A busy enemy drops the hit before any side effect: health, score, Hit trigger and target display
// all stay as they were. The first case leaves attacksAlways alone, so with no spawner to promote
// it the enemy stays out of the fight.
TEST_F(EnemyAITest, BusyEnemiesIgnoreHitsEntirely) {
    const struct {
        const char* name;
        std::function<void(VREnemyAI&)> settings;
        std::function<void(EnemyAITest&, VREnemyAI&)> after;
    } cases[] = {
        {"spawning without a spawner", {}, {}},
        {"on a break",
         [](VREnemyAI& e) {
             // The break runs from 5 to 8 seconds after the start, so waiting 5.5 seconds lands
             // inside it.
             e.attacksAlways = true;
             e.takeBreaks = true;
         },
         [](EnemyAITest& t, VREnemyAI&) { t.StepSeconds(5.5f); }},
        {"dead", [](VREnemyAI& e) { e.attacksAlways = true; }, [](EnemyAITest&, VREnemyAI& e) { e.Die(); }},
        {"celebrating", [](VREnemyAI& e) { e.attacksAlways = true; },
         [](EnemyAITest&, VREnemyAI& e) { e.TriggerEndGameBehavior(GameEndReason::PlayerDied); }},
        {"slaughter", [](VREnemyAI& e) { e.attacksAlways = true; },
         [](EnemyAITest&, VREnemyAI& e) { e.TriggerEndGameBehavior(GameEndReason::SurvivalWin); }},
        {"perplexed", [](VREnemyAI& e) { e.attacksAlways = true; },
         [](EnemyAITest&, VREnemyAI& e) { e.TriggerEndGameBehavior(GameEndReason::LevelCompleted); }},
    };
    for (const auto& c : cases) {
        // A new display per case starts with its panel hidden, so a visible panel at the end could
        // only come from this case's hit.
        Tarn::TargetPanel hud = Tarn::BuildTargetHUD();
        VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), c.settings);
        Step();
        if (c.after) c.after(*this, *enemy);
        // Getting into the busy state may itself set triggers, so they are cleared after that step
        // and before the hit. Score is also read here because Die adds to it.
        ClearTriggers(*enemy);
        const int before = Score();
        const float health = enemy->health;
        enemy->TakeDamage(30.0f);
        EXPECT_EQ(enemy->health, health) << c.name;
        EXPECT_EQ(Score(), before) << c.name;
        EXPECT_FALSE(Fired(*enemy, "Hit")) << c.name;
        EXPECT_FALSE(hud.panel->ActiveSelf()) << c.name;
        DestroyImmediate(&enemy->gameObject());
        DestroyImmediate(&hud.hud->gameObject());
    }
}

TEST_F(EnemyAITest, DistanceToThePlayerChoosesAttackBackOffOrChase) {
    const struct {
        float distance;
        EnemyState state;
    } cases[] = {
        {1.5f, EnemyState::Attacking}, {1.2f, EnemyState::Attacking}, {1.0f, EnemyState::Chasing},
        {1.8f, EnemyState::Chasing},   {2.0f, EnemyState::Chasing},
    };
    for (const auto& c : cases) {
        VREnemyAI* enemy = Enemy(Vector3(0.0f, 0.0f, 6.0f), [](VREnemyAI& e) { e.attacksAlways = true; });
        PlacePlayer(*enemy, Vector3(c.distance, 0.0f, 0.0f));
        Step();
        const Vector3 own = enemy->transform().Position();
        const Vector3 target = player->transform().Position();
        EXPECT_EQ(enemy->currentState, c.state) << c.distance;
        NavMeshAgent& agent = Agent(*enemy);
        if (c.state == EnemyState::Attacking) {
            EXPECT_TRUE(agent.isStopped()) << c.distance;
        } else {
            EXPECT_FALSE(agent.isStopped()) << c.distance;
            // The player stands on the +x side, so backing off means a point 1.5 m towards -x from
            // the enemy. At the chasing distances the destination is the player's own position.
            const Vector3 expected = c.distance < 1.2f ? own + Vector3(-1.5f, 0.0f, 0.0f) : target;
            EXPECT_LT(Flat(agent.destination(), expected), 0.05f) << c.distance;
        }
        DestroyImmediate(&enemy->gameObject());
    }
}

// Entering the attack sets no trigger by itself, since the swing waits for the attack interval.
// Leaving it sets Run once, while the back-off destination is renewed in each frame.
TEST_F(EnemyAITest, AttackingFacesTheFlattenedPlayerWithoutATriggerAndBacksOffEveryFrame) {
    VREnemyAI* enemy = Enemy(Vector3(0.0f, 0.0f, 6.0f), [](VREnemyAI& e) { e.attacksAlways = true; });
    PlacePlayer(*enemy, Vector3(0.0f, 0.0f, 2.0f));
    Step(3);
    EXPECT_EQ(enemy->currentState, EnemyState::Chasing);
    ClearTriggers(*enemy);

    PlacePlayer(*enemy, Vector3(0.6f, 0.8f, 1.2f));  // 1.56 m away, above the enemy's height
    Step();
    EXPECT_EQ(enemy->currentState, EnemyState::Attacking);
    for (const char* t : {"Run", "Idle", "Attack1", "Attack2"}) EXPECT_FALSE(Fired(*enemy, t)) << t;
    Vector3 toPlayer = player->transform().Position() - enemy->transform().Position();
    // The height difference is dropped before normalizing, so the enemy turns towards a higher
    // player without tilting upwards.
    toPlayer.y = 0.0f;
    EXPECT_NEAR(Vec3::Distance(enemy->transform().Forward(), Vec3::Normalized(toPlayer)), 0.0f, 1e-4f);

    for (int frame = 0; frame < 5; ++frame) {
        // The player is put back 1 m ahead in each pass, because the enemy moves away and would
        // otherwise leave the back-off band.
        PlacePlayer(*enemy, Vector3(0.0f, 0.0f, 1.0f));
        Step();
        EXPECT_EQ(enemy->currentState, EnemyState::Chasing);
        EXPECT_EQ(Fired(*enemy, "Run"), frame == 0) << "the chase trigger plays on leaving the attack";
        const Vector3 away = enemy->transform().Position() + Vector3(0.0f, 0.0f, -1.5f);
        EXPECT_LT(Flat(Agent(*enemy).destination(), away), 0.05f) << frame;
    }
}

// The interval check is strict, so an attack falls on the first frame more than 2 seconds after
// the previous one, and the first counts from time zero. That puts attacks just after 2, 4 and 6
// seconds; a fourth would come after 8, past the 7.5-second loop. The 1.01 factor leaves room for
// rounding in the summed frame times.
TEST_F(EnemyAITest, AttacksComeMoreThanTheIntervalApartTheFirstAtOnceAfterIt) {
    VREnemyAI* enemy = Enemy(Vector3(0.0f, 0.0f, 6.0f), [](VREnemyAI& e) { e.attacksAlways = true; });
    PlacePlayer(*enemy, Vector3(1.5f, 0.0f, 0.0f));
    std::vector<float> attacks;
    for (float t = 0.0f; t < 7.5f; t += kFrame) {
        Step();
        if (Fired(*enemy, "Attack1") || Fired(*enemy, "Attack2")) attacks.push_back(Time::GameTime());
    }
    ASSERT_EQ(attacks.size(), 3u);
    EXPECT_GT(attacks[0], 2.0f);
    EXPECT_LE(attacks[0], 2.0f + kFrame * 1.01f);
    for (size_t i = 1; i < attacks.size(); ++i) {
        EXPECT_GT(attacks[i] - attacks[i - 1], 2.0f);
        EXPECT_LE(attacks[i] - attacks[i - 1], 2.0f + kFrame * 1.01f);
    }
}

// With an even chance, 1000 hits give about 500 fall-backs with a standard deviation near 16, so
// 400 to 600 is a wide margin. The silent case expects about 10 voices from its 1 in 100. A boss
// does not fall back but still speaks.
TEST_F(EnemyAITest, FallBackAndVoicesFollowTheirDraws) {
    const auto hitVoice = Voice("Hit");
    const struct {
        const char* name;
        bool boss;
        float speech;
        int minFallBacks, maxFallBacks, minVoices, maxVoices;
    } cases[] = {
        {"common", false, 100.0f, 400, 600, 1000, 1000},
        {"boss", true, 100.0f, 0, 0, 1000, 1000},
        {"silent", false, 0.0f, 400, 600, 2, 25},  // a chance of 0 still speaks 1 in 100
    };
    for (const auto& c : cases) {
        VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [&](VREnemyAI& e) {
            e.attacksAlways = true;
            e.isBoss = c.boss;
            // Large enough that no hit can kill. Neighbouring floats near 1e9 are 64 apart, so
            // subtracting 1 rounds back to the same value.
            e.health = 1e9f;
            e.globalSpeechProbability = c.speech;
            e.hitVoices = {hitVoice};
        });
        Step();
        int fallBacks = 0;
        for (int i = 0; i < 1000; ++i) {
            enemy->TakeDamage(1.0f);
            if (enemy->currentState == EnemyState::Idle) {
                ++fallBacks;
                // Without this the enemy would stay Idle, and each later hit would be counted as
                // another fall-back.
                enemy->SetState(EnemyState::Chasing);
            }
        }
        EXPECT_GE(fallBacks, c.minFallBacks) << c.name;
        EXPECT_LE(fallBacks, c.maxFallBacks) << c.name;
        EXPECT_GE(static_cast<int>(VoicesOf(*enemy, hitVoice)), c.minVoices) << c.name;
        EXPECT_LE(static_cast<int>(VoicesOf(*enemy, hitVoice)), c.maxVoices) << c.name;
        DestroyImmediate(&enemy->gameObject());
    }
}

// A hit on an idle enemy can still draw a fall-back: it speaks and tells the spawner, but does not
// enter Idle again, so no Idle trigger is set. The spawner then promotes it after the retreat
// delay, which equal limits fix at 1 second.
TEST_F(EnemyAITest, IdleEnemyHitStaysIdleButSpeaksAndNotifiesTheSpawner) {
    auto* spawner = Make("Spawner")->AddComponent<VRPredatorSpawner>();
    spawner->transform().SetPosition(Vector3(6.0f, 0.0f, -6.0f));
    spawner->enemyPrefabs = {enemyTemplate};
    spawner->waveStartDelay = 0.0f;
    spawner->totalEnemiesThisLevel = 1;
    spawner->minRetreatDelay = spawner->maxRetreatDelay = 1.0f;
    spawner->minDistance = spawner->maxDistance = 3.0f;
    Step(2);
    auto* enemy = FindObjectOfType<VREnemyAI>();
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->currentState, EnemyState::Chasing);
    const auto retreat = Voice("Retreat");
    enemy->retreatVoices = {retreat};
    enemy->health = 1e9f;
    enemy->SetState(EnemyState::Idle);
    ClearTriggers(*enemy);
    // Hits until the draw gives a retreat voice. No Step runs in the loop, so all hits share one
    // game time and the delay measured below starts there, however many were needed.
    for (int i = 0; i < 50 && VoicesOf(*enemy, retreat) == 0; ++i) enemy->TakeDamage(1.0f);
    ASSERT_EQ(VoicesOf(*enemy, retreat), 1u);
    EXPECT_EQ(enemy->currentState, EnemyState::Idle);
    EXPECT_FALSE(Fired(*enemy, "Idle"));
    StepSeconds(0.9f);
    EXPECT_EQ(enemy->currentState, EnemyState::Idle);
    StepSeconds(0.2f);
    EXPECT_EQ(enemy->currentState, EnemyState::Chasing) << "promoted by the spawner it told";
}

// The push direction is normalized in three dimensions before its height is dropped. A hit from
// (0, -1, -1) therefore gives 15 / sqrt(2), about 10.6, along z, and one from straight above gives
// no speed but still holds the agent. Bosses and dead enemies are left alone.
TEST_F(EnemyAITest, KnockbackPushesAwayAndHoldsTheAgentForHalfASecond) {
    const struct {
        const char* name;
        Vector3 from;  // relative to the enemy
        bool boss, dead;
        Vector3 velocity;
    } cases[] = {
        {"from the side", Vector3(-1.0f, 0.0f, 0.0f), false, false, Vector3(15.0f, 0.0f, 0.0f)},
        {"from a slant", Vector3(0.0f, -1.0f, -1.0f), false, false,
         Vector3(0.0f, 0.0f, 15.0f / std::sqrt(2.0f))},
        {"from straight above", Vector3(0.0f, 3.0f, 0.0f), false, false, Vector3(0.0f)},
        {"boss", Vector3(-1.0f, 0.0f, 0.0f), true, false, Vector3(0.0f)},
        {"dead", Vector3(-1.0f, 0.0f, 0.0f), false, true, Vector3(0.0f)},
    };
    for (const auto& c : cases) {
        VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [&](VREnemyAI& e) {
            e.attacksAlways = true;
            e.isBoss = c.boss;
        });
        Step();
        // A chasing enemy runs with its agent unstopped, so Idle leaves the stop flag to the
        // knockback.
        enemy->SetState(EnemyState::Idle);
        if (c.dead) enemy->Die();
        NavMeshAgent& agent = Agent(*enemy);
        // Sets a known flag before the push: a stop seen on a living enemy must then come from
        // ApplyKnockback, and a dead one must keep the stop it had.
        agent.SetIsStopped(c.dead);
        enemy->ApplyKnockback(enemy->transform().Position() + c.from, 15.0f);
        const bool held = !c.boss && !c.dead;
        EXPECT_EQ(agent.isStopped(), held || c.dead) << c.name;
        if (held) {
            EXPECT_NEAR(Vec3::Distance(agent.velocity(), c.velocity), 0.0f, 1e-3f) << c.name;
            EXPECT_FALSE(agent.hasPath()) << c.name;
            StepSeconds(0.45f);
            EXPECT_TRUE(agent.isStopped()) << c.name;
            StepSeconds(0.1f);
            EXPECT_FALSE(agent.isStopped()) << c.name;
        }
        DestroyImmediate(&enemy->gameObject());
    }
}

TEST_F(EnemyAITest, EarlierKnockbackRecoveryFreesTheAgent) {
    VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [](VREnemyAI& e) { e.attacksAlways = true; });
    Step();
    enemy->SetState(EnemyState::Idle);
    enemy->ApplyKnockback(enemy->transform().Position() - Vector3(1.0f, 0.0f, 0.0f), 5.0f);
    StepSeconds(0.3f);
    enemy->ApplyKnockback(enemy->transform().Position() - Vector3(1.0f, 0.0f, 0.0f), 5.0f);
    StepSeconds(0.25f);
    EXPECT_FALSE(Agent(*enemy).isStopped());
}

// The cycle is 5 seconds of fighting and 3 of break, giving breaks at 5 to 8 and again from 13.
// The samples sit 0.1 seconds either side of those edges and use absolute game time, so the enemy
// has to start at time zero.
TEST_F(EnemyAITest, BreakCycleAlternatesChaseAndIdleFromTheStart) {
    VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [](VREnemyAI& e) {
        e.attacksAlways = true;
        e.takeBreaks = true;
    });
    EXPECT_EQ(enemy->currentState, EnemyState::Spawning);
    Step();
    EXPECT_EQ(enemy->currentState, EnemyState::Chasing);
    const struct {
        float at;
        bool onBreak;
    } samples[] = {{4.9f, false}, {5.1f, true}, {7.9f, true}, {8.1f, false}, {12.9f, false}, {13.1f, true}};
    for (const auto& s : samples) {
        while (Time::GameTime() < s.at) Step();
        const bool fighting =
            enemy->currentState == EnemyState::Chasing || enemy->currentState == EnemyState::Attacking;
        EXPECT_EQ(fighting, !s.onBreak) << s.at;
        if (s.onBreak) {
            EXPECT_EQ(enemy->currentState, EnemyState::Idle) << s.at;
            EXPECT_TRUE(Agent(*enemy).isStopped()) << s.at;
            const float health = enemy->health;
            enemy->TakeDamage(10.0f);
            EXPECT_EQ(enemy->health, health) << s.at;
        }
    }
}

// A dead enemy keeps its Dead state yet still plays the trigger and the voice. Without an animator
// the call stops the agent, but leaves the state at Chasing and plays no voice.
TEST_F(EnemyAITest, EndOfTheGameSetsTheStateByReason) {
    const struct {
        GameEndReason reason;
        bool dead;
        bool withAnimator;
        EnemyState state;
        const char* trigger;
    } cases[] = {
        {GameEndReason::PlayerDied, false, true, EnemyState::Celebrating, "Celebrate"},
        {GameEndReason::TimeOutLoss, false, true, EnemyState::Celebrating, "Celebrate"},
        {GameEndReason::SurvivalWin, false, true, EnemyState::Slaughter, "Slaughter"},
        {GameEndReason::LevelCompleted, false, true, EnemyState::Perplexity, "Perplexity"},
        {GameEndReason::SurvivalWin, true, true, EnemyState::Dead, "Slaughter"},
        {GameEndReason::PlayerDied, false, false, EnemyState::Chasing, nullptr},
    };
    for (const auto& c : cases) {
        const auto voice = Voice("End");
        VREnemyAI* enemy = Enemy(Vector3(6.0f, 0.0f, 6.0f), [&](VREnemyAI& e) {
            e.attacksAlways = true;
            // One clip fills all three lists, so a count of 1 shows that exactly one voice played,
            // whichever list it came from.
            e.celebrateVoices = e.slaughterVoices = e.perplexityVoices = {voice};
        });
        if (!c.withAnimator) DestroyImmediate(enemy->GetComponent<Animator>());
        Step();
        if (c.dead) enemy->Die();
        // ClearTriggers dereferences the Animator, so it must be skipped once that component has
        // been removed.
        if (c.withAnimator) ClearTriggers(*enemy);
        enemy->TriggerEndGameBehavior(c.reason);
        EXPECT_EQ(enemy->currentState, c.state) << static_cast<int>(c.reason);
        EXPECT_TRUE(Agent(*enemy).isStopped());
        if (c.trigger) {
            EXPECT_TRUE(Fired(*enemy, c.trigger)) << c.trigger;
        }
        EXPECT_EQ(VoicesOf(*enemy, voice), c.withAnimator ? 1u : 0u);
        DestroyImmediate(&enemy->gameObject());
    }
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// Checks in each frame that both attack volumes are enabled exactly while an attack state is
// between 0.3, included, and 0.6, excluded, of its length. The latching controller has no attack
// states, so this enemy comes from a template that keeps its own.
TEST_F(EnemyAITest, AttackVolumesStrikeOnlyInTheHitPartOfAnAttack) {
    GameObject* real = Tarn::BuildEnemyTemplate("Brute", {.attacksAlways = true});
    VREnemyAI* enemy =
        Instantiate(*real, Vector3(0.0f, 0.0f, 6.0f), Quat::Identity())->GetComponent<VREnemyAI>();
    PlacePlayer(*enemy, Vector3(1.5f, 0.0f, 0.0f));
    std::vector<Collider*> claws;
    // The true argument includes inactive children, so a volume that starts switched off is still
    // found.
    for (Collider* c : enemy->GetComponentsInChildren<Collider>(true))
        if (c->gameObject().CompareTag("EnemyAttack")) claws.push_back(c);
    ASSERT_EQ(claws.size(), 2u);
    int striking = 0, idle = 0;
    for (float t = 0.0f; t < 4.0f; t += kFrame) {
        Step();
        const auto state = enemy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
        const bool inHit = (state.IsName("Attack1") || state.IsName("Attack2")) &&
                           state.normalizedTime >= 0.3f && state.normalizedTime < 0.6f;
        for (Collider* c : claws) EXPECT_EQ(c->enabled(), inHit) << state.name << " " << state.normalizedTime;
        (inHit ? striking : idle) += 1;
    }
    // Guards the loop above, which would also pass if no attack ever played and the volumes simply
    // stayed off.
    EXPECT_GT(striking, 10) << "one attack's hit part";
    EXPECT_GT(idle, striking);
}

}  // namespace
}  // namespace tarn::test
