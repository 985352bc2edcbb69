/*
 * Tests the combo tracker, in which registered hits build a chain, its length sets a damage
 * multiplier, and a recipe matching the chain's end fires a finisher and resets it. Tests feed
 * hits in, step the world to let time pass, and read the count, text, log, score and enemy health.
 * An enemy's TakeDamage picks up the multiplier by itself, so the order of registering and
 * damaging matters. Finishers aim from the main camera, so the finisher tests control where it
 * looks as well as where enemies stand.
 */
#include <optional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/xr/SimulatedXR.h"
#include "game/flow/VRGameManager.h"
#include "scenes/combat/CombatHud.h"
#include "tests/game/combat/CombatTest.h"

namespace tarn::test {
namespace {

using ComboTest = CombatTest;
using H = ComboHitType;

TEST_F(ComboTest, ChainRaisesTheMultiplierAndColoursTheText) {
    Text* text = nullptr;
    // The callback runs before the build ends, so the text is already attached and filled when the
    // tracker starts. The empty text after the first step shows that the tracker clears it.
    VRComboManager* combo = Combo([&](VRComboManager& c) {
        text = Tarn::BuildComboText(nullptr, Vector3(0.0f, 1.0f, 1.0f));
        text->text = "left over";
        c.comboText = text;
    });
    Step();
    EXPECT_EQ(text->text, "");
    // Green and blue fall by a tenth per hit and stop at zero: 5 hits give 0.5, while 10 and 20
    // both give full red. The multiplier has no such stop and reaches 3.0 at 20 hits.
    const struct {
        int hits;
        float multiplier;
        const char* text;
        Color color;
    } marks[] = {
        {1, 1.1f, "x1", Color(1.0f, 0.9f, 0.9f, 1.0f)},
        {5, 1.5f, "x5", Color(1.0f, 0.5f, 0.5f, 1.0f)},
        {10, 2.0f, "x10", Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {20, 3.0f, "x20", Color(1.0f, 0.0f, 0.0f, 1.0f)},
    };
    int hits = 0;
    for (const auto& mark : marks) {
        // The count carries over between marks, so one unbroken chain passes through all four.
        // Hits are a frame apart, far inside the time window.
        while (hits < mark.hits) {
            combo->RegisterHit(hits % 2 ? H::RightPunch : H::LeftPunch);
            ++hits;
            ExpectChainInvariant(*combo);
            Step();
        }
        EXPECT_EQ(combo->currentComboCount, mark.hits);
        EXPECT_FLOAT_EQ(combo->damageMultiplier, mark.multiplier);
        EXPECT_EQ(text->text, mark.text);
        EXPECT_NEAR(text->color.g, mark.color.g, 1e-6f) << mark.hits;
        EXPECT_NEAR(text->color.b, mark.color.b, 1e-6f) << mark.hits;
        EXPECT_EQ(text->color.r, 1.0f);
        EXPECT_EQ(text->color.a, 1.0f);
    }
    // No step follows the reset, so the call itself has to clear the text and turn it white again.
    combo->ResetCombo();
    ExpectChainInvariant(*combo);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(text->color.g, 1.0f);
}

TEST_F(ComboTest, ChainEndsOnlyWhenItsLastHitIsOlderThanTheWindow) {
    // One eighth is exact in binary floating point, so twelve steps add up to 1.5 with no
    // rounding. A step such as 0.1 could fall on either side of the limit.
    constexpr float kStep = 1.0f / 8.0f;  // lands on 1.5 s exactly
    VRComboManager* combo = Combo();
    world->StepFrames(2, kStep);
    combo->RegisterHit(H::Kick);
    combo->RegisterHit(H::LeftPunch);
    world->StepFrames(12, kStep);  // the last hit is exactly 1.5 s old
    EXPECT_EQ(combo->currentComboCount, 2);
    ExpectChainInvariant(*combo);
    // The comparison is strict: an age of 1.5 s keeps the chain, and the thirteenth step, at 1.625
    // s, ends it.
    world->StepFrames(1, kStep);
    EXPECT_EQ(combo->currentComboCount, 0);
    EXPECT_EQ(combo->damageMultiplier, 1.0f);

    // Slow motion stretches the window in real time.
    Time::SetTimeScale(0.5f);
    combo->RegisterHit(H::RightPunch);
    // At half speed each step adds 0.0625 s of game time, so 24 steps make 1.5 s and the chain
    // holds. The next one passes the limit.
    world->StepFrames(24, kStep);
    EXPECT_EQ(combo->currentComboCount, 1);
    world->StepFrames(1, kStep);
    EXPECT_EQ(combo->currentComboCount, 0);
}

struct RecipeCase {
    const char* name;
    std::vector<ComboRecipe> recipes;
    std::vector<H> hits;
    std::vector<std::string> fired;  // recipe names, in firing order
    int countAfter;
};

// An absent sequence and an empty one differ: the absent one never fires, while the empty one
// matches after every hit.
ComboRecipe Recipe(const char* name, std::optional<std::vector<H>> sequence) {
    ComboRecipe r;
    r.name = name;
    r.sequence = std::move(sequence);
    return r;
}

TEST_F(ComboTest, RecipesFireByTheEndOfTheChainInListOrder) {
    const ComboRecipe a = Recipe("A", std::vector<H>{H::LeftPunch, H::RightPunch});
    const ComboRecipe b = Recipe("B", std::vector<H>{H::LeftPunch, H::LeftPunch, H::RightPunch});
    // After left, left, right the chain ends with both A and B, so list order decides and not
    // length. A recipe that fires empties the chain, which is why countAfter is 0 when the last
    // hit fired one and the full number of hits when none did.
    const RecipeCase cases[] = {
        {"earlier hits ignored", {a}, {H::RightPunch, H::Kick, H::LeftPunch, H::RightPunch}, {"A"}, 0},
        {"first in list wins", {a, b}, {H::LeftPunch, H::LeftPunch, H::RightPunch}, {"A"}, 0},
        {"longer first", {b, a}, {H::LeftPunch, H::LeftPunch, H::RightPunch}, {"B"}, 0},
        {"no match", {b}, {H::LeftPunch, H::RightPunch, H::RightPunch}, {}, 3},
        {"again after a reset",
         {a},
         {H::LeftPunch, H::RightPunch, H::LeftPunch, H::RightPunch},
         {"A", "A"},
         0},
        {"empty fires every hit",
         {Recipe("E", std::vector<H>{}), a},
         {H::LeftPunch, H::RightPunch},
         {"E", "E"},
         0},
        {"absent never fires", {Recipe("N", std::nullopt)}, {H::LeftPunch, H::RightPunch}, {}, 2},
        {"one per hit",
         {Recipe("K1", std::vector<H>{H::Kick}), Recipe("K2", std::vector<H>{H::Kick})},
         {H::Kick},
         {"K1"},
         0},
    };
    for (const RecipeCase& c : cases) {
        VRComboManager* combo = Combo([&](VRComboManager& m) { m.recipes = c.recipes; });
        camera->transform().SetRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
        Step();
        // Dropping earlier lines leaves only the recipes fired by this case's hits.
        log.Clear();
        for (H hit : c.hits) {
            combo->RegisterHit(hit);
            ExpectChainInvariant(*combo);
        }
        std::vector<std::string> fired;
        for (const std::string& line : log.Matching("[COMBO EXECUTED]")) {
            // The closing tag and its space are 9 characters, so start is the first letter of the
            // recipe's name, which runs up to the space before the bar.
            const size_t start = line.find("</color> ") + 9;
            fired.push_back(line.substr(start, line.find(" |") - start));
        }
        EXPECT_EQ(fired, c.fired) << c.name;
        EXPECT_EQ(combo->currentComboCount, c.countAfter) << c.name;
        Destroy(&combo->gameObject());
        Step();
    }
}

class ComboFinisherTest : public CombatTest {
protected:
    ComboFinisherTest() {
        world->BeginBuild(world->ActiveScene());
        Make("GameManager")->AddComponent<VRGameManager>();
        world->EndBuild();
        spark = Resources::CreateTemplate("Spark");
        triple.name = "Triple";
        triple.sequence = std::vector<H>{H::LeftPunch, H::RightPunch, H::LeftPunch};
        triple.damageBonus = 0.5f;
        triple.scoreReward = 40;
        triple.visualEffect = spark;
        triple.audioEffect = Clip("boom");
    }

    // The recipe is copied into the tracker, so later changes to triple would not reach it.
    VRComboManager* Tracker(const Vector3& at) {
        VRComboManager* combo = Combo([&](VRComboManager& c) { c.recipes = {triple}; });
        combo->transform().SetPosition(at);
        return combo;
    }

    void Fire(VRComboManager& combo) {
        // Old pulses are cleared so that those read afterwards belong to this finisher. The hits
        // follow with no step between them, so the chain cannot time out.
        SimulatedXR::ClearHaptics();
        for (H hit : *triple.sequence) combo.RegisterHit(hit);
    }

    GameObject* spark = nullptr;
    ComboRecipe triple;
};

TEST_F(ComboFinisherTest, FinisherHitsTheEnemyAheadAndEndsTheChain) {
    VREnemyAI* enemy = Enemy(Vector3(0.0f, kEye, 3.0f));
    // The tracker stands away from the camera, which tells apart what starts at the camera's aim
    // and what starts at the tracker, such as the sound.
    VRComboManager* combo = Tracker(Vector3(1.0f, 0.5f, 0.0f));
    Step();
    Fire(*combo);

    EXPECT_EQ(log.Count("<color=gold>[COMBO EXECUTED]</color> Triple | Bonus Score: 40"), 1);
    EXPECT_EQ(VRGameManager::Instance()->currentScore(), 40 + 10);  // reward, then the enemy's own hit
    // The factor 1.3 is the multiplier of three hits, so the finisher's damage is worked out
    // before the chain resets: 0.5 x 60 x 1.3 = 39.
    EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 0.5f * 60.0f * 1.3f);
    EXPECT_EQ(combo->currentComboCount, 0);
    EXPECT_EQ(combo->damageMultiplier, 1.0f);

    GameObject* effect = GameObject::Find("Spark (Clone)");
    ASSERT_NE(effect, nullptr);
    // The enemy's 1 m box is centred at z = 3, so the aim meets its front face at 2.5. The effect
    // sits there and faces back out of the surface.
    EXPECT_NEAR(Vec3::Distance(effect->transform().Position(), Vector3(0.0f, kEye, 2.5f)), 0.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(effect->transform().Forward(), Vector3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-3f);

    const auto& pulses = SimulatedXR::Haptics();
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0].device, rig.left);
    EXPECT_EQ(pulses[1].device, rig.right);
    for (const HapticRecord& h : pulses) {
        EXPECT_FLOAT_EQ(h.amplitude, 1.0f);
        EXPECT_FLOAT_EQ(h.duration, 0.3f);
    }

    GameObject* sound = GameObject::Find("One shot audio");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().Position(), Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(sound->GetComponent<AudioSource>()->clip, triple.audioEffect);

    // The effect is still there after 2.9 s and gone after 3.1 s, which puts its lifetime at about
    // 3 s.
    StepSeconds(2.9f);
    EXPECT_NE(GameObject::Find("Spark (Clone)"), nullptr);
    StepSeconds(0.2f);
    EXPECT_EQ(GameObject::Find("Spark (Clone)"), nullptr);
}

TEST_F(ComboFinisherTest, FinisherWithoutATargetStillScoresShakesAndSounds) {
    // A box centred at 6.7 m has its near face at 6.2 m, out of reach. In the other two cases the
    // first box ahead ends the search, so the enemy behind it, though in range, is not hurt.
    const struct {
        const char* name;
        std::function<VREnemyAI*(ComboFinisherTest&)> place;
    } cases[] = {
        {"enemy beyond 6 m", [](ComboFinisherTest& t) { return t.Enemy(Vector3(0.0f, kEye, 6.7f)); }},
        {"wall in front",
         [](ComboFinisherTest& t) {
             t.Enemy(Vector3(0.0f, kEye, 2.0f), 1000.0f, false, "Untagged");
             return t.Enemy(Vector3(0.0f, kEye, 4.0f));
         }},
        {"enemy tag without an enemy",
         [](ComboFinisherTest& t) {
             t.Enemy(Vector3(0.0f, kEye, 2.0f), 1000.0f, false);
             return t.Enemy(Vector3(0.0f, kEye, 4.0f));
         }},
    };
    for (const auto& c : cases) {
        VREnemyAI* enemy = c.place(*this);
        VRComboManager* combo = Tracker(Vector3(0.0f));
        Step();
        // The game manager lives through all the cases and its score keeps growing, so each case
        // compares with its own starting score.
        const int scoreBefore = VRGameManager::Instance()->currentScore();
        Fire(*combo);
        EXPECT_FLOAT_EQ(enemy->health, 1000.0f) << c.name;
        EXPECT_EQ(VRGameManager::Instance()->currentScore(), scoreBefore + 40) << c.name;
        EXPECT_EQ(SimulatedXR::Haptics().size(), 2u) << c.name;
        EXPECT_NE(GameObject::Find("One shot audio"), nullptr) << c.name;
        EXPECT_EQ(GameObject::Find("Spark (Clone)"), nullptr) << c.name;
        EXPECT_EQ(combo->currentComboCount, 0) << c.name;
        Destroy(&combo->gameObject());
        // This removes the walls and the enemies alike. The second that follows gives the one-shot
        // sound time to end, so the next case does not find this one's.
        for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) Destroy(&box->gameObject());
        StepSeconds(1.0f);
    }
}

// With no object tagged as main camera, the finisher aims from the tracker along its own forward
// direction. The damage is the same 39 as with a camera.
TEST_F(ComboFinisherTest, WithoutAMainCameraTheTrackerAims) {
    camera->gameObject().tag = "Untagged";
    VREnemyAI* enemy = Enemy(Vector3(5.0f, 0.0f, 0.0f));
    VRComboManager* combo = Tracker(Vector3(0.0f));
    combo->transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));  // facing +x
    Step();
    Fire(*combo);
    EXPECT_FLOAT_EQ(enemy->health, 1000.0f - 39.0f);
}

TEST_F(ComboTest, PunchRoadRegistersBeforeTheDamage) {
    camera->transform().SetRotation(Quat::Euler(0.0f, 180.0f, 0.0f));  // finishers find nobody
    VREnemyAI* enemy = Enemy(Vector3(0.0f, kEye, 3.0f), 100.0f);
    VRComboManager* combo = Combo([](VRComboManager& c) {
        c.recipes = {Recipe("Pair", std::vector<H>{H::LeftPunch, H::RightPunch})};
    });
    Step();
    combo->RegisterHit(H::LeftPunch);
    // The hit was registered first and already counts, so 15 becomes 15 x 1.1 = 16.5.
    enemy->TakeDamage(15.0f);
    EXPECT_FLOAT_EQ(enemy->health, 100.0f - 16.5f);
    // The hit that completes the recipe resets the chain before its own damage lands.
    combo->RegisterHit(H::RightPunch);
    enemy->TakeDamage(15.0f);
    EXPECT_FLOAT_EQ(enemy->health, 100.0f - 16.5f - 15.0f);
}

// With no tracker the multiplier counts as 1, and the enemy's own resistance still applies: 10 x
// 0.5 = 5.
TEST_F(ComboTest, EnemyWithoutATrackerTakesPlainDamage) {
    VREnemyAI* enemy = Enemy(Vector3(0.0f, 0.0f, 10.0f), 100.0f);
    enemy->damageResistanceMultiplier = 0.5f;
    Step();
    enemy->TakeDamage(10.0f);
    EXPECT_FLOAT_EQ(enemy->health, 95.0f);
}

// A new tracker takes over while the first still exists. Destroying it leaves no instance at all;
// the first one does not step back in.
TEST_F(ComboTest, LastCreatedTrackerIsTheInstanceUntilDestroyed) {
    VRComboManager* first = Combo();
    EXPECT_EQ(VRComboManager::Instance(), first);
    VRComboManager* second = Combo();
    EXPECT_EQ(VRComboManager::Instance(), second);
    Destroy(&second->gameObject());
    Step();
    EXPECT_EQ(VRComboManager::Instance(), nullptr);
}

}  // namespace
}  // namespace tarn::test
