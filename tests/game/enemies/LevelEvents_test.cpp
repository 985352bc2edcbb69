/*
 * Checks what contacts and level triggers do to enemies: tagged strikers against the health
 * handler and the simple target, then the boss and random object spawners. Contact tests place or
 * launch a striker, step the physics and compare the health lost. Spawner tests configure the
 * component before its first Step, trigger it and count the resulting objects by type or name at
 * chosen times. Because those counts cover the whole scene, loops must destroy what each pass
 * made. The spawners share a pattern: a delay of 0 spawns inside the call, and a longer one spawns
 * in later frames.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Slider.h"
#include "game/combat/SpecialAttackProjectile.h"
#include "game/enemies/EnemyHealthHandler.h"
#include "game/enemies/SimpleEnemy.h"
#include "game/enemies/VRBossSpawner.h"
#include "game/enemies/VRRandomObjectSpawner.h"
#include "tests/game/enemies/EnemyTest.h"

namespace tarn::test {
namespace {

// Keeps the launched projectile's contact rule: once launched, 25 to a simple target carrying its tag.
class LaunchedProjectileDouble : public SpecialAttackProjectile {
public:
    // False stands for a projectile still being charged, which does no damage of its own on
    // contact.
    bool launched = false;
    // Adds the projectile's own 25 to whatever the target takes off for the contact itself, so a
    // launched projectile with a matching tag costs 50 in total.
    void OnTriggerEnter(Collider& other) override {
        if (!launched || !other.CompareTag(enemyTag)) return;
        if (auto* target = other.GetComponent<SimpleEnemy>()) target->TakeDamage(25.0f);
    }
};

class LevelEventsTest : public EnemyTest {
protected:
    // A kinematic striker at `at`, tagged as given; a trigger volume or a solid sphere.
    GameObject* Striker(const std::string& tag, const Vector3& at, bool trigger) {
        GameObject* g = Make("Striker");
        g->tag = tag;
        g->transform().SetPosition(at);
        auto* sphere = g->AddComponent<SphereCollider>();
        sphere->radius = 0.3f;
        sphere->isTrigger = trigger;
        // Kinematic, so the striker stays at its point and overlaps the target instead of falling
        // or being pushed away.
        g->AddComponent<Rigidbody>()->isKinematic = true;
        return g;
    }
    // A solid body flying into the point, for a real collision.
    GameObject* Bullet(const std::string& tag, const Vector3& target) {
        // Starts 1 m to the -x side at 10 m/s, so its centre would reach the target point after
        // 0.1 seconds, well within the 0.2 seconds the tests step. With gravity off it flies
        // level, and it is made non-kinematic before the velocity is set so that physics moves it.
        GameObject* g = Striker(tag, target + Vector3(-1.0f, 0.0f, 0.0f), false);
        auto* body = g->GetComponent<Rigidbody>();
        body->isKinematic = false;
        body->useGravity = false;
        body->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
        return g;
    }
    // Adds the handler to the shared template only if it is missing, since a test may call this
    // once per case and the template should keep a single handler. Health of 1000 keeps the enemy
    // alive through the largest damage used here, 75.
    VREnemyAI* HandledEnemy(const Vector3& at, bool fighting) {
        if (!enemyTemplate->GetComponent<EnemyHealthHandler>())
            enemyTemplate->AddComponent<EnemyHealthHandler>();
        return Enemy(at, [&](VREnemyAI& e) {
            e.attacksAlways = fighting;
            e.health = 1000.0f;
            e.hitTriggers.clear();
        });
    }
};

TEST_F(LevelEventsTest, AssignNameSetsTheDisplayAndAUniqueObjectName) {
    auto* id = Make("Enemy")->AddComponent<VREnemyIdentity>();
    id->AssignName("Viper");
    EXPECT_EQ(id->enemyName, "Viper");
    EXPECT_EQ(id->gameObject().name, "Viper_" + std::to_string(id->gameObject().InstanceId()));
}

// The log line gives the amount sent, not the amount taken: an enemy outside the fight loses
// nothing, yet the line still says 50. A dead enemy and a tag without a damage value produce no
// line. Both trigger volumes and solid bodies are covered.
TEST_F(LevelEventsTest, MagicTagsDamageTheEnemyThroughContacts) {
    const struct {
        const char* tag;
        bool fighting, dead, trigger;
        float damage;  // taken
        const char* line;
    } cases[] = {
        {"Fireball", true, false, true, 50.0f,
         "<color=cyan>[BRIDGE]</color> Predator hit by Fireball. Damage applied: 50"},
        {"IceShard", true, false, false, 30.0f,
         "<color=cyan>[BRIDGE]</color> Predator hit by IceShard. Damage applied: 30"},
        {"LightBlast", true, false, true, 75.0f,
         "<color=cyan>[BRIDGE]</color> Predator hit by LightBlast. Damage applied: 75"},
        {"Fireball", false, false, true, 0.0f,
         "<color=cyan>[BRIDGE]</color> Predator hit by Fireball. Damage applied: 50"},
        {"Fireball", true, true, true, 0.0f, nullptr},
        {"Enemy", true, false, true, 0.0f, nullptr},
    };
    for (const auto& c : cases) {
        VREnemyAI* enemy = HandledEnemy(Vector3(6.0f, 0.0f, 6.0f), c.fighting);
        enemy->damageResistanceMultiplier = 1.0f;
        Step();
        if (c.dead) enemy->Die();
        const float before = enemy->health;
        // Aims 0.9 m above the enemy's origin, so a striker of radius 0.3 meets the body and stays
        // clear of the floor.
        const Vector3 body = enemy->transform().Position() + Vector3(0.0f, 0.9f, 0.0f);
        // Cleared right before the strike. The count of exactly 1 then also shows that a volume
        // overlapping for the full 0.2 seconds is reported once, not in every frame.
        log.Clear();
        GameObject* striker = c.trigger ? Striker(c.tag, body, true) : Bullet(c.tag, body);
        StepSeconds(0.2f);
        EXPECT_FLOAT_EQ(before - enemy->health, c.damage) << c.tag;
        EXPECT_EQ(log.Matching("[BRIDGE]").size(), c.line ? 1u : 0u) << c.tag;
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
        DestroyImmediate(striker);
        DestroyImmediate(&enemy->gameObject());
    }
}

// A trigger volume and a solid body with the same tag strike within the same 0.2 seconds and both
// count: 30 + 30 = 60. No pause between hits swallows the second one.
TEST_F(LevelEventsTest, EveryContactReportCounts) {
    VREnemyAI* enemy = HandledEnemy(Vector3(6.0f, 0.0f, 6.0f), true);
    Step();
    const Vector3 body = enemy->transform().Position() + Vector3(0.0f, 0.9f, 0.0f);
    Striker("IceShard", body, true);
    Bullet("IceShard", body);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 60.0f);
}

class SimpleTargetTest : public LevelEventsTest {
protected:
    // Builds a target with a health bar on a child object and a death effect. The Enemy tag lets a
    // launched projectile recognise it, and the fields are filled in before the first Step so that
    // the component starts with them.
    SimpleEnemy* Target(float health) {
        GameObject* g = Make("Target");
        g->tag = "Enemy";
        g->transform().SetPosition(Vector3(6.0f, 1.0f, 6.0f));
        g->AddComponent<BoxCollider>();
        auto* target = g->AddComponent<SimpleEnemy>();
        target->health = health;
        GameObject* bar = Make("Bar", &g->transform());
        bar->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
        target->healthSlider = bar->AddComponent<Slider>();
        target->deathEffect = Resources::CreateTemplate("Burst");
        return target;
    }
    // One contact of a fresh striker at the target, then the striker goes.
    void Hit(SimpleEnemy& target, const std::function<void(GameObject&)>& dress) {
        // Untagged by default, so a striker costs something only through what dress adds. That
        // runs before the Step, because the tag or component must be in place when the contact is
        // reported. Removing the striker afterwards makes the next call a new contact.
        GameObject* s = Striker("Untagged", target.transform().Position(), true);
        dress(*s);
        Step();
        Destroy(s);
        Step();
    }
};

// Each hit costs 25, so the bar goes 1, 0.75, 0.5, 0.25 and the fourth hit brings health to 0. The
// target is then destroyed, so only the Ref may be looked at after that hit.
TEST_F(SimpleTargetTest, FourProjectilesEmptyTheBarAndLeaveTheEffect) {
    SimpleEnemy* target = Target(100.0f);
    Step();
    EXPECT_FLOAT_EQ(target->healthSlider->value(), 1.0f);
    Ref<GameObject> body = &target->gameObject();
    for (float shown : {0.75f, 0.5f, 0.25f}) {
        Hit(*target, [](GameObject& s) { s.tag = "Projectile"; });
        EXPECT_FLOAT_EQ(target->healthSlider->value(), shown);
    }
    Hit(*target, [](GameObject& s) { s.tag = "Projectile"; });
    EXPECT_FALSE(body);
    GameObject* effect = GameObject::Find("Burst (Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().Position(), Vector3(6.0f, 1.0f, 6.0f));
}

// The target takes off 25 for touching any special projectile, launched or not. The projectile
// adds its own 25 only when launched and when the target carries its tag, which gives 50 in the
// first case and 25 in the next two.
TEST_F(SimpleTargetTest, SpecialAttackProjectilesCostByTheirState) {
    const struct {
        const char* name;
        bool launched;
        const char* targetTag;
        float cost;
    } cases[] = {{"launched at its tag", true, "Enemy", 50.0f},
                 {"charging", false, "Enemy", 25.0f},
                 {"launched, other tag", true, "Untagged", 25.0f},
                 {"plain object", false, nullptr, 0.0f}};
    for (const auto& c : cases) {
        SimpleEnemy* target = Target(100.0f);
        if (c.targetTag) target->gameObject().tag = c.targetTag;
        Step();
        Hit(*target, [&](GameObject& s) {
            // A null tag marks the plain object: the striker gets no component and the target
            // keeps its Enemy tag.
            if (!c.targetTag) return;
            s.AddComponent<LaunchedProjectileDouble>()->launched = c.launched;
        });
        EXPECT_FLOAT_EQ(100.0f - target->health, c.cost) << c.name;
        Destroy(&target->gameObject());
        Step();
    }
}

// The bar shows health / 100, capped at 1, whatever the starting health. From 150 the hits leave
// 125, 100 and 75, which show as 1, 1 and 0.75. It copies the camera's direction rather than
// turning towards the camera's position.
TEST_F(SimpleTargetTest, BarDividesByAHundredAndFacesAlongTheCamera) {
    SimpleEnemy* target = Target(150.0f);
    Step();
    for (float shown : {1.0f, 1.0f, 0.75f}) {
        target->TakeDamage(25.0f);
        EXPECT_FLOAT_EQ(target->healthSlider->value(), shown);
    }
    Camera::Main()->transform().SetRotation(Quat::Euler(20.0f, 130.0f, 0.0f));
    Step();
    const Vector3 forward = Camera::Main()->transform().Forward();
    EXPECT_NEAR(Vec3::Distance(target->healthSlider->transform().Forward(), forward), 0.0f, 1e-4f);
}

class BossSpawnerTest : public LevelEventsTest {
protected:
    // The pivot lies well away from the spawner, so a boss near the pivot cannot have been placed
    // from the spawner's own position. The sound is 100,000 samples at 1000 Hz, or 100 seconds, so
    // its source is still there when Sounds counts it.
    VRBossSpawner* Spawner(const std::function<void(VRBossSpawner&)>& settings = {}) {
        auto* made = Make("BossSpawner")->AddComponent<VRBossSpawner>();
        made->transform().SetPosition(Vector3(5.0f, 0.0f, 5.0f));
        GameObject* pivot = Make("Pivot");
        pivot->transform().SetPosition(Vector3(6.0f, 0.0f, -6.0f));
        made->bossPrefabs = {enemyTemplate};
        made->spawnPivots = {&pivot->transform()};
        made->spawnSound = AudioClip::Create("Roar", 100000, 1, 1000);
        if (settings) settings(*made);
        return made;
    }
    // Returns every enemy in the scene, not only those flagged isBoss, so it suits tests that make
    // no ordinary ones. The template itself is not found.
    static std::vector<VREnemyAI*> Bosses() { return FindObjectsOfType<VREnemyAI>(); }
    static int Sounds() {
        int n = 0;
        // Counts by object name, because the enemies carry audio sources too; the comparison adds
        // 1 for a match and 0 otherwise.
        for (AudioSource* s : FindObjectsOfType<AudioSource>()) n += s->gameObject().name == "One shot audio";
        return n;
    }
};

// A trigger while inactive makes no sound and does not use the spawner up. The first one that
// works does, and it stays used after its boss has died.
TEST_F(BossSpawnerTest, WorksOnceAndOnlyWhileActive) {
    VRBossSpawner* spawner = Spawner([](VRBossSpawner& s) { s.isSpawnerActive = false; });
    Step();
    spawner->TriggerSpawn();
    EXPECT_TRUE(Bosses().empty());
    EXPECT_EQ(Sounds(), 0);
    spawner->isSpawnerActive = true;
    spawner->TriggerSpawn();
    ASSERT_EQ(Bosses().size(), 1u) << "a delay of 0 spawns inside the call";
    EXPECT_EQ(Sounds(), 1);
    Bosses()[0]->Die();
    // Long enough for the dead boss to be removed, which happens 3 seconds after Die, so an empty
    // list at the end means that no new one came.
    StepSeconds(3.5f);
    spawner->TriggerSpawn();
    Step();
    EXPECT_TRUE(Bosses().empty());
}

// Drawing zero bosses still counts as the one use: the sound plays, and raising the range
// afterwards has no effect.
TEST_F(BossSpawnerTest, AnEmptyCountPlaysTheSoundAndSpendsTheSpawner) {
    VRBossSpawner* spawner = Spawner([](VRBossSpawner& s) { s.bossCountRange = {0, 0}; });
    Step();
    spawner->TriggerSpawn();
    EXPECT_EQ(Sounds(), 1);
    spawner->bossCountRange = {1, 1};
    spawner->TriggerSpawn();
    EXPECT_TRUE(Bosses().empty());
    EXPECT_EQ(Sounds(), 1);
}

// The sound plays at the trigger and the bosses follow after the 5-second delay. Both ends of the
// count range can be drawn. If the three counts are equally likely, 12 runs miss one of them about
// 2 times in 100, and the fixture seeds Random with a fixed value.
TEST_F(BossSpawnerTest, DelayedBossesAreNamedTurnedAndFlagged) {
    std::set<size_t> counts;
    for (int run = 0; run < 12; ++run) {
        VRBossSpawner* spawner = Spawner([](VRBossSpawner& s) {
            s.bossCountRange = {2, 4};
            s.spawnDelay = 5.0f;
        });
        Step();
        spawner->TriggerSpawn();
        EXPECT_EQ(Sounds(), 1);
        StepSeconds(4.9f);
        EXPECT_TRUE(Bosses().empty());
        StepSeconds(0.2f);
        const std::vector<VREnemyAI*> bosses = Bosses();
        counts.insert(bosses.size());
        for (VREnemyAI* boss : bosses) {
            EXPECT_TRUE(boss->isBoss);
            const std::string& name = boss->GetComponent<VREnemyIdentity>()->enemyName;
            // Five characters of prefix and three digits make 8, as in BOSS 417. The number runs
            // from 100 to 998, so 999 is outside the range.
            ASSERT_EQ(name.size(), 8u) << name;
            EXPECT_EQ(name.substr(0, 5), "BOSS ");
            const int number = std::stoi(name.substr(5));
            EXPECT_GE(number, 100);
            EXPECT_LE(number, 998);
            EXPECT_EQ(boss->gameObject().name, name + "_" + std::to_string(boss->gameObject().InstanceId()));
            // Only the turn about the vertical axis is random; x and z stay at 0 so the boss
            // stands upright.
            const Vector3 euler = Quat::EulerAngles(boss->transform().Rotation());
            EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
            EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
            EXPECT_NEAR(euler.y, std::round(euler.y), 2e-3f) << "whole degrees";
            EXPECT_LT(Flat(boss->transform().Position(), Vector3(6.0f, 0.0f, -6.0f)), 3.0f + 2.0f);
        }
        for (VREnemyAI* boss : bosses) DestroyImmediate(&boss->gameObject());
        DestroyImmediate(&spawner->gameObject());
        // Removes the sound objects left by this run, since the next one again expects exactly
        // one. The bosses, which have sources of their own, are already gone.
        for (AudioSource* s : FindObjectsOfType<AudioSource>()) DestroyImmediate(&s->gameObject());
    }
    EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));
}

// A range of {3, 1} acts as {1, 3}, with both ends possible. The delay is left at its default, so
// the bosses exist as soon as TriggerSpawn returns and can be counted without a Step.
TEST_F(BossSpawnerTest, ReversedCountRangeIsReadWithItsEndsSwapped) {
    std::set<size_t> counts;
    for (int run = 0; run < 15; ++run) {
        VRBossSpawner* spawner = Spawner([](VRBossSpawner& s) { s.bossCountRange = {3, 1}; });
        Step();
        spawner->TriggerSpawn();
        counts.insert(Bosses().size());
        for (VREnemyAI* boss : Bosses()) DestroyImmediate(&boss->gameObject());
        DestroyImmediate(&spawner->gameObject());
    }
    EXPECT_EQ(counts, (std::set<size_t>{1, 2, 3}));
}

// Three enemies are already attacking when the boss arrives, and it must still be Chasing one
// frame later. The wave spawner has no templates, so it adds no enemies that could disturb the
// count.
TEST_F(BossSpawnerTest, BossGetsToAttackPastTheCap) {
    auto* waves = Make("Waves")->AddComponent<VRPredatorSpawner>();
    waves->enemyPrefabs.clear();
    VRBossSpawner* spawner = Spawner();
    for (int i = 0; i < 3; ++i)
        Enemy(Vector3(8.0f, 0.0f, 2.0f * i), [](VREnemyAI& e) { e.attacksAlways = true; });
    Step();
    spawner->TriggerSpawn();
    Step();
    VREnemyAI* boss = nullptr;
    for (VREnemyAI* e : FindObjectsOfType<VREnemyAI>())
        if (e->isBoss) boss = e;
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->currentState, EnemyState::Chasing);
}

// A pivot 10 m up has no mesh point near enough, so the boss appears exactly at the pivot instead
// of being dropped. An unset template or pivot gives no boss and the call simply returns.
TEST_F(BossSpawnerTest, PlacementFallsBackToThePivotAndSkipsUnsetEntries) {
    const struct {
        const char* name;
        bool high, unsetTemplate, unsetPivot;
        size_t bosses;
    } cases[] = {{"pivot 10 m above the floor", true, false, false, 1},
                 {"unset template", false, true, false, 0},
                 {"unset pivot", false, false, true, 0}};
    for (const auto& c : cases) {
        VRBossSpawner* spawner = Spawner([&](VRBossSpawner& s) {
            if (c.high) s.spawnPivots[0]->SetPosition(Vector3(6.0f, 10.0f, -6.0f));
            if (c.unsetTemplate) s.bossPrefabs = {Ref<GameObject>()};
            if (c.unsetPivot) s.spawnPivots = {Ref<Transform>()};
        });
        Step();
        spawner->TriggerSpawn();
        ASSERT_EQ(Bosses().size(), c.bosses) << c.name;
        if (c.high) {
            EXPECT_EQ(Bosses()[0]->transform().Position(), Vector3(6.0f, 10.0f, -6.0f));
        }
        for (VREnemyAI* boss : Bosses()) DestroyImmediate(&boss->gameObject());
        DestroyImmediate(&spawner->gameObject());
    }
}

// Switching the spawner off during the delay cancels the pending bosses for good, because the
// trigger was spent when it was accepted. A trigger refused while disabled spends nothing, so the
// second spawner still works once enabled.
TEST_F(BossSpawnerTest, SwitchedOffWhileWaitingMakesNoBoss) {
    VRBossSpawner* spawner = Spawner([](VRBossSpawner& s) { s.spawnDelay = 2.0f; });
    Step();
    spawner->TriggerSpawn();
    StepSeconds(1.0f);
    spawner->SetEnabled(false);
    StepSeconds(2.0f);
    EXPECT_TRUE(Bosses().empty());
    spawner->SetEnabled(true);
    spawner->TriggerSpawn();
    StepSeconds(3.0f);
    EXPECT_TRUE(Bosses().empty()) << "the spent trigger stays spent";

    VRBossSpawner* off = Spawner();
    Step();
    off->SetEnabled(false);
    off->TriggerSpawn();
    off->SetEnabled(true);
    off->TriggerSpawn();
    EXPECT_EQ(Bosses().size(), 1u) << "a refused trigger does not spend it";
}

class RandomSpawnerTest : public LevelEventsTest {
protected:
    // The default run is three of A and then two of B, with a 2-second delay and 1 second between
    // items. It starts by itself on the first Step unless spawnOnStart is switched off in
    // settings.
    VRRandomObjectSpawner* Spawner(const std::function<void(VRRandomObjectSpawner&)>& settings = {}) {
        auto* made = Make("RandomSpawner")->AddComponent<VRRandomObjectSpawner>();
        made->transform().SetPosition(Vector3(5.0f, 0.0f, 5.0f));
        made->spawnRadius = 4.0f;
        made->itemsToSpawn = {{"A", Resources::CreateTemplate("A"), 3},
                              {"B", Resources::CreateTemplate("B"), 2}};
        made->startDelay = 2.0f;
        made->spawnInterval = 1.0f;
        if (settings) settings(*made);
        return made;
    }
    static int Count(const std::string& name) { return static_cast<int>(FindObjectsByName(name).size()); }
    // Matches the full name, so the templates A and B are not mistaken for their clones, which end
    // in (Clone).
    static std::vector<GameObject*> FindObjectsByName(const std::string& name) {
        std::vector<GameObject*> out;
        for (Transform* t : FindObjectsOfType<Transform>())
            if (t->gameObject().name == name) out.push_back(&t->gameObject());
        return out;
    }
};

// A appears at 2, 3 and 4 seconds and B at 5 and 6. The pause also follows the last item, so the
// run ends at 7 and is still reported as spawning at 6.9.
TEST_F(RandomSpawnerTest, ItemsComeInListOrderWithTheirPauses) {
    VRRandomObjectSpawner* spawner = Spawner();
    Step();
    // The Step above has already advanced the clock by one frame, so that frame is taken off to
    // get the moment the run began.
    const float start = Time::GameTime() - kFrame;
    const struct {
        float at;
        int a, b;
        bool spawning;
    } samples[] = {{1.9f, 0, 0, true}, {2.1f, 1, 0, true}, {3.1f, 2, 0, true}, {4.1f, 3, 0, true},
                   {5.1f, 3, 1, true}, {6.1f, 3, 2, true}, {6.9f, 3, 2, true}, {7.1f, 3, 2, false}};
    for (const auto& s : samples) {
        while (Time::GameTime() - start < s.at) {
            // Not called on the way to the last sample, because a trigger after the end at 7
            // seconds would be accepted and start a second run.
            if (s.spawning) spawner->TriggerSpawn();  // refused while a run is under way
            Step();
        }
        EXPECT_EQ(Count("A (Clone)"), s.a) << s.at;
        EXPECT_EQ(Count("B (Clone)"), s.b) << s.at;
        EXPECT_EQ(spawner->IsSpawning(), s.spawning) << s.at;
    }
    for (GameObject* made : FindObjectsByName("A (Clone)")) {
        const Vector3 p = made->transform().Position();
        EXPECT_LT(Flat(p, Vector3(5.0f, 0.0f, 5.0f)), 4.0f + 2.0f);
        EXPECT_NEAR(p.y, 0.0f, 0.3f) << "on the mesh";
    }
}

// Stopping 1 second into the 2-second delay ends the run at once, and the following 3 seconds show
// that the pending start is really cancelled. The next trigger begins again from the first item.
TEST_F(RandomSpawnerTest, StopDuringTheDelayMakesNothingAndTheNextRunStartsOver) {
    VRRandomObjectSpawner* spawner = Spawner();
    Step();
    StepSeconds(1.0f);
    spawner->StopSpawning();
    EXPECT_FALSE(spawner->IsSpawning());
    StepSeconds(3.0f);
    EXPECT_EQ(Count("A (Clone)"), 0);
    spawner->startDelay = 0.0f;
    spawner->TriggerSpawn();
    EXPECT_EQ(Count("A (Clone)"), 1) << "the first item, inside the call";
}

// A quantity of 0 is passed over without a pause, while each unset item makes nothing but still
// takes its 1 second. C therefore comes after 0 + 2 * 1 = 2 seconds, between the checks at 1.9 and
// 2.1.
TEST_F(RandomSpawnerTest, EmptyQuantitiesCostNoPauseAndUnsetTemplatesStillWait) {
    VRRandomObjectSpawner* spawner = Spawner([](VRRandomObjectSpawner& s) {
        s.spawnOnStart = false;
        s.startDelay = 0.0f;
        s.itemsToSpawn = {{"none", Resources::CreateTemplate("N"), 0},
                          {"unset", Ref<GameObject>(), 2},
                          {"C", Resources::CreateTemplate("C"), 1}};
    });
    Step();
    EXPECT_FALSE(spawner->IsSpawning());
    spawner->TriggerSpawn();
    EXPECT_EQ(Count("C (Clone)"), 0);
    StepSeconds(1.9f);
    EXPECT_EQ(Count("C (Clone)"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(Count("C (Clone)"), 1);
    EXPECT_EQ(Count("N (Clone)"), 0);
}

}  // namespace
}  // namespace tarn::test
