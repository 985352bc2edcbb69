#include <string>

#include "game/combat/VRMeleeWeapon.h"
#include "tests/game/combat/StrikeTest.h"

namespace tarn::test {
namespace {

const Vector3 kEnemyAt(0.0f, 1.0f, 1.5f);  // front face at z = 1
const Vector3 kAway(0.0f, 1.0f, 0.3f);
const Vector3 kClose(0.0f, 1.0f, 0.955f);  // 5 mm into the enemy: the contact starts in the next step

class MeleeWeaponTest : public StrikeTest {
protected:
    explicit MeleeWeaponTest(float frame = kFrame) : StrikeTest(frame), frame(frame) { combo = Combo(); }

    // A 10 cm gravity-free bat with a grabbable and the weapon.
    VRMeleeWeapon* Bat(const std::function<void(VRMeleeWeapon&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* bat = Make("Bat");
        bat->transform().SetPosition(kAway);
        bat->AddComponent<Rigidbody>()->useGravity = false;
        bat->AddComponent<BoxCollider>()->size = Vector3(0.1f);
        bat->AddComponent<Tarn::Grabbable>();
        auto* weapon = bat->AddComponent<VRMeleeWeapon>();
        if (settings) settings(*weapon);
        world->EndBuild();
        world->StepFrames(1, frame);
        return weapon;
    }

    // Clear of the enemy for two frames, then into it at `speed`, struck in the next physics step.
    void Strike(VRMeleeWeapon& weapon, float speed, float frame = kFrame) {
        auto* body = weapon.gameObject().GetComponent<Rigidbody>();
        weapon.transform().SetPosition(kAway);
        weapon.transform().SetRotation(Quat::Identity());
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
        world->StepFrames(2, frame);
        weapon.transform().SetPosition(kClose);
        body->SetVelocity(Vector3(0.0f, 0.0f, speed));
        world->StepFrames(1, frame);
    }

    float frame;
    VRComboManager* combo = nullptr;
};

// Frames of 1/16 s from the start keep game time exact, so the rest ends on its mark.
class MeleeRestTest : public MeleeWeaponTest {
protected:
    static constexpr float kStep = 1.0f / 16.0f;
    MeleeRestTest() : MeleeWeaponTest(kStep) {}
};

TEST_F(MeleeWeaponTest, RelativeSpeedOfTwoMetresPerSecondIsAStrike) {
    GameObject* spark = Resources::CreateTemplate("Spark");
    VRMeleeWeapon* bat = Bat([&](VRMeleeWeapon& w) {
        w.hitEffectPrefab = spark;
        w.hitSound = Clip("clang");
    });
    // Game time starts inside the rest.
    VREnemyAI* early = Enemy(kEnemyAt);
    ASSERT_LT(Time::GameTime(), 0.5f);
    Strike(*bat, 3.0f);
    EXPECT_EQ(early->health, 1000.0f);
    Destroy(&early->gameObject());
    StepSeconds(0.6f);

    for (const float speed : {1.99f, 2.0f}) {
        VREnemyAI* enemy = Enemy(kEnemyAt);
        const int score = Score();
        SimulatedXR::ClearHaptics();
        Strike(*bat, speed);
        const bool counted = speed >= 2.0f;
        EXPECT_FLOAT_EQ(enemy->health, counted ? 1000.0f - 20.0f : 1000.0f) << speed;
        EXPECT_EQ(Score() - score, counted ? 15 + 10 : 0) << speed;
        EXPECT_EQ(log.Count("<color=orange>[WEAPON]</color> Hit Enemy for 20 damage!"), counted ? 1 : 0)
            << speed;
        EXPECT_EQ(combo->currentComboCount, 0) << speed;       // weapons add no combo hit
        EXPECT_TRUE(SimulatedXR::Haptics().empty()) << speed;  // not held: no buzz
        GameObject* effect = GameObject::Find("Spark (Clone)");
        ASSERT_EQ(effect != nullptr, counted) << speed;
        EXPECT_EQ(GameObject::Find("One shot audio") != nullptr, counted) << speed;
        if (effect) {
            // At the contact, facing out of the enemy towards the bat.
            EXPECT_NEAR(effect->transform().Position().z, 1.0f, 0.03f);
            EXPECT_NEAR(effect->transform().Forward().z, -1.0f, 1e-3f);
            StepSeconds(1.9f);
            EXPECT_NE(GameObject::Find("Spark (Clone)"), nullptr);
            StepSeconds(0.15f);
            EXPECT_EQ(GameObject::Find("Spark (Clone)"), nullptr);
        }
        Destroy(&enemy->gameObject());
        StepSeconds(1.0f);
    }
}

TEST_F(MeleeRestTest, RestAfterAHitIgnoresStrikesForHalfASecond) {
    VRMeleeWeapon* bat = Bat();
    world->StepFrames(8, kStep);
    const struct {
        const char* name;
        int framesApart;    // between the two strikes
        bool firstOnDecoy;  // the first strike meets an "Enemy" without an enemy
        float damage;
    } cases[] = {
        {"0.375 s apart", 6, false, 20.0f},
        {"0.5 s apart", 8, false, 40.0f},
        {"decoy first", 6, true, 20.0f},
    };
    for (const auto& c : cases) {
        world->StepFrames(16, kStep);  // any earlier rest is over
        GameObject* decoy = nullptr;
        if (c.firstOnDecoy) {
            Enemy(kEnemyAt, 1000.0f, false);
            decoy = GameObject::Find("Enemy");
        }
        VREnemyAI* enemy = c.firstOnDecoy ? nullptr : Enemy(kEnemyAt);
        Strike(*bat, 3.0f, kStep);
        if (decoy) {
            Destroy(decoy);
            world->StepFrames(1, kStep);
            enemy = Enemy(kEnemyAt);
            world->StepFrames(c.framesApart - 4, kStep);
        } else {
            world->StepFrames(c.framesApart - 3, kStep);  // a strike takes three frames
        }
        Strike(*bat, 3.0f, kStep);
        EXPECT_FLOAT_EQ(1000.0f - enemy->health, c.damage) << c.name;
        Destroy(&enemy->gameObject());
        world->StepFrames(1, kStep);
    }
}

TEST_F(MeleeWeaponTest, HeldWeaponBuzzesThePrimaryHand) {
    StepSeconds(0.6f);
    VRMeleeWeapon* bat = Bat();
    Hand({.right = false});
    Shape(false, 0.9f, 0.0f);
    Step(2);
    GameObject::Find("LeftHand")
        ->GetComponent<Tarn::Grabber>()
        ->GrabGrabbable(bat->gameObject().GetComponent<Tarn::Grabbable>());
    Step(2);
    ASSERT_TRUE(bat->gameObject().GetComponent<Tarn::Grabbable>()->BeingHeld);
    // The enemy runs into the held bat.
    const Vector3 at = bat->transform().Position();
    VREnemyAI* enemy = Enemy(at + Vector3(0.0f, 0.0f, 0.56f));
    auto* body = enemy->gameObject().AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity(Vector3(0.0f, 0.0f, -3.0f));
    SimulatedXR::ClearHaptics();
    Step(3);
    EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 20.0f);
    ASSERT_EQ(SimulatedXR::Haptics().size(), 1u);
    EXPECT_EQ(SimulatedXR::Haptics()[0].device, rig.left);
    EXPECT_FLOAT_EQ(SimulatedXR::Haptics()[0].amplitude, 0.8f);
    EXPECT_FLOAT_EQ(SimulatedXR::Haptics()[0].duration, 0.1f);
}

}  // namespace
}  // namespace tarn::test
