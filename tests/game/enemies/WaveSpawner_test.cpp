/*
 * These tests drive the wave spawner on a flat walkable floor, advancing game time in fixed frames
 * and judging it by the enemies and portals then found in the world. A fresh spawner gets its
 * settings before the first frame is stepped, and its behaviour is read back from enemy states,
 * scales, names and arrival times. Pace, caps, attack permission, growth out of the portal and
 * random redraws are covered in turn. Tests that run several cases in one world destroy the
 * spawner and its enemies after each case, since lookups by type would otherwise find leftovers.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/game/enemies/EnemyTest.h"

namespace tarn::test {
namespace {

// A 40 x 40 floor, so the whole ring of spawn points around the centre lies on the mesh.
class WaveSpawnerTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        // The box is 1 m thick and centred at y -0.5, so its top is the plane y = 0 on which
        // enemies and portals are expected. It reaches 20 m from the origin each way, beyond the
        // 15 m outer radius of the spawn ring.
        ASSERT_TRUE(NavMesh::Build(
            NavMeshBuildSettings{},
            {NavMeshBuildSource::Box(Mat4::TRS(Vector3(0, -0.5f, 0), Quat::Identity(), Vec3::One),
                                     Vector3(40, 1, 40))}));
        // At 18 m from the origin the player stands outside the ring of a spawner left at the
        // centre, so no enemy appears closer than 3 m.
        player->transform().SetPosition(Vector3(0.0f, 0.0f, -18.0f));
        portal = Tarn::BuildPortalTemplate();
    }

    // The callback runs after the template and portal are filled in, so a test can replace those
    // too, for instance with an empty list or an unset entry.
    VRPredatorSpawner* Spawner(const std::function<void(VRPredatorSpawner&)>& settings = {}) {
        auto* made = Make("Spawner")->AddComponent<VRPredatorSpawner>();
        made->enemyPrefabs = {enemyTemplate};
        made->portalPrefab = portal;
        if (settings) settings(*made);
        return made;
    }
    static std::vector<VREnemyAI*> Enemies() { return FindObjectsOfType<VREnemyAI>(); }
    // Chasing and attacking both use up an attack permission, so both states count.
    static int Attackers() {
        int n = 0;
        for (VREnemyAI* e : Enemies())
            n += e->currentState == EnemyState::Chasing || e->currentState == EnemyState::Attacking;
        return n;
    }
    // Returns null when no enemy is in the state, so callers check the result before using it.
    static VREnemyAI* InState(EnemyState state) {
        for (VREnemyAI* e : Enemies())
            if (e->currentState == state) return e;
        return nullptr;
    }
    // Game times at which the number of enemies grew, up to `until`.
    std::vector<float> SpawnTimes(float until, float frame) {
        // The limit is an absolute game time, not a duration. One entry is made per frame in which
        // the count rose, so two arrivals in the same frame would give a single time.
        std::vector<float> times;
        size_t count = Enemies().size();
        while (Time::GameTime() < until) {
            Step(1, frame);
            if (Enemies().size() > count) times.push_back(Time::GameTime());
            // Refreshed on each frame, also after a loss, so that a newcomer following a death
            // still registers as growth.
            count = Enemies().size();
        }
        return times;
    }
    void Step(int frames = 1, float frame = kFrame) { world->StepFrames(frames, frame); }

    GameObject* portal = nullptr;
};

constexpr float kCoarse = 1.0f / 30.0f;

TEST_F(WaveSpawnerTest, WavesKeepTheirPaceCapAndLevelTotal) {
    // With arrivals at 2, 5, 8 s and so on, the tenth is due at 29 s and the thirteenth at 38 s.
    // The first two runs therefore last long enough for more enemies than they expect, and it is
    // the cap or the total that stops them. A total of 0 means no limit.
    const struct {
        const char* name;
        int onScreen, total;
        float until;
        size_t spawns;
    } cases[] = {
        {"defaults: five alive at most", 5, 10, 30.0f, 5},
        {"the tenth is the last", 100, 10, 40.0f, 10},
        {"no level limit", 100, 0, 40.0f, 13},
    };
    for (const auto& c : cases) {
        auto* spawner = Spawner([&](VRPredatorSpawner& s) {
            s.maxEnemiesOnScreen = c.onScreen;
            s.totalEnemiesThisLevel = c.total;
        });
        // The clock runs on from case to case, so times are taken relative to the start of this
        // one.
        const float start = Time::GameTime();
        const std::vector<float> times = SpawnTimes(start + c.until, kCoarse);
        ASSERT_EQ(times.size(), c.spawns) << c.name;
        // The enemy appears at the next frame after its check: its object is made inside the check.
        EXPECT_NEAR(times[0] - start, 2.0f, 1.5f * kCoarse) << c.name;
        // Arrivals are noticed only at frame ends, hence a tolerance of one and a half frames,
        // 0.05 s.
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], 3.0f, 1.5f * kCoarse) << c.name;
        // The spawner goes first, so that it cannot refill the places of the enemies removed next.
        DestroyImmediate(&spawner->gameObject());
        for (VREnemyAI* e : Enemies()) DestroyImmediate(&e->gameObject());
        Step();
    }
}

TEST_F(WaveSpawnerTest, AttackersAreRationedAndWokenAfterADeath) {
    Spawner([](VRPredatorSpawner& s) { s.totalEnemiesThisLevel = 4; });  // no newcomer takes the free place
    // The four arrivals fall at about 2, 5, 8 and 11 s, so all of them are present at 12 s.
    SpawnTimes(12.0f, kCoarse);
    ASSERT_EQ(Enemies().size(), 4u);
    EXPECT_EQ(Attackers(), 3);
    VREnemyAI* waiting = InState(EnemyState::Idle);
    ASSERT_NE(waiting, nullptr);

    // Three attackers already fill the ration, so a chasing boss shows that it is not held to it.
    VREnemyAI* boss = Enemy(Vector3(10.0f, 0.0f, 10.0f), [](VREnemyAI& e) { e.isBoss = true; });
    Step();
    EXPECT_EQ(boss->currentState, EnemyState::Chasing) << "bosses always get permission";

    // Exactly one rationed attacker dies. Killing the boss or the idle enemy would not free a
    // rationed place.
    for (VREnemyAI* e : Enemies())
        if (e != boss && e != waiting && e->currentState != EnemyState::Idle) {
            e->Die();
            break;
        }
    const float death = Time::GameTime();
    Ref<VREnemyAI> idle = waiting;
    // The loop ends on the frame of the promotion, which makes the elapsed time the wake delay,
    // expected between 2 and 6 s. Giving up at 7 s turns a promotion that does not come into a
    // failed check instead of an endless loop.
    while (idle && idle->currentState == EnemyState::Idle && Time::GameTime() < death + 7.0f)
        Step(1, kCoarse);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->currentState, EnemyState::Chasing);
    EXPECT_GE(Time::GameTime() - death, 2.0f - kCoarse);
    EXPECT_LE(Time::GameTime() - death, 6.0f + kCoarse);
}

TEST_F(WaveSpawnerTest, StoppedSpawnerFreezesEverything) {
    auto* spawner = Spawner([](VRPredatorSpawner& s) { s.maxSimultaneousAttackers = 1; });
    SpawnTimes(5.5f, kFrame);  // the second enemy is 0.5 s into its wait, the first has grown
    ASSERT_EQ(Enemies().size(), 2u);
    VREnemyAI* attacker = InState(EnemyState::Chasing);
    // The first enemy may already have reached the player's range, so either state is accepted.
    if (!attacker) attacker = InState(EnemyState::Attacking);
    VREnemyAI* waiting = InState(EnemyState::Idle);
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(waiting, nullptr);
    StepSeconds(0.5f);  // growing
    // The second enemy is now about 1 s old: half a second of waiting, then half a second of
    // growing. Its scale must be strictly between the ends for a freeze to be visible.
    const Vector3 scale = waiting->transform().LocalScale();
    ASSERT_GT(scale.x, 0.0f);
    ASSERT_LT(scale.x, 0.5f);

    spawner->StopSpawning();
    VREnemyAI* late = Enemy(Vector3(8.0f, 0.0f, 8.0f));
    attacker->Die();
    // Eight seconds outlast both the 3 s spawn pace and the 6 s upper limit of a promotion, so
    // either would have shown by now.
    StepSeconds(8.0f);
    EXPECT_EQ(late->currentState, EnemyState::Spawning);
    EXPECT_EQ(waiting->currentState, EnemyState::Idle) << "no promotion";
    EXPECT_EQ(waiting->transform().LocalScale(), scale);
    EXPECT_NE(GameObject::Find("Portal (Clone)"), nullptr) << "a stopped growth leaves its portal";
    // The two are the waiting enemy and the late one; the dead attacker is gone and nobody new has
    // come.
    EXPECT_EQ(Enemies().size(), 2u);
}

TEST_F(WaveSpawnerTest, EnemyGrowsOutOfAPortalFacingTheCamera) {
    auto* spawner = Spawner([](VRPredatorSpawner& s) {
        s.waveStartDelay = 0.0f;
        s.totalEnemiesThisLevel = 1;
    });
    // Off the origin, so that the ring is shown to be measured from the spawner; its position is
    // subtracted again below.
    spawner->transform().SetPosition(Vector3(1.0f, 0.0f, 2.0f));
    enemyTemplate->transform().SetLocalScale(Vector3(1.7f));
    Step();
    VREnemyAI* enemy = FindObjectOfType<VREnemyAI>();
    GameObject* gate = GameObject::Find("Portal (Clone)");
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(gate, nullptr);
    const Vector3 at = gate->transform().Position();
    const Vector3 flat(at.x - 1.0f, 0.0f, at.z - 2.0f);
    EXPECT_GE(Vec3::Magnitude(flat), 5.0f - 1e-3f);
    EXPECT_LE(Vec3::Magnitude(flat), 15.0f + 1e-3f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    // The height difference is kept, so the portal must tilt towards the camera and not merely
    // turn about the vertical axis.
    const Vector3 toCamera = Camera::Main()->transform().Position() - at;
    EXPECT_NEAR(Vec3::Distance(gate->transform().Forward(), Vec3::Normalized(toCamera)), 0.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(enemy->transform().Forward(), Vec3::Forward), 0.0f, 1e-4f);

    // The checks fall at 0.45, 1.45, 2.55 and 3.6 s after the spawn: still waiting at scale 0,
    // about halfway, fully grown with the portal open, and portal gone.
    StepSeconds(0.45f);
    EXPECT_EQ(enemy->transform().LocalScale(), Vector3(0.0f));
    StepSeconds(1.0f);
    const float half = enemy->transform().LocalScale().x;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    StepSeconds(1.1f);
    EXPECT_EQ(enemy->transform().LocalScale(), Vector3(1.0f)) << "whatever the template's scale";
    EXPECT_NE(GameObject::Find("Portal (Clone)"), nullptr);
    StepSeconds(1.05f);
    EXPECT_EQ(GameObject::Find("Portal (Clone)"), nullptr);
}

TEST_F(WaveSpawnerTest, GrowthOfNoDurationEndsAtFullSize) {
    // None of these works as a divisor for growth progress, yet each must end at scale 1 within
    // three frames.
    for (float duration : {0.0f, 1e-7f, -1.0f}) {
        auto* spawner = Spawner([&](VRPredatorSpawner& s) {
            s.waveStartDelay = 0.0f;
            s.totalEnemiesThisLevel = 1;
            s.scaleUpDuration = duration;
            s.waitBeforeScaling = 0.0f;
        });
        Step(3);
        VREnemyAI* enemy = FindObjectOfType<VREnemyAI>();
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->transform().LocalScale(), Vector3(1.0f)) << duration;
        DestroyImmediate(&spawner->gameObject());
        DestroyImmediate(&enemy->gameObject());
    }
}

TEST_F(WaveSpawnerTest, NamesComeFromTheListUnlessPreset) {
    const std::set<std::string> defaults{"Alpha", "Bravo", "Charlie", "Viper", "Shadow", "Hunter"};
    const struct {
        const char* preset;
        bool emptyList;
        const char* expected;  // null: one of the defaults
    } cases[] = {{"", false, nullptr}, {"", true, "Unknown"}, {"Rex", false, "Rex"}};
    for (const auto& c : cases) {
        // Set on the template, so the spawned copy carries the preset; a preset must win even
        // though the list has names.
        enemyTemplate->GetComponent<VREnemyIdentity>()->enemyName = c.preset;
        auto* spawner = Spawner([&](VRPredatorSpawner& s) {
            s.waveStartDelay = 0.0f;
            s.totalEnemiesThisLevel = 1;
            if (c.emptyList) s.randomNames.clear();
        });
        Step();
        VREnemyIdentity* id = FindObjectOfType<VREnemyIdentity>();
        ASSERT_NE(id, nullptr);
        if (c.expected)
            EXPECT_EQ(id->enemyName, c.expected);
        else
            EXPECT_EQ(defaults.count(id->enemyName), 1u) << id->enemyName;
        // The instance id keeps object names distinct when two enemies draw the same name: Rex
        // with id 42 becomes Rex_42.
        EXPECT_EQ(id->gameObject().name, id->enemyName + "_" + std::to_string(id->gameObject().InstanceId()));
        DestroyImmediate(&spawner->gameObject());
        DestroyImmediate(&id->gameObject());
    }
}

TEST_F(WaveSpawnerTest, AttemptsThatMakeNothingStillCount) {
    const struct {
        const char* name;
        bool unsetEntry;
        bool noCamera;
    } cases[] = {{"unset template entry", true, false}, {"no main camera", false, true}};
    // Fetched before the tag is changed, because the camera could not be looked up as the main one
    // afterwards.
    GameObject* head = &Camera::Main()->gameObject();
    for (const auto& c : cases) {
        auto* spawner = Spawner([&](VRPredatorSpawner& s) {
            s.totalEnemiesThisLevel = 2;
            if (c.unsetEntry) s.enemyPrefabs = {Ref<GameObject>()};
        });
        if (c.noCamera) head->tag = "Untagged";
        // The attempts at about 2 and 5 s fail and use up the total of two. The set-up is then
        // restored, and the next 6 s would bring an enemy if failures were not counted.
        StepSeconds(6.0f, kCoarse);
        head->tag = "MainCamera";
        if (c.unsetEntry) spawner->enemyPrefabs = {enemyTemplate};
        StepSeconds(6.0f, kCoarse);
        EXPECT_TRUE(Enemies().empty()) << c.name;
        EXPECT_EQ(GameObject::Find("Portal (Clone)"), nullptr) << c.name;
        DestroyImmediate(&spawner->gameObject());
    }
}

TEST_F(WaveSpawnerTest, FullRandomRedrawsTheCapsInRangeAtRandomIntervals) {
    auto* spawner = Spawner([](VRPredatorSpawner& s) {
        // With no templates nothing spawns during the long run, while the caps are still redrawn.
        s.enemyPrefabs.clear();
        s.pacingMode = SpawnPacingMode::FullRandom;
        // Minus one lies outside both drawn ranges, so any other value is a fresh draw. Putting it
        // back after each reading reveals a redraw even when the same number comes twice.
        s.maxEnemiesOnScreen = -1;
        s.maxSimultaneousAttackers = -1;
    });
    constexpr float kStep = 0.1f;
    std::set<int> totals, attackers;
    std::vector<float> totalTimes, attackerTimes;
    float last = 0.0f;
    while (Time::GameTime() < 3000.0f) {
        Step(1, kStep);
        if (spawner->maxEnemiesOnScreen != -1) {
            totals.insert(spawner->maxEnemiesOnScreen);
            // This list holds gaps between draws, whereas the attacker list holds absolute times.
            totalTimes.push_back(Time::GameTime() - last);
            last = Time::GameTime();
            spawner->maxEnemiesOnScreen = -1;
        }
        if (spawner->maxSimultaneousAttackers != -1) {
            attackers.insert(spawner->maxSimultaneousAttackers);
            attackerTimes.push_back(Time::GameTime());
            spawner->maxSimultaneousAttackers = -1;
        }
    }
    EXPECT_EQ(totals, (std::set<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(attackers, (std::set<int>{1, 2, 3, 4}));
    // Even at the longest gap of 40 s, 3000 s give about 75 draws.
    ASSERT_GT(totalTimes.size(), 50u);
    for (float gap : totalTimes) {
        EXPECT_GE(gap, 20.0f - 1.5f * kStep);
        EXPECT_LE(gap, 40.0f + 1.5f * kStep);
    }
    EXPECT_GT(attackerTimes.front(), 10.0f - 1.5f * kStep);
    EXPECT_GT(attackerTimes.size(), totalTimes.size()) << "the attacker cap is drawn more often";
}

}  // namespace
}  // namespace tarn::test
