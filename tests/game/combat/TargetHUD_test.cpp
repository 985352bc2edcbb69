/*
 * Drives a target panel through hits, frames and head turns, and checks its visibility, name, bar
 * fill and placement. RegisterHit opens the panel and writes the name at once, while the bar and
 * the display's position move towards their goals only as frames are stepped, so some results are
 * read right after the call and others after Step or StepSeconds. Enemy hits arrive through the
 * static Instance, which refers to the display built last.
 */
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/VRTargetHUD.h"
#include "scenes/combat/CombatHud.h"
#include "tests/game/combat/CombatTest.h"

namespace tarn::test {
namespace {

using TargetHUDTest = CombatTest;

TEST_F(TargetHUDTest, FirstHitShowsTheNameAndEasesTheBar) {
    Tarn::TargetPanel t = Tarn::BuildTargetHUD();
    EXPECT_EQ(VRTargetHUD::Instance(), t.hud);
    EXPECT_FALSE(t.panel->ActiveSelf());
    t.bar->SetFillAmount(0.9f);  // whatever it showed last
    Step();
    t.hud->RegisterHit("Viper", 30.0f, 100.0f);
    EXPECT_TRUE(t.panel->ActiveSelf());
    EXPECT_EQ(t.name->text, "Viper");
    // Each frame covers kFrame * 10 of the gap that is left, so the bar nears 0.3 in shrinking
    // steps; the first takes off 0.6 * kFrame * 10.
    float expected = 0.9f;
    for (int frame = 0; frame < 5; ++frame) {
        Step();
        expected += (0.3f - expected) * (kFrame * 10.0f);
        EXPECT_NEAR(t.bar->fillAmount(), expected, 1e-5f) << frame;
    }
    StepSeconds(2.0f);
    EXPECT_NEAR(t.bar->fillAmount(), 0.3f, 1e-4f);
}

TEST_F(TargetHUDTest, PanelStaysFiveSecondsAfterTheLastHit) {
    Tarn::TargetPanel t = Tarn::BuildTargetHUD();
    Step();
    t.hud->RegisterHit("Enemy", 80.0f, 100.0f);
    StepSeconds(3.0f);
    // The second hit restarts the five seconds: the panel is still open 7.9 s after the first hit
    // and closes between 4.9 and 5.1 s after the second.
    t.hud->RegisterHit("Enemy", 60.0f, 100.0f);
    StepSeconds(4.9f);
    EXPECT_TRUE(t.panel->ActiveSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(t.panel->ActiveSelf());
}

TEST_F(TargetHUDTest, KillClosesThePanelOnTheNextFrame) {
    Tarn::TargetPanel t = Tarn::BuildTargetHUD();
    Step();
    t.hud->RegisterHit("Enemy", 50.0f, 100.0f);
    Step();
    // Health below zero counts as a kill. The call itself still shows the new name; closing waits
    // for the next frame.
    t.hud->RegisterHit("Hunter", -10.0f, 100.0f);
    EXPECT_TRUE(t.panel->ActiveSelf());
    EXPECT_EQ(t.name->text, "Hunter");
    Step();
    EXPECT_FALSE(t.panel->ActiveSelf());
}

TEST_F(TargetHUDTest, BarTargetIsAFractionWithinRange) {
    const struct {
        float current, max, target;
    } cases[] = {
        {30.0f, 100.0f, 0.3f},
        {150.0f, 100.0f, 1.0f},
        {10.0f, 0.0f, 0.0f},  // no maximum to measure by: an empty bar, not a full one
        {10.0f, -5.0f, 0.0f},
    };
    Tarn::TargetPanel t = Tarn::BuildTargetHUD();
    Step();
    for (const auto& c : cases) {
        // Starting from 0.5 makes the bar move in every case. 150 of 100 gives 1.5, held to 1, and
        // 10 of -5 gives -2, held to 0.
        t.bar->SetFillAmount(0.5f);
        t.hud->RegisterHit("Enemy", c.current, c.max);
        StepSeconds(1.5f);
        EXPECT_FALSE(std::isnan(t.bar->fillAmount())) << c.current << "/" << c.max;
        EXPECT_NEAR(t.bar->fillAmount(), c.target, 1e-3f) << c.current << "/" << c.max;
    }
}

TEST_F(TargetHUDTest, PanelFollowsTheHeadWhileHiddenAndFacesAwayFromIt) {
    Tarn::TargetPanel t = Tarn::BuildTargetHUD();
    Transform& head = camera->transform();
    StepSeconds(3.0f);  // settled ahead of the eyes
    const Vector3 ahead = head.Position() + Vector3(0.0f, -0.2f, 2.5f);
    EXPECT_NEAR(Vec3::Distance(t.hud->transform().Position(), ahead), 0.0f, 1e-3f);

    // A quarter turn takes forward from +z to +x, which puts the goal about 3.5 m from the panel.
    // Each frame then closes 5 * kFrame of the distance left.
    head.SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    const Vector3 target = head.Position() + Vector3(2.5f, -0.2f, 0.0f);
    for (int frame = 0; frame < 10; ++frame) {
        const float before = Vec3::Distance(t.hud->transform().Position(), target);
        Step();
        const Vector3 at = t.hud->transform().Position();
        EXPECT_NEAR(Vec3::Distance(at, target), before * (1.0f - 5.0f * kFrame), 1e-4f) << frame;
        const Vector3 away = Vec3::Normalized(at - head.Position());
        EXPECT_NEAR(Vec3::Distance(t.hud->transform().Forward(), away), 0.0f, 1e-4f) << frame;
    }
    EXPECT_FALSE(t.panel->ActiveSelf());
}

TEST_F(TargetHUDTest, DisplayWithNothingSetStaysPut) {
    camera->gameObject().tag = "Untagged";
    world->BeginBuild(world->ActiveScene());
    VRTargetHUD* bare = Make("Bare")->AddComponent<VRTargetHUD>();
    world->EndBuild();
    bare->transform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    Step();
    bare->RegisterHit("Enemy", 10.0f, 100.0f);
    // Six seconds outlast the five-second display time, so the hit, the easing and the closing all
    // run with no panel, bar or name assigned.
    StepSeconds(6.0f);
    EXPECT_EQ(bare->transform().Position(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(TargetHUDTest, EnemyHitShowsOnTheLastCreatedDisplay) {
    Tarn::TargetPanel first = Tarn::BuildTargetHUD();
    Tarn::TargetPanel second = Tarn::BuildTargetHUD();
    EXPECT_EQ(VRTargetHUD::Instance(), second.hud);
    VREnemyAI* enemy = Enemy(Vector3(0.0f, 0.0f, 10.0f), 80.0f);
    Step();
    enemy->TakeDamage(20.0f);
    EXPECT_FALSE(first.panel->ActiveSelf());
    EXPECT_TRUE(second.panel->ActiveSelf());
    EXPECT_EQ(second.name->text, "Enemy");
    StepSeconds(1.0f);
    EXPECT_NEAR(second.bar->fillAmount(), 0.75f, 1e-3f);  // 60 of the 80 it started with
    // Instance becomes null here; it does not fall back to the first display, which still exists.
    Destroy(&second.hud->gameObject());
    Step();
    EXPECT_EQ(VRTargetHUD::Instance(), nullptr);
}

}  // namespace
}  // namespace tarn::test
