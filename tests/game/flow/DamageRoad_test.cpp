/*
 * Follows a hit along its whole road, from an attack volume touching the torso through the
 * player's health to the game manager and the saved result.
 */
#include "tests/game/flow/ZoneTest.h"

namespace tarn::test {
namespace {

using DamageRoadTest = ZoneTest;

TEST_F(DamageRoadTest, AttackOnTheTorsoEndsTheGameInDefeat) {
    BuildRig();
    Arena a = BuildArena([](VRGameManager& m) {
        m.playerHealth->maxHealth = 3.0f;
        m.playerHealth->uiManager = m.uiManager;
    });
    Step();
    const Vector3 torsoAt = torso->transform().Position();
    const Vector3 away = torsoAt + Vector3(0.0f, 0.0f, 3.0f);
    GameObject* claw = Volume("EnemyAttack", away, Vector3(0.3f));
    int swings = 0;
    // Moving the claw away makes the next touch a new entry. Three health points last three
    // swings, so each costs one; the limit of ten ends the loop if hits stop landing.
    while (!a.manager->IsGameOver() && swings < 10) {
        claw->transform().SetPosition(torsoAt);
        StepSeconds(0.3f);
        claw->transform().SetPosition(away);
        StepSeconds(0.3f);
        ++swings;
    }
    EXPECT_EQ(swings, 3);
    EXPECT_EQ(log.Count("[GAME MANAGER] Player HP 0 -> GAME OVER"), 1);
    EXPECT_EQ(log.Matching("Hit on: TorsoHitZone").size(), 3u);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), 0);
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::LifeLeft, -1.0f), 0.0f);
    EXPECT_EQ(a.wrist->currentHealth, 0.0f);
}

}  // namespace
}  // namespace tarn::test
