/*
 * Pushes hands into enemies and checks which touches count as hits and what each hit yields in
 * damage, points, combo count, log lines, effects and vibration. Most tests park a tracked hand at
 * Rest, set its fingers with Shape and carry it from Start into the enemy with Swing; two build a
 * bare hand object instead, to control its speed or leave it without a body. Results are compared
 * as differences from values read just before the hit. Loops that reuse a hand or an enemy must
 * end the old contact and clear the combo, log or haptics, or one case would leak into the next.
 */
#include <string>

#include "engine/core/Format.h"
#include "engine/ui/Text.h"
#include "scenes/combat/CombatHud.h"
#include "tests/game/combat/StrikeTest.h"

namespace tarn::test {
namespace {

using PunchTest = StrikeTest;

// Hands and enemies share this height, so a swing along z meets the front face squarely.
constexpr float kHandY = 1.0f;
const Vector3 kEnemyAt(0.0f, kHandY, 1.5f);  // front face at z = 1

// 0.6 m short of the enemy's face: a swing of 0.7 m ends at z = 1.1, 10 cm inside it.
Vector3 Start(bool right) {
    return Vector3(right ? 0.2f : -0.2f, kHandY, 0.4f);
}
// Two metres clear of the face, so a hand parked here has left the enemy and its next swing is a
// fresh entry.
Vector3 Rest(bool right) {
    return Vector3(right ? 0.2f : -0.2f, kHandY, -1.0f);
}

// The base damage of 15 is scaled by the hand's shape: 0.5 for a finger, 0.7 for a slap and 1 for
// a fist. The vibration is the speed over 15 m/s, capped at 1, and halved for anything but a fist.
// A finger at 8 m/s thus gives 8 / 15 x 0.5, about 0.27, while a slap at 20 m/s is capped and
// gives 0.5.
TEST_F(PunchTest, ShapeAndSpeedPickTheHitItsDamageScoreAndVibration) {
    Hand({.right = true});
    Hand({.right = false});
    Pose(true, Rest(true));
    Pose(false, Rest(false));
    VREnemyAI* enemy = Enemy(kEnemyAt);
    // The first two rows sit on the edge of the shape test: a value of exactly 0.7 does not count
    // as pressed, so grip 0.9 with trigger 0.7 is a finger and grip 0.7 with trigger 0.9 is a
    // slap. At 0.71 on both it becomes a fist.
    const struct {
        bool right;
        float grip, trigger, speed;
        const char* type;
        float damage;
        int points;  // the hand's own, on top of the enemy's 10
        float amplitude;
    } cases[] = {
        {true, 0.9f, 0.7f, 3.0f, "FINGER", 7.5f, 5, 0.2f * 0.5f},
        {true, 0.7f, 0.9f, 20.0f, "SLAP", 10.5f, 5, 0.5f},
        {true, 0.71f, 0.71f, 20.0f, "FIST", 15.0f, 10, 1.0f},
        {true, 0.71f, 0.71f, 3.0f, "FIST", 15.0f, 10, 0.2f},
        {false, 0.9f, 0.2f, 8.0f, "FINGER", 7.5f, 5, 8.0f / 15.0f * 0.5f},
        {false, 0.0f, 0.0f, 3.0f, "SLAP", 10.5f, 5, 0.1f},
    };
    for (const auto& c : cases) {
        const std::string name =
            Format("{0} {1}/{2} at {3}", c.right ? "right" : "left", c.grip, c.trigger, c.speed);
        Shape(c.right, c.grip, c.trigger);
        // The same enemy takes all six hits, so each case measures from the health the last one
        // left.
        const float health = enemy->health;
        const int score = Score();
        SimulatedXR::ClearHaptics();
        log.Clear();
        Swing(c.right, Start(c.right), c.speed, 0.7f);

        EXPECT_FLOAT_EQ(health - enemy->health, c.damage) << name;  // no combo tracker: multiplier 1
        EXPECT_EQ(Score() - score, 10 + c.points) << name;
        EXPECT_EQ(log.Matching("[HAND]"),
                  std::vector<std::string>{
                      Format("<color=orange>[HAND]</color> Hit Type: {0} | Damage: {1}", c.type, c.damage)})
            << name;
        const auto& pulses = SimulatedXR::Haptics();
        ASSERT_EQ(pulses.size(), 1u) << name;
        EXPECT_EQ(pulses[0].device, c.right ? rig.right : rig.left) << name;
        EXPECT_NEAR(pulses[0].amplitude, c.amplitude, 1e-3f) << name;
        EXPECT_FLOAT_EQ(pulses[0].duration, 0.1f) << name;
        // Takes the hand out of the enemy and gives the world time to see it leave, otherwise the
        // next swing of this hand would not be a new entry.
        Pose(c.right, Rest(c.right));
        Step(2);
    }
}

// A free body of the exact speed meets the gate at its edge. The hand has no grabber: its hit is
// "UNKNOWN" at factor 1, counts as a right punch (the recipe fires) and vibrates nothing.
TEST_F(PunchTest, SpeedGateCountsTwoMetresPerSecondExactly) {
    VRComboManager* combo = Combo([](VRComboManager& m) {
        ComboRecipe right;
        right.name = "Right";
        // A recipe of one right punch completes on the first hit that is counted as such, which
        // makes the otherwise unseen hit type visible.
        right.sequence = std::vector<ComboHitType>{ComboHitType::RightPunch};
        right.scoreReward = 40;
        m.recipes = {right};
    });
    for (const float speed : {1.99f, 2.0f}) {
        VREnemyAI* enemy = Enemy(kEnemyAt);
        world->BeginBuild(world->ActiveScene());
        GameObject* hand = Make("FreeHand");
        hand->transform().SetPosition(Vector3(0.0f, kHandY, 0.8f));
        auto* body = hand->AddComponent<Rigidbody>();
        body->useGravity = false;
        hand->AddComponent<SphereCollider>()->isTrigger = true;
        hand->GetComponent<SphereCollider>()->radius = 0.05f;
        hand->AddComponent<VRHandInteraction>();
        world->EndBuild();
        body->SetVelocity(Vector3(0.0f, 0.0f, speed));
        SimulatedXR::ClearHaptics();
        const int score = Score();
        // The ball's edge starts 0.15 m from the face and travels about 0.6 m in this time at
        // either speed, so both hands do reach the enemy and the gate alone tells them apart.
        StepSeconds(0.3f);
        const bool counted = speed >= 2.0f;
        EXPECT_EQ(log.Count("<color=gold>[COMBO EXECUTED]</color> Right | Bonus Score: 40"), counted ? 1 : 0)
            << speed;
        // 40 for the recipe, 10 from the enemy and 5 for a hit that is not a fist.
        EXPECT_EQ(Score() - score, counted ? 40 + 10 + 5 : 0) << speed;
        // The completed recipe has reset the chain before the damage is worked out, so the
        // multiplier is back at 1 and the full 15 arrives unscaled.
        EXPECT_FLOAT_EQ(enemy->health, counted ? 1000.0f - 15.0f : 1000.0f) << speed;
        EXPECT_EQ(log.Count("<color=orange>[HAND]</color> Hit Type: UNKNOWN | Damage: 15"), counted ? 1 : 0)
            << speed;
        // Only the finisher's pulses on both controllers; the punch itself gives none.
        EXPECT_EQ(SimulatedXR::Haptics().size(), counted ? 2u : 0u) << speed;
        for (const HapticRecord& h : SimulatedXR::Haptics()) EXPECT_FLOAT_EQ(h.duration, 0.3f) << speed;
        Destroy(hand);
        Destroy(&enemy->gameObject());
        combo->ResetCombo();
        log.Clear();
        Step();
    }
}

// A hand with no body of its own stands still; slow enemies with bodies walk into it. Its grabber sits
// elsewhere, since a grabber's joint brings a body.
TEST_F(PunchTest, HandWithoutBodyCountsAsFiveMetresPerSecond) {
    world->BeginBuild(world->ActiveScene());
    GameObject* hand = Make("BareHand");
    hand->layer = kIgnoreRaycast;
    hand->transform().SetPosition(Vector3(0.2f, kHandY, 0.5f));
    auto* sphere = hand->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.05f;
    auto* grabber = Make("Grabber")->AddComponent<Tarn::Grabber>();
    grabber->HandSide = Tarn::ControllerHand::Right;
    hand->AddComponent<VRHandInteraction>()->handGrabber = grabber;
    world->EndBuild();
    // Nothing pressed makes this a slap, hence 15 x 0.7 = 10.5 below.
    Shape(true, 0.0f, 0.0f);
    for (const bool kinematic : {false, true}) {
        VREnemyAI* enemy = BodyEnemy(kEnemyAt, kinematic);
        auto* body = enemy->gameObject().GetComponent<Rigidbody>();
        SimulatedXR::ClearHaptics();
        // The face is 0.45 m from the sphere's edge, which takes 0.9 s at this speed; the frames
        // must last longer than that for the touch to happen at all.
        for (int i = 0; i < 100; ++i) {  // 0.5 m/s, far under the gate: the speed is not measured
            if (kinematic)
                body->MovePosition(enemy->transform().Position() - Vector3(0.0f, 0.0f, 0.5f * kFrame));
            else
                body->SetVelocity(Vector3(0.0f, 0.0f, -0.5f));
            Step();
        }
        EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 10.5f) << kinematic;
        ASSERT_EQ(SimulatedXR::Haptics().size(), 1u) << kinematic;
        // The assumed 5 m/s goes through the usual formula: 5 / 15 x 0.5, about 0.17, where the
        // real 0.5 m/s would have given about 0.017.
        EXPECT_NEAR(SimulatedXR::Haptics()[0].amplitude, 5.0f / 15.0f * 0.5f, 1e-5f) << kinematic;
        Destroy(&enemy->gameObject());
        Step();
    }
}

TEST_F(PunchTest, HandHoldingAnItemNeverPunches) {
    VRHandInteraction* punch = Hand({.right = true});
    Pose(true, Rest(true));
    Step(2);
    world->BeginBuild(world->ActiveScene());
    GameObject* cube = Make("Cube");
    // Placed where the hand already is, so that it is within reach when it is grabbed.
    cube->transform().SetPosition(Rest(true));
    cube->AddComponent<Rigidbody>()->useGravity = false;
    cube->AddComponent<BoxCollider>()->size = Vector3(0.05f);
    auto* item = cube->AddComponent<Tarn::Grabbable>();
    world->EndBuild();
    Shape(true, 0.9f, 0.9f);
    Step(2);
    punch->handGrabber->GrabGrabbable(item);
    Step();
    // Without this check a failed grab would go unnoticed here and the test would no longer be
    // about a hand that holds something.
    ASSERT_TRUE(punch->handGrabber->HoldingItem());
    VRComboManager* combo = Combo();
    VREnemyAI* enemy = Enemy(kEnemyAt);
    SimulatedXR::ClearHaptics();
    // A fist at four times the speed gate, so that only the held item can be the reason nothing
    // lands.
    Swing(true, Start(true), 8.0f, 0.7f);
    EXPECT_EQ(enemy->health, 1000.0f);
    EXPECT_EQ(combo->currentComboCount, 0);
    EXPECT_TRUE(SimulatedXR::Haptics().empty());
    EXPECT_TRUE(log.Matching("[HAND]").empty());
}

// The tag decides whether a punch counts at all, and the enemy component decides whether there is
// anyone to hurt. A tagged object without the component still gets the combo hit, buzz, sound and
// effect, but no damage line and no points; an enemy under another tag gets nothing.
TEST_F(PunchTest, TargetKindDecidesWhatAFistReaches) {
    Hand({.right = true});
    VRComboManager* combo = Combo();
    GameObject* spark = Resources::CreateTemplate("Spark");
    VRHandInteraction* punch = GameObject::Find("RightHand")->GetComponent<VRHandInteraction>();
    punch->punchImpactEffect = spark;
    punch->punchImpactSound = Clip("thud");
    const struct {
        const char* name;
        const char* tag;
        bool withAI;
        bool counted;
        int points;
    } cases[] = {
        {"enemy", "Enemy", true, true, 20},
        {"enemy tag without enemy", "Enemy", false, true, 0},
        {"other tag", "Untagged", true, false, 0},
    };
    Shape(true, 0.9f, 0.9f);
    for (const auto& c : cases) {
        Pose(true, Rest(true));
        Step(2);
        VREnemyAI* ai = Enemy(kEnemyAt, 1000.0f, c.withAI, c.tag);
        const int score = Score();
        SimulatedXR::ClearHaptics();
        log.Clear();
        Swing(true, Start(true), 3.0f, 0.7f);

        EXPECT_EQ(combo->currentComboCount, c.counted ? 1 : 0) << c.name;
        if (ai) {
            // The first hit raises the multiplier to 1.1 before it is used: 15 x 1.1 = 16.5.
            EXPECT_FLOAT_EQ(ai->health, c.counted ? 1000.0f - 15.0f * 1.1f : 1000.0f) << c.name;
        }
        EXPECT_EQ(Score() - score, c.points) << c.name;
        EXPECT_EQ(log.Matching("[HAND]").size(), c.withAI && c.counted ? 1u : 0u) << c.name;
        EXPECT_EQ(SimulatedXR::Haptics().size(), c.counted ? 1u : 0u) << c.name;
        EXPECT_EQ(GameObject::Find("One shot audio") != nullptr, c.counted) << c.name;
        GameObject* effect = GameObject::Find("Spark (Clone)");
        ASSERT_EQ(effect != nullptr, c.counted) << c.name;
        if (effect) {
            // At the hand as it entered, unturned.
            const Vector3 at = effect->transform().Position();
            EXPECT_FLOAT_EQ(at.x, 0.2f) << c.name;
            EXPECT_FLOAT_EQ(at.y, kHandY) << c.name;
            EXPECT_NEAR(at.z, 1.0f, 0.06f) << c.name;
            EXPECT_EQ(effect->transform().Rotation(), Quat::Identity()) << c.name;
            // The swing went on for a moment after the hit, so the effect is slightly older than
            // 1.9 s after this wait and past 2 s after the next.
            StepSeconds(1.9f);
            EXPECT_NE(GameObject::Find("Spark (Clone)"), nullptr) << c.name;
            StepSeconds(0.15f);
            EXPECT_EQ(GameObject::Find("Spark (Clone)"), nullptr) << c.name;
        }
        // Looked up by name because the case without the component has no enemy pointer to
        // destroy.
        Destroy(GameObject::Find("Enemy"));
        combo->ResetCombo();
        StepSeconds(2.5f);  // the one-shot sound ends
    }
}

TEST_F(PunchTest, EveryNewEntryCountsAndALastingContactOnce) {
    Hand({.right = true});
    Pose(true, Rest(true));
    VRComboManager* combo = Combo();
    VREnemyAI* first = Enemy(kEnemyAt);
    // Its box spans z = 2 to 3, right behind the first one's 1 to 2, so the hand passes from one
    // into the other with no gap.
    VREnemyAI* second = Enemy(kEnemyAt + Vector3(0.0f, 0.0f, 1.0f));
    Shape(true, 0.9f, 0.9f);
    Swing(true, Start(true), 3.0f, 2.4f);  // through the first, well into the second
    // The hand spends about a third of a second inside the first enemy and ends at z = 2.8 inside
    // the second, yet each adds a single hit. The multiplier grows by 0.1 per hit, which gives
    // 16.5 and then 18.
    EXPECT_EQ(combo->currentComboCount, 2);
    EXPECT_FLOAT_EQ(first->health, 1000.0f - 15.0f * 1.1f);
    EXPECT_FLOAT_EQ(second->health, 1000.0f - 15.0f * 1.2f);
}

// The hit counts in the chain before the damage; a hit that completes a recipe resets it first.
TEST_F(PunchTest, ComboRegistrationComesBeforeTheDamage) {
    Hand({.right = true});
    const struct {
        const char* name;
        bool recipe;
        float damage;
        int count;
        const char* text;
        int points;
    } cases[] = {
        {"first of a chain", false, 15.0f * 1.1f, 1, "x1", 20},
        {"completes a recipe", true, 15.0f, 0, "", 40 + 20},
    };
    Shape(true, 0.9f, 0.9f);
    for (const auto& c : cases) {
        Pose(true, Rest(true));
        Step(2);
        Text* text = nullptr;
        // The text is made inside the settings callback so that the manager already has it when
        // its build ends; the captured pointer lets the test read it later.
        VRComboManager* combo = Combo([&](VRComboManager& m) {
            text = Tarn::BuildComboText(nullptr, Vector3(0.0f, 3.0f, 3.0f));
            m.comboText = text;
            if (!c.recipe) return;
            ComboRecipe one;
            one.name = "Jab";
            one.sequence = std::vector<ComboHitType>{ComboHitType::RightPunch};
            one.scoreReward = 40;
            m.recipes = {one};
        });
        VREnemyAI* enemy = Enemy(kEnemyAt);
        Step();
        const int score = Score();
        // In the plain case the count is 1 when the damage is worked out, giving 16.5. In the
        // recipe case the chain is completed and reset first, so the count is 0, the text is empty
        // and the damage stays at 15.
        Swing(true, Start(true), 3.0f, 0.7f);
        EXPECT_FLOAT_EQ(1000.0f - enemy->health, c.damage) << c.name;
        EXPECT_EQ(combo->currentComboCount, c.count) << c.name;
        EXPECT_EQ(text->text, c.text) << c.name;
        EXPECT_EQ(Score() - score, c.points) << c.name;
        // Each case brings its own manager and text, so the old ones have to go before the next
        // build.
        Destroy(&combo->gameObject());
        Destroy(&enemy->gameObject());
        Destroy(&text->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace tarn::test
