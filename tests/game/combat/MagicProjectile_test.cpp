/*
 * Flies a magic bolt along +z into enemies, walls, trigger volumes and bystanders, and checks what
 * each one does to it. The fixture puts a game manager in the scene so that points can be counted,
 * and makes the "Spark" template that each bolt leaves as its impact effect. A test builds its
 * targets first, launches with Bolt, steps the world, then compares enemy health, the change in
 * score, the log and whether "Bolt" and "Spark (Clone)" can still be found by name.
 */
#include <string>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/VRMagicProjectile.h"
#include "game/flow/VRGameManager.h"
#include "tests/game/combat/CombatTest.h"

namespace tarn::test {
namespace {

class MagicProjectileTest : public CombatTest {
protected:
    MagicProjectileTest() {
        Tarn::InputBridge::Instance()->CheckFixedDeltaTime = false;
        world->BeginBuild(world->ActiveScene());
        // Score reads the manager through its instance without a null check, so one has to exist
        // before a test asks for points.
        Make("GameManager")->AddComponent<VRGameManager>();
        world->EndBuild();
        spark = Resources::CreateTemplate("Spark");
        Step();
    }

    // A 5 cm ball launched from `from` along +z, as the attack manager launches one.
    VRMagicProjectile* Bolt(const Vector3& from, float speed, bool trigger) {
        world->BeginBuild(world->ActiveScene());
        GameObject* bolt = Make("Bolt");
        bolt->transform().SetPosition(from);
        auto* body = bolt->AddComponent<Rigidbody>();
        // Without gravity the bolt stays at its launch height, which is what lets the boxes
        // centred at y = 1 lie across its path.
        body->useGravity = false;
        body->collisionDetectionMode = CollisionDetectionMode::Continuous;
        auto* ball = bolt->AddComponent<SphereCollider>();
        ball->radius = 0.05f;
        ball->isTrigger = trigger;
        auto* magic = bolt->AddComponent<VRMagicProjectile>();
        magic->impactPrefab = spark;
        magic->impactSound = Clip("zap");
        world->EndBuild();
        body->SetVelocity(Vector3(0.0f, 0.0f, speed));
        return magic;
    }

    // A box across the flight path at depth z, tagged as given.
    GameObject* Box(const std::string& tag, float z, float depth, bool trigger) {
        world->BeginBuild(world->ActiveScene());
        GameObject* box = Make(tag + " Box");
        box->tag = tag;
        box->transform().SetPosition(Vector3(0.0f, 1.0f, z));
        auto* c = box->AddComponent<BoxCollider>();
        c->size = Vector3(1.0f, 1.0f, depth);
        c->isTrigger = trigger;
        world->EndBuild();
        return box;
    }

    static int Score() { return VRGameManager::Instance()->currentScore(); }

    GameObject* spark = nullptr;
};

// The multiplier applies once in the projectile and again in the enemy: 40 x 1.5 = 60 is the
// logged figure, and 60 x 1.5 = 90 is what the health loses.
TEST_F(MagicProjectileTest, EnemyTakesOneHitScaledByTheMultiplierTwice) {
    VRComboManager* combo = Combo();
    for (int i = 0; i < 5; ++i) combo->RegisterHit(ComboHitType::Kick);  // multiplier 1.5
    VREnemyAI* enemy = Enemy(Vector3(0.0f, 1.0f, 2.0f));
    Bolt(Vector3(0.0f, 1.0f, 0.0f), 20.0f, false);
    // Read after the combo hits and just before the flight, so the difference holds this bolt's
    // points alone.
    const int score = Score();
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 90.0f);
    EXPECT_EQ(Score() - score, 25 + 10);
    EXPECT_EQ(log.Matching("[MAGIC]"),
              std::vector<std::string>{"<color=cyan>[MAGIC]</color> Hit Enemy for 60 damage"});
    EXPECT_EQ(GameObject::Find("Bolt"), nullptr);
    GameObject* effect = GameObject::Find("Spark (Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().Position().z, 1.5f, 0.06f);  // on the enemy's face
    EXPECT_NEAR(effect->transform().Forward().z, -1.0f, 1e-3f);  // along its normal
    // The ball meets the face at z = 1.5 after about 0.07 s, so the effect is about 2.4 s old here
    // and about 2.7 s old after the next wait: its life ends in between.
    StepSeconds(2.3f);
    EXPECT_NE(GameObject::Find("Spark (Clone)"), nullptr);
    StepSeconds(0.3f);
    EXPECT_EQ(GameObject::Find("Spark (Clone)"), nullptr);
}

TEST_F(MagicProjectileTest, WallStopsItWithoutDamageOrPoints) {
    Box("Untagged", 1.0f, 0.2f, false);
    Bolt(Vector3(0.0f, 1.0f, 0.0f), 20.0f, false);
    const int score = Score();
    StepSeconds(0.2f);
    EXPECT_EQ(Score(), score);
    EXPECT_EQ(GameObject::Find("Bolt"), nullptr);
    EXPECT_TRUE(log.Matching("[MAGIC]").empty());
    GameObject* effect = GameObject::Find("Spark (Clone)");
    ASSERT_NE(effect, nullptr);
    // The wall is 0.2 deep around z = 1, so its near face is at 0.9.
    EXPECT_NEAR(effect->transform().Position().z, 0.9f, 0.06f);
    EXPECT_NEAR(effect->transform().Forward().z, -1.0f, 1e-3f);
}

// A trigger ball flies through the player, a hand, a plain volume and a decoy before the enemy: only
// the enemy uses it up, and the effect stands at the ball facing back.
TEST_F(MagicProjectileTest, PlayerHandsAndPlainVolumesLetItPass) {
    Box("Player", 0.5f, 0.1f, false);
    Box("Hand", 1.0f, 0.1f, false);
    Box("Untagged", 1.5f, 0.1f, true);
    VREnemyAI* enemy = Enemy(Vector3(0.0f, 1.0f, 3.0f));
    Bolt(Vector3(0.0f, 1.0f, 0.0f), 10.0f, true);
    // At 10 m/s this covers 4 m, enough to pass all three boxes and reach the enemy's face at z =
    // 2.5.
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 40.0f);
    EXPECT_EQ(GameObject::Find("Bolt"), nullptr);
    GameObject* effect = GameObject::Find("Spark (Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().Position().z, 2.5f, 0.15f);
    EXPECT_NEAR(effect->transform().Forward().z, -1.0f, 1e-3f);
}

// At 40 m/s a step of 0.01 s already moves the ball 0.4 m, as much as the 0.3 m box and the 0.1 m
// ball together, so plain overlap tests between steps could miss it. A target tagged "Enemy"
// without the enemy component still uses up the bolt and shows the effect, but gives no points.
TEST_F(MagicProjectileTest, FastBoltHitsAnEnemyTriggerAndADecoyUsesItUp) {
    const struct {
        const char* name;
        bool withAI;
        float damage;
    } cases[] = {{"enemy", true, 40.0f}, {"decoy", false, 0.0f}};
    for (const auto& c : cases) {
        world->BeginBuild(world->ActiveScene());
        GameObject* target = Make("Target");
        target->tag = "Enemy";
        target->transform().SetPosition(Vector3(0.0f, 1.0f, 2.0f));
        auto* box = target->AddComponent<BoxCollider>();
        box->size = Vector3(1.0f, 1.0f, 0.3f);
        box->isTrigger = true;
        VREnemyAI* enemy = nullptr;
        if (c.withAI) {
            enemy = target->AddComponent<VREnemyAI>();
            enemy->health = 1000.0f;
            enemy->attacksAlways = true;  // out of its portal, so it takes hits
        }
        world->EndBuild();
        Bolt(Vector3(0.0f, 1.0f, 0.0f), 40.0f, false);
        const int score = Score();
        StepSeconds(0.2f);
        EXPECT_EQ(GameObject::Find("Bolt"), nullptr) << c.name;
        EXPECT_NE(GameObject::Find("Spark (Clone)"), nullptr) << c.name;
        if (enemy) {
            EXPECT_FLOAT_EQ(1000.0f - enemy->health, c.damage) << c.name;
        }
        EXPECT_EQ(Score() - score, c.withAI ? 35 : 0) << c.name;
        Destroy(target);
        // Outlasts the effect of this case, since the next one looks for a spark by the same name.
        StepSeconds(3.0f);
    }
}

TEST_F(MagicProjectileTest, RemovedFiveSecondsAfterItStarts) {
    // At speed zero the bolt meets nothing, which leaves its own timer as the one thing that can
    // remove it.
    Bolt(Vector3(0.0f, 1.0f, 0.0f), 0.0f, false);
    StepSeconds(4.9f);
    EXPECT_NE(GameObject::Find("Bolt"), nullptr);
    StepSeconds(0.2f);
    EXPECT_EQ(GameObject::Find("Bolt"), nullptr);
}

}  // namespace
}  // namespace tarn::test
