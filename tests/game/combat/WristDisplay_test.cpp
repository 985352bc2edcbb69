/*
 * Checks what a wrist display shows for score, time, health and mana, and how its canvases turn.
 * The tests build the display through the fixture, change public fields and step a frame so that
 * it redraws from them; UpdateScoreDisplay is the exception and writes its text directly. Where
 * mana matters, Magic is called before Wrist, so the attack manager already exists when the
 * display looks for it.
 */
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/VRSpecialAttackManager.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/flow/VRGameManager.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class WristDisplayTest : public WorldTest {
protected:
    // A wrist display with every element, set up by `settings` before its creation step.
    VRWristDisplayManager* Wrist(const std::function<void(VRWristDisplayManager&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        auto* wrist = Make("Wrist")->AddComponent<VRWristDisplayManager>();
        wrist->healthBarFill = Make("Health")->AddComponent<Image>();
        wrist->manaBarFill = Make("Mana")->AddComponent<Image>();
        wrist->scoreText = Make("Score")->AddComponent<Text>();
        wrist->timerText = Make("Timer")->AddComponent<Text>();
        // Calling an empty std::function throws, so the default argument must be tested first.
        if (settings) settings(*wrist);
        world->EndBuild();
        return wrist;
    }
    VRSpecialAttackManager* Magic() {
        world->BeginBuild(world->ActiveScene());
        auto* magic = Make("Magic")->AddComponent<VRSpecialAttackManager>();
        magic->manaRegenRate = 0.0f;  // the bar shows exactly what a case sets
        world->EndBuild();
        return magic;
    }
};

TEST_F(WristDisplayTest, NewGameShowsNoPointsAndFiveMinutes) {
    // Neither this text nor the 12 s set below matches a fresh game, so the expected strings can
    // only come from the game's start overwriting them.
    VRWristDisplayManager* wrist = Wrist([](VRWristDisplayManager& w) { w.scoreText->text = "left over"; });
    world->BeginBuild(world->ActiveScene());
    Make("Game")->AddComponent<VRGameManager>()->uiManager = wrist;
    world->EndBuild();
    wrist->gameTimer = 12.0f;
    Step();  // the display, made first, reads the game's start before its first countdown
    EXPECT_EQ(wrist->scoreText->text, "000000");
    EXPECT_EQ(wrist->timerText->text, "05:00");
}

TEST_F(WristDisplayTest, TimerCutsSecondsAndScorePadsToSixDigits) {
    VRWristDisplayManager* wrist = Wrist();
    const struct {
        float seconds;
        const char* text;
    } timers[] = {
        {300.0f, "05:00"}, {125.9f, "02:05"}, {59.99f, "00:59"}, {0.4f, "00:00"}, {6000.0f, "100:00"}};
    // Seconds are cut, not rounded: 125.9 is 2 minutes and 5.9 seconds, shown as 02:05. 300 would
    // read 04:59 if any time came off before the text is written. Minutes may outgrow two digits:
    // 6000 / 60 = 100.
    for (const auto& t : timers) {
        wrist->gameTimer = t.seconds;
        Step();
        EXPECT_EQ(wrist->timerText->text, t.text) << t.seconds;
    }
    const struct {
        int score;
        const char* text;
    } scores[] = {{0, "000000"}, {1234, "001234"}, {1234567, "1234567"}};
    // Six digits is a minimum width, so 1234567 keeps all seven.
    for (const auto& s : scores) {
        wrist->UpdateScoreDisplay(s.score);
        EXPECT_EQ(wrist->scoreText->text, s.text) << s.score;
    }
}

TEST_F(WristDisplayTest, BarsShowTheirShareClampedAndEmptyWithoutAMaximum) {
    VRSpecialAttackManager* magic = Magic();
    VRWristDisplayManager* wrist = Wrist();  // finds the attack manager in the scene
    const struct {
        float value, maximum, fill;
    } cases[] = {{50.0f, 100.0f, 0.5f},
                 {150.0f, 100.0f, 1.0f},
                 {-5.0f, 100.0f, 0.0f},
                 {50.0f, 0.0f, 0.0f},
                 {50.0f, -10.0f, 0.0f}};
    // Health is read from the display and mana from the attack manager, but both bars follow one
    // rule and reach their share in a single frame, without easing. Clamping alone would not do
    // for a zero maximum: 50 / 0 is infinity, which would clamp to a full bar.
    for (const auto& c : cases) {
        wrist->currentHealth = c.value;
        wrist->maxHealth = c.maximum;
        magic->currentMana = c.value;
        magic->maxMana = c.maximum;
        Step();
        EXPECT_FLOAT_EQ(wrist->healthBarFill->fillAmount(), c.fill) << c.value << "/" << c.maximum;
        EXPECT_FLOAT_EQ(wrist->manaBarFill->fillAmount(), c.fill) << c.value << "/" << c.maximum;
    }
}

TEST_F(WristDisplayTest, CanvasesTurnTowardsTheHeadOnlyWithAHeadset) {
    for (const bool withHead : {false, true}) {
        // The head exists in both passes but is assigned in only one, so the display must go by
        // its own headsetCamera field.
        Transform* head = &Make("Head")->transform();
        head->SetPosition(Vector3(0.0f, 1.7f, 0.0f));
        Transform* left = &Make("Left")->transform();
        left->SetPosition(Vector3(-0.3f, 1.0f, 0.4f));
        Transform* right = &Make("Right")->transform();
        right->SetPosition(Vector3(0.3f, 1.0f, 0.4f));
        const Quaternion given = Quat::Euler(Vector3(10.0f, 20.0f, 30.0f));
        left->SetRotation(given);
        right->SetRotation(given);
        VRWristDisplayManager* wrist = Wrist([&](VRWristDisplayManager& w) {
            if (withHead) w.headsetCamera = head;
            w.leftWristCanvas = left;
            w.rightWristCanvas = right;
        });
        Step();
        for (Transform* canvas : {left, right}) {
            if (withHead) {
                // The dot product of two unit vectors is 1 only when they point the same way, so
                // this checks that +z faces the head; roll about that axis is not measured.
                const Vector3 toHead = Vec3::Normalized(head->Position() - canvas->Position());
                EXPECT_NEAR(Vec3::Dot(canvas->Forward(), toHead), 1.0f, 1e-5f);
            } else {
                EXPECT_NEAR(Vec3::Dot(canvas->Forward(), given * Vector3(0.0f, 0.0f, 1.0f)), 1.0f, 1e-5f);
            }
        }
        Destroy(&wrist->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace tarn::test
