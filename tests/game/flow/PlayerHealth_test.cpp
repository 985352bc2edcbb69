/*
 * Checks how damage, healing, invulnerability and death change a VRPlayerHealth, and what the
 * wrist display, the game manager, the aura and its sounds show of it. The fixture wires these
 * parts together, and the tests then call the health directly and advance time in frames. Two
 * kinds of window block damage: one opened by a hit, one by an aura. Cases in a loop share one
 * fixture, so each sets the health anew.
 */
#include "engine/audio/AudioSource.h"
#include "game/combat/VRWristDisplayManager.h"
#include "tests/game/flow/ArenaTest.h"

namespace tarn::test {
namespace {

class PlayerHealthTest : public ArenaTest {
protected:
    // Health with its wrist display, aura and loop sound, wired to a running arena's manager.
    void SetUp() override {
        arena = BuildArena();
        world->BeginBuild(world->ActiveScene());
        aura = Make("Aura");
        loop = Make("AuraLoop")->AddComponent<AudioSource>();
        loop->clip = Clip("hum", 30.0f);
        loop->playOnAwake = false;
        health = arena.health;
        health->uiManager = arena.wrist;
        health->invincibilityAura = aura;
        health->auraLoopSource = loop;
        health->auraActivationSound = Clip("shield", 1.0f);
        world->EndBuild();
        Step();
    }

    // Counts one-shot sources by object name. The shield clip lasts 1 s, so when a second aura
    // starts 0.5 s after the first, both sounds still exist and the count is 2.
    int AuraSounds() const {
        int n = 0;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->gameObject().name == "One shot audio") ++n;
        return n;
    }

    Arena arena;
    VRPlayerHealth* health = nullptr;
    GameObject* aura = nullptr;
    AudioSource* loop = nullptr;
};

TEST_F(PlayerHealthTest, StartsFullWithTheAuraOff) {
    EXPECT_EQ(health->currentHealth, 100.0f);
    EXPECT_FALSE(aura->ActiveSelf());
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_EQ(VRPlayerHealth::Instance(), health);
}

TEST_F(PlayerHealthTest, HitsInsideAWindowChangeNothing) {
    const struct {
        const char* name;
        std::function<void(VRPlayerHealth&)> open;
        float healthAfter;
    } cases[] = {
        {"hit window", [](VRPlayerHealth& h) { h.TakeDamage(10.0f, 1.0f); }, 90.0f},
        {"aura window", [](VRPlayerHealth& h) { h.StartSpecialInvulnerability(2.0f); }, 100.0f},
    };
    for (const auto& c : cases) {
        health->currentHealth = 100.0f;
        c.open(*health);
        arena.wrist->currentHealth = -1.0f;  // marks whether the display is written again
        health->TakeDamage(25.0f, 2.0f);
        EXPECT_EQ(health->currentHealth, c.healthAfter) << c.name;
        EXPECT_EQ(arena.wrist->currentHealth, -1.0f) << c.name;
        // 2.5 s outlast both windows, the longer being the aura's 2 s, so the next case starts
        // vulnerable.
        StepSeconds(2.5f);
        EXPECT_FALSE(health->isInvulnerable) << c.name;
    }
}

// The first hit leaves 90. A second one 0.49 s later is ignored, and one 0.51 s later lands and
// leaves 80.
TEST_F(PlayerHealthTest, HitWindowLastsHalfASecond) {
    const struct {
        float later;
        float healthAfter;
    } cases[] = {{0.49f, 90.0f}, {0.51f, 80.0f}};
    for (const auto& c : cases) {
        health->currentHealth = 100.0f;
        health->TakeDamage(10.0f, 1.0f);
        EXPECT_EQ(arena.wrist->currentHealth, 90.0f);
        StepSeconds(c.later);
        health->TakeDamage(10.0f, 1.0f);
        EXPECT_EQ(health->currentHealth, c.healthAfter) << c.later;
        StepSeconds(1.0f);
    }
}

TEST_F(PlayerHealthTest, DamagePastZeroLeavesZeroAndReportsDeathOnce) {
    // 30 alone would leave 70 points; scaled by 5 it is 150, more than the 100 there are, and the
    // result stops at 0.
    health->TakeDamage(30.0f, 5.0f);
    EXPECT_EQ(health->currentHealth, 0.0f);
    EXPECT_EQ(arena.wrist->currentHealth, 0.0f);
    EXPECT_FALSE(health->isInvulnerable);  // no window at 0
    EXPECT_TRUE(arena.manager->IsGameOver());
    EXPECT_EQ(log.Count("[GAME MANAGER] Player HP 0 -> GAME OVER"), 1);
    health->TakeDamage(10.0f, 1.0f);
    StepSeconds(1.0f);
    health->TakeDamage(10.0f, 1.0f);
    EXPECT_EQ(health->currentHealth, 0.0f);
    EXPECT_EQ(log.Count("[GAME MANAGER] Player HP 0 -> GAME OVER"), 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::LifeLeft, -1.0f), 0.0f);
}

TEST_F(PlayerHealthTest, HealStopsAtTheMaximumAndWorksAtZero) {
    const struct {
        float from, heal, to;
    } cases[] = {{60.0f, 25.0f, 85.0f}, {90.0f, 25.0f, 100.0f}, {0.0f, 5.0f, 5.0f}};
    health->StartSpecialInvulnerability(10.0f);  // healing ignores the windows
    for (const auto& c : cases) {
        health->currentHealth = c.from;
        health->Heal(c.heal);
        EXPECT_EQ(health->currentHealth, c.to) << c.from << "+" << c.heal;
        EXPECT_EQ(arena.wrist->currentHealth, c.to);
    }
}

TEST_F(PlayerHealthTest, SecondAuraRunsItsWholeDuration) {
    health->StartSpecialInvulnerability(1.0f);
    EXPECT_TRUE(health->isInvulnerable);
    EXPECT_TRUE(aura->ActiveSelf());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(AuraSounds(), 1);
    StepSeconds(0.5f);
    // The second aura starts at 0.5 s and has to last until 2.5 s, so the first one's end at 1 s
    // must not switch it off. The checks fall at 1.5 s, 2.4 s and 2.6 s.
    health->StartSpecialInvulnerability(2.0f);
    EXPECT_EQ(AuraSounds(), 2);
    StepSeconds(1.0f);  // past the first aura's end
    EXPECT_TRUE(health->isInvulnerable);
    EXPECT_TRUE(aura->ActiveSelf());
    EXPECT_TRUE(loop->IsPlaying());
    StepSeconds(0.9f);
    EXPECT_TRUE(health->isInvulnerable);
    StepSeconds(0.2f);
    EXPECT_FALSE(health->isInvulnerable);
    EXPECT_FALSE(aura->ActiveSelf());
    EXPECT_FALSE(loop->IsPlaying());
    health->TakeDamage(10.0f, 1.0f);
    EXPECT_EQ(health->currentHealth, 90.0f);
}

TEST_F(PlayerHealthTest, PausedGameHoldsTheWindows) {
    health->TakeDamage(10.0f, 1.0f);
    Time::SetTimeScale(0.0f);
    // At time scale 0 frames pass but the half-second window does not run down; 0.6 s of running
    // time then close it.
    StepSeconds(2.0f);
    EXPECT_TRUE(health->isInvulnerable);
    Time::SetTimeScale(1.0f);
    StepSeconds(0.6f);
    EXPECT_FALSE(health->isInvulnerable);
}

}  // namespace
}  // namespace tarn::test
