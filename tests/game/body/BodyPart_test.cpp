/*
 * Checks what happens when a tagged volume touches the player's head or torso zone: the log line,
 * the damage, the sound, the spark and the parry message. SetUp gives both zones a sound and a
 * spark, Swing brings a volume onto a zone, and the tests then read the log, the health, the audio
 * sources and the number of sparks. Health is created by the tests that need it, so a test can
 * also run without any.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/game/flow/ZoneTest.h"

namespace tarn::test {
namespace {

constexpr const char* kHeadLine = "<color=red>[PLAYER HIT]</color> Hit on: HeadHitZone | Damage received!";
constexpr const char* kTorsoLine = "<color=red>[PLAYER HIT]</color> Hit on: TorsoHitZone | Damage received!";

class BodyPartTest : public ZoneTest {
protected:
    void SetUp() override {
        world->BeginBuild(world->ActiveScene());
        BuildRig();
        spark = Resources::CreateTemplate("Spark");
        for (VRBodyPart* zone : {head, torso}) {
            zone->audioSource = zone->gameObject().AddComponent<AudioSource>();
            zone->audioSource->playOnAwake = false;
            zone->impactSound = AudioClip::Create("thud", 500, 1, 1000);
            zone->hitEffectPrefab = spark;
        }
        world->EndBuild();
        Step();
    }

    // A swing: the volume comes from far away onto `where`, for a few frames.
    GameObject* Swing(const std::string& tag, const Vector3& where, const Vector3& size = Vector3(0.2f)) {
        // Created 50 units away and settled there first, so that reaching the zone is a fresh
        // contact and not an overlap present from the start.
        GameObject* attack = Volume(tag, Vector3(50.0f, 0.0f, 0.0f), size);
        Settle();
        attack->transform().SetPosition(where);
        Settle();
        return attack;
    }

    Vector3 HeadAt() const { return head->transform().Position(); }
    Vector3 TorsoAt() const { return torso->transform().Position(); }
    // Counts the copies by their name, so the "Spark" template itself is not included.
    static int Effects() {
        int n = 0;
        for (Transform* t : FindObjectsOfType<Transform>())
            if (t->gameObject().name == "Spark (Clone)") ++n;
        return n;
    }

    GameObject* spark = nullptr;
};

TEST_F(BodyPartTest, AttackOnAZoneCostsItsMultiplier) {
    const struct {
        float multiplier;
        float cost;
    } cases[] = {{1.0f, 1.0f}, {2.0f, 2.0f}, {0.0f, 0.0f}};
    // The rows share the zones but not the health, which is created and destroyed in each pass so
    // that every row starts from 100. A multiplier of 2 leaves 98, and 0 leaves 100 while the
    // line, sound and spark still appear.
    for (const auto& c : cases) {
        VRPlayerHealth* health = Health();
        Step();
        head->damageMultiplier = c.multiplier;
        log.Clear();
        GameObject* attack = Swing("EnemyAttack", HeadAt());
        EXPECT_EQ(log.Count(kHeadLine), 1) << c.multiplier;
        EXPECT_EQ(health->currentHealth, 100.0f - c.cost) << c.multiplier;
        EXPECT_TRUE(health->isInvulnerable) << c.multiplier;  // even a hit that costs nothing
        EXPECT_EQ(head->audioSource->OneShots().size(), 1u);
        EXPECT_EQ(Effects(), 1);
        Destroy(attack);
        Destroy(&health->gameObject());
        // Waits just past the life of the spark. The next row again expects one spark and one
        // sound, so nothing of this hit may linger.
        StepSeconds(2.1f);
        EXPECT_EQ(Effects(), 0);  // each copy lives 2 s
    }
}

TEST_F(BodyPartTest, OneVolumeOnTwoZonesLogsTwiceAndCostsOnce) {
    VRPlayerHealth* health = Health();
    Step();
    // Centred halfway between the zones and 2 units tall, the box reaches both at once. The first
    // hit makes the player invulnerable, so the second zone logs, sounds and sparks but takes
    // nothing: 100 - 1 = 99.
    const Vector3 between = (HeadAt() + TorsoAt()) * 0.5f;
    Swing("EnemyAttack", between, Vector3(0.4f, 2.0f, 0.4f));
    EXPECT_EQ(log.Count(kHeadLine), 1);
    EXPECT_EQ(log.Count(kTorsoLine), 1);
    EXPECT_EQ(health->currentHealth, 99.0f);
    EXPECT_EQ(head->audioSource->OneShots().size(), 1u);
    EXPECT_EQ(torso->audioSource->OneShots().size(), 1u);
    EXPECT_EQ(Effects(), 2);
}

TEST_F(BodyPartTest, InvulnerablePlayerStillHearsTheHitLine) {
    VRPlayerHealth* health = Health();
    Step();
    // Five seconds outlasts the few frames of the swing, so the health has to stay at 100.
    health->StartSpecialInvulnerability(5.0f);
    Swing("EnemyAttack", TorsoAt());
    EXPECT_EQ(log.Count(kTorsoLine), 1);
    EXPECT_EQ(health->currentHealth, 100.0f);
}

TEST_F(BodyPartTest, ParryZoneLogsAfterTheHit) {
    VRPlayerHealth* health = Health();
    Step();
    torso->isParryZone = true;
    // A parry zone does not spare the player: the hit costs 1 x 3, leaving 97, and the parry
    // message comes on top.
    torso->damageMultiplier = 3.0f;
    Swing("EnemyAttack", TorsoAt());
    const std::vector<std::string> lines = log.Matching("Hit on:");
    ASSERT_EQ(lines.size(), 1u);
    std::vector<std::string> order;
    // Keeps only the two lines of interest in the order they were logged, so unrelated messages
    // between them do not matter.
    for (const LogLine& l : log.Lines())
        if (l.text == kTorsoLine || l.text == "Attack Parried!") order.push_back(l.text);
    EXPECT_EQ(order, (std::vector<std::string>{kTorsoLine, "Attack Parried!"}));
    EXPECT_EQ(health->currentHealth, 97.0f);
}

TEST_F(BodyPartTest, WithoutHealthOnlyTheLineAndDamageAreMissing) {
    // No health is created in this test. Making the head a parry zone shows that the parry message
    // does not depend on it either.
    head->isParryZone = true;
    Swing("EnemyAttack", HeadAt());
    EXPECT_EQ(log.Matching("[PLAYER HIT]").size(), 0u);
    EXPECT_EQ(head->audioSource->OneShots().size(), 1u);
    EXPECT_EQ(Effects(), 1);
    EXPECT_EQ(log.Count("Attack Parried!"), 1);
}

TEST_F(BodyPartTest, OtherObjectsCauseNothing) {
    VRPlayerHealth* health = Health();
    Step();
    // Only the "EnemyAttack" tag counts as a hit. Even "Enemy" does nothing, so an enemy's body
    // touching a zone costs no health.
    for (const char* tag : {"Hand", "Untagged", "Enemy", "Player"}) {
        GameObject* thing = Swing(tag, HeadAt());
        Destroy(thing);
        Step();
    }
    EXPECT_EQ(health->currentHealth, 100.0f);
    EXPECT_EQ(log.Matching("[PLAYER HIT]").size(), 0u);
    EXPECT_EQ(head->audioSource->OneShots().size(), 0u);
    EXPECT_EQ(Effects(), 0);
}

}  // namespace
}  // namespace tarn::test
