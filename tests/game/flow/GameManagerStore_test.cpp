/*
 * Checks what the manager reads from and writes to the preferences store: results, scores,
 * remaining time and player height. A test fills the store before building the arena, steps a
 * frame so the manager starts, then plays and ends the round. Reopening the store discards
 * whatever was not saved, which is how the tests tell a written value from a durable one. Defaults
 * such as -1 and "?" stand for a missing key, as real results do not take those values here.
 */
#include <optional>

#include "game/body/CharacterIKFollow.h"
#include "tests/game/flow/ArenaTest.h"

namespace tarn::test {
namespace {

using GameManagerStoreTest = ArenaTest;

// Life and time are stored as floats, while score and survival are integers. Reading a key under
// the wrong type gives back the default, so a changed type would silently lose the value for its
// readers.
TEST_F(GameManagerStoreTest, ResultsAreStoredWithTheirTypes) {
    Arena a = BuildArena([](VRGameManager& m) {
        m.lastLevel = "Arena 2";
        m.auxData = "aux";
    });
    Step();
    a.health->currentHealth = 42.5f;
    a.manager->AddScore(30);
    a.manager->AddScore(5);
    a.manager->OnPlayerDeath();

    EXPECT_EQ(Prefs::GetString(PrefsKeys::LastLevel, "?"), "Arena 2");
    EXPECT_EQ(Prefs::GetString(PrefsKeys::AuxData, "?"), "aux");
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::LifeLeft, -1.0f), 42.5f);
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::TimeLeft, -1.0f), a.wrist->gameTimer);
    // One frame has passed since the countdown started from 300, so almost all of it must be left.
    EXPECT_GT(Prefs::GetFloat(PrefsKeys::TimeLeft, -1.0f), 299.0f);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), 0);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::LastSessionScore, -1), 35);
    // The store had no high score, so a first score of 30 + 5 = 35 becomes the record.
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::HighScore, -1), 35);
    // Each under its own type only.
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::LifeLeft, -1), -1);
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::Survived, -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::LastSessionScore, -1.0f), -1.0f);
    EXPECT_EQ(log.Count("<color=magenta>[DATA SAVED]</color> Level: Arena 2 | Victory: False | Score: 35"),
              1);
}

// The 0.1 seconds stepped overrun the 0.05 allowed. The timer must stop at exactly 0, with no
// negative rest shown or stored.
TEST_F(GameManagerStoreTest, TimeOutLeavesExactlyNoTime) {
    Arena a = BuildArena([](VRGameManager& m) { m.sessionDuration = 0.05f; });
    StepSeconds(0.1f);
    ASSERT_TRUE(a.manager->IsGameOver());
    EXPECT_EQ(a.wrist->gameTimer, 0.0f);
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::TimeLeft, -1.0f), 0.0f);
}

// With no health or wrist display assigned, the manager stores 0 for both and does not skip the
// keys, so a reader finds them present.
TEST_F(GameManagerStoreTest, WithoutHealthOrWristNothingIsLeft) {
    Arena a = BuildArena([](VRGameManager& m) {
        m.playerHealth = nullptr;
        m.uiManager = nullptr;
    });
    StepSeconds(1.0f);
    EXPECT_EQ(a.wrist->gameTimer, 300.0f);  // nobody counts it down
    a.manager->OnPlayerDeath();
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::LifeLeft, -1.0f), 0.0f);
    EXPECT_EQ(Prefs::GetFloat(PrefsKeys::TimeLeft, -1.0f), 0.0f);
}

// A high score before the round, the score made in it and the record expected after it.
struct HighScoreCase {
    const char* name;
    std::optional<int> stored;
    int score;
    std::optional<int> expected;  // none: the key stays missing
};

class GameManagerHighScore : public ArenaTest, public ::testing::WithParamInterface<HighScoreCase> {};

// The session score is stored whatever its size; the high score changes only when it is beaten.
TEST_P(GameManagerHighScore, OnlyAStrictlyGreaterScoreReplacesIt) {
    const HighScoreCase& c = GetParam();
    // Written before the arena exists, as a record left by an earlier session would be.
    if (c.stored) Prefs::SetInt(PrefsKeys::HighScore, *c.stored);
    Arena a = BuildArena();
    Step();
    // A score of zero means AddScore is never called, so the last case covers a round without a
    // single hit.
    if (c.score) a.manager->AddScore(c.score);
    a.manager->OnPlayerDeath();
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::LastSessionScore, -1), c.score);
    EXPECT_EQ(Prefs::HasKey(PrefsKeys::HighScore), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(Prefs::GetInt(PrefsKeys::HighScore, -1), *c.expected);
    }
}

// A score of 120 leaves 150 alone, replaces 100 and does not count as beating 120. With no record
// and a score of 0 nothing is greater, so the key is not even created.
INSTANTIATE_TEST_SUITE_P(Scores, GameManagerHighScore,
                         ::testing::Values(HighScoreCase{"KeptAgainstLower", 150, 120, 150},
                                           HighScoreCase{"ReplacedByHigher", 100, 120, 120},
                                           HighScoreCase{"KeptWhenEqual", 120, 120, 120},
                                           HighScoreCase{"MissingAfterAFirstZero", std::nullopt, 0,
                                                         std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The running score lives in the store and has no copy in the manager. Saved as 77, it is reset to
// 0 at the start and raised to 25, but reopening brings back 77. Adding 3 then gives 80, and this
// time the end of the round saves it.
TEST_F(GameManagerStoreTest, RunningScoreIsDurableOnlyAfterTheEnd) {
    Prefs::SetInt(PrefsKeys::CurrentSessionScore, 77);
    Prefs::Save();
    Arena a = BuildArena();
    Step();
    EXPECT_EQ(a.manager->currentScore(), 0);
    EXPECT_EQ(a.scoreText->text, "000000");
    a.manager->AddScore(25);
    EXPECT_EQ(a.manager->currentScore(), 25);
    EXPECT_EQ(a.scoreText->text, "000025");
    Prefs::Reopen();
    EXPECT_EQ(a.manager->currentScore(), 77);  // neither the reset nor the hit reached the disk

    a.manager->AddScore(3);
    a.manager->OnPlayerDeath();
    Prefs::Reopen();
    EXPECT_EQ(a.manager->currentScore(), 80);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::LastSessionScore, -1), 80);
}

// Once the round is over, both the score and the mission flag refuse changes, so what is shown
// cannot drift from what was stored.
TEST_F(GameManagerStoreTest, ScoreIsFrozenAtTheEnd) {
    Arena a = BuildArena();
    Step();
    a.manager->AddScore(10);
    a.manager->OnPlayerDeath();
    a.manager->AddScore(50);
    a.manager->SetMissionComplete(true);
    EXPECT_EQ(a.manager->currentScore(), 10);
    EXPECT_EQ(a.scoreText->text, "000010");
    EXPECT_FALSE(a.manager->GetMissionComplete());
}

// Two seconds at half speed take 2.0 * 0.5 = 1.0 from the timer. The tolerance allows for the
// rounding of many small frame steps.
TEST_F(GameManagerStoreTest, CountdownRunsOnScaledTime) {
    Arena a = BuildArena([](VRGameManager& m) { m.sessionDuration = 100.0f; });
    Step();
    Time::SetTimeScale(0.5f);
    const float before = a.wrist->gameTimer;
    StepSeconds(2.0f);
    EXPECT_NEAR(before - a.wrist->gameTimer, 1.0f, 1e-3f);
    EXPECT_FALSE(a.manager->IsGameOver());
}

// The duration reaches the timer only when the manager starts, in the first frame. Until then the
// timer keeps its own 300; after that it is 0 and the same frame ends the round.
TEST_F(GameManagerStoreTest, NoDurationEndsOnTheFirstFrame) {
    Arena a = BuildArena([](VRGameManager& m) { m.sessionDuration = 0.0f; });
    EXPECT_EQ(a.wrist->gameTimer, 300.0f);  // set when the manager starts
    Step();
    EXPECT_TRUE(a.manager->IsGameOver());
    EXPECT_EQ(log.Count("[GAME MANAGER] Time Out (Story Mode) -> GAME OVER"), 1);
}

// An empty store means 165 cm, and it must reach avatars whatever their start order. The early
// avatar has already scaled itself to 2.0 / 1.5, so its scale has to be worked out again; both end
// at 1.65 / 1.5 = 1.1.
TEST_F(GameManagerStoreTest, FreshStoreGivesTheDefaultHeightToBothAvatars) {
    Tarn::CharacterIKFollow* early = nullptr;
    Tarn::CharacterIKFollow* late = nullptr;
    // One avatar has started before the manager does; the other starts with it.
    world->BeginBuild(world->ActiveScene());
    early = Make("Avatar")->AddComponent<Tarn::CharacterIKFollow>();
    early->BaseModelHeight = 1.5f;
    early->PlayerHeight = 2.0f;
    world->EndBuild();
    Step();
    ASSERT_TRUE(early->HasStarted());
    ASSERT_NEAR(early->transform().LocalScale().y, 2.0f / 1.5f, 1e-5f);

    Arena a = BuildArena([&](VRGameManager& m) {
        late = Make("Mirror")->AddComponent<Tarn::CharacterIKFollow>();
        late->BaseModelHeight = 1.5f;
        m.mainCharacterIK = early;
        m.mirrorCharacterIK = late;
    });
    Step();
    EXPECT_EQ(log.Count("<color=cyan>[HEIGHT SETUP]</color> Loading Player Height: 165cm (1.65m)"), 1);
    for (auto* avatar : {early, late}) {
        EXPECT_FLOAT_EQ(avatar->PlayerHeight, 1.65f);
        EXPECT_NEAR(avatar->transform().LocalScale().y, 1.1f, 1e-5f);
    }
    EXPECT_EQ(a.manager->currentScore(), 0);
}

// The height is stored in whole centimetres and handed to the avatar in metres: 182 becomes 1.82.
TEST_F(GameManagerStoreTest, StoredHeightReachesTheAvatar) {
    Prefs::SetInt(PrefsKeys::PlayerHeight, 182);
    Tarn::CharacterIKFollow* avatar = nullptr;
    BuildArena([&](VRGameManager& m) {
        avatar = Make("Avatar")->AddComponent<Tarn::CharacterIKFollow>();
        m.mainCharacterIK = avatar;
    });
    Step();
    EXPECT_EQ(log.Count("<color=cyan>[HEIGHT SETUP]</color> Loading Player Height: 182cm (1.82m)"), 1);
    EXPECT_FLOAT_EQ(avatar->PlayerHeight, 1.82f);
}

}  // namespace
}  // namespace tarn::test
