/*
 * Plays arena rounds to their end and checks what the manager does then: the first end wins,
 * results are stored before others hear of it, and the end scene loads after a delay. Most tests
 * build an arena, step a frame so the manager runs, cause an end, then read the preferences store,
 * the log, the audio sources and the active scene. Death acts inside the call itself, while a
 * finished mission or an expired timer needs a frame. The two scenes registered here are the
 * targets of the load.
 */
#include <optional>

#include "engine/core/Scene.h"
#include "game/enemies/VRBossSpawner.h"
#include "tests/game/flow/ArenaTest.h"
#include "tests/game/flow/StoreProbes.h"

namespace tarn::test {
namespace {

TARN_REGISTER_SCENE("FlowTestVictory", 9001, [](Scene&) {});
TARN_REGISTER_SCENE("FlowTestGameOver", 9002, [](Scene&) {});

// The ways a round can end; what a time-out means depends on the game mode.
enum class Ending { Death, TimeOut, Mission };

// One round that is ended twice. The reason, victory and line fields all describe the first end,
// because the second must leave no trace.
struct OneEndCase {
    const char* name;
    bool storyMode;
    Ending first, second;
    GameEndReason reason;
    bool victory;
    const char* line;  // the manager's own line for the first end, if any
};

class GameManagerOneEnd : public ArenaTest, public ::testing::WithParamInterface<OneEndCase> {
protected:
    // Causes an end and runs the frames it needs. The mission flag only takes effect in a frame,
    // so without its step the round would still be running when the caller checks.
    void Cause(Arena& a, Ending e) {
        switch (e) {
            case Ending::Death:
                a.manager->OnPlayerDeath(), Step();
                break;
            case Ending::TimeOut:
                RunOutOfTime(a);
                break;
            case Ending::Mission:
                a.manager->SetMissionComplete(true), Step();
                break;
        }
    }
};

// Ends a round twice and expects the store, the enemy, the log and the scene to show the first end
// alone.
TEST_P(GameManagerOneEnd, FirstEndStands) {
    const OneEndCase& c = GetParam();
    Arena a = BuildArena([&](VRGameManager& m) { m.isStoryMode = c.storyMode; });
    auto* enemy = Make("Enemy")->AddComponent<ProbeEnemy>();
    int loads = 0;
    // Added once the arena is built, so only loads that follow are counted.
    const uint64_t token = SceneManager::SceneLoaded().Add([&](Scene&, LoadSceneMode) { ++loads; });
    Step();

    Cause(a, c.first);
    ASSERT_TRUE(a.manager->IsGameOver());
    Cause(a, c.second);

    // One save line and one recorded reason prove that the second end neither wrote again nor told
    // the enemy again.
    EXPECT_EQ(log.Matching("[DATA SAVED]").size(), 1u);
    EXPECT_EQ(enemy->reasons, std::vector<GameEndReason>{c.reason});
    // The default of -1 tells a missing key from a stored 0, which means defeat.
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), c.victory ? 1 : 0);
    if (c.line) {
        EXPECT_EQ(log.Count(c.line), 1) << c.line;
    }
    // With no expected line, as for a finished mission, the manager must have logged nothing under
    // its tag, even after the second end.
    EXPECT_EQ(log.Matching("[GAME MANAGER]").size(), c.line ? 1u : 0u);

    // Goes past the ten-second delay. A load asked for by each end would make the count 2 if both
    // fell in this time.
    StepSeconds(10.1f);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), c.victory ? "FlowTestVictory" : "FlowTestGameOver");
    // The handler holds a reference to the local counter, so it must be removed before that
    // counter goes out of scope.
    SceneManager::SceneLoaded().Remove(token);
}

// The same time-out appears in both modes: in story mode it is a TimeOutLoss with Survived at 0,
// in challenge mode a LevelCompleted with Survived at 1 and the victory scene. The last function
// turns each name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Endings, GameManagerOneEnd,
    ::testing::Values(OneEndCase{"DeathThenTimeOut", true, Ending::Death, Ending::TimeOut,
                                 GameEndReason::PlayerDied, false, "[GAME MANAGER] Player HP 0 -> GAME OVER"},
                      OneEndCase{"MissionThenDeath", true, Ending::Mission, Ending::Death,
                                 GameEndReason::LevelCompleted, true, nullptr},
                      OneEndCase{"TwoStoryTimeOuts", true, Ending::TimeOut, Ending::TimeOut,
                                 GameEndReason::TimeOutLoss, false,
                                 "[GAME MANAGER] Time Out (Story Mode) -> GAME OVER"},
                      OneEndCase{"TwoChallengeTimeOuts", false, Ending::TimeOut, Ending::TimeOut,
                                 GameEndReason::LevelCompleted, true,
                                 "[GAME MANAGER] Time Out (Challenge/Survival) -> VICTORY"}),
    [](const auto& info) { return std::string(info.param.name); });

using GameManagerEndTest = ArenaTest;

// No frame runs between the death and the checks, so storing and notifying both happen within
// OnPlayerDeath. Comparing with a one-element vector also proves that each probe was called
// exactly once.
TEST_F(GameManagerEndTest, ResultsAreStoredBeforeSpawnersAndEnemiesHear) {
    Arena a = BuildArena();
    auto* waves = Make("Waves")->AddComponent<ProbeWaveSpawner>();
    auto* objects = Make("Objects")->AddComponent<ProbeObjectSpawner>();
    auto* boss = Make("Boss")->AddComponent<VRBossSpawner>();
    auto* first = Make("Enemy 1")->AddComponent<ProbeEnemy>();
    auto* second = Make("Enemy 2")->AddComponent<ProbeEnemy>();
    Step();

    a.manager->OnPlayerDeath();
    EXPECT_EQ(waves->storedAtCall, std::vector<bool>{true});
    EXPECT_EQ(objects->storedAtCall, std::vector<bool>{true});
    EXPECT_EQ(first->storedAtCall, std::vector<bool>{true});
    EXPECT_EQ(second->storedAtCall, std::vector<bool>{true});
    EXPECT_EQ(second->reasons, std::vector<GameEndReason>{GameEndReason::PlayerDied});
    // The boss spawner is the real component and records nothing, so its being disabled is the
    // sign that it was told.
    EXPECT_FALSE(boss->enabled());
    // Saved, not only written: a reopened store still has them.
    Prefs::Reopen();
    EXPECT_TRUE(ResultsStored());
}

// The flag is already set while the arena is built, yet the round is not over until a frame has
// run.
TEST_F(GameManagerEndTest, MissionFlagEndsOnTheFirstUnpausedFrame) {
    Arena a = BuildArena([](VRGameManager& m) { m.isMissionComplete = true; });
    auto* enemy = Make("Enemy")->AddComponent<ProbeEnemy>();
    EXPECT_FALSE(a.manager->IsGameOver());
    Step();
    EXPECT_TRUE(a.manager->IsGameOver());
    EXPECT_EQ(enemy->reasons, std::vector<GameEndReason>{GameEndReason::LevelCompleted});
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), 1);
}

// A mission completed during a pause is remembered but not acted on. Five paused frames leave the
// round running, and so does the resume call; the next frame ends it.
TEST_F(GameManagerEndTest, MissionSetWhilePausedEndsAfterResuming) {
    Arena a = BuildArena();
    Step();
    a.manager->TogglePause();
    a.manager->SetMissionComplete(true);
    EXPECT_TRUE(a.manager->GetMissionComplete());
    Step(5);
    EXPECT_FALSE(a.manager->IsGameOver());
    a.manager->TogglePause();
    EXPECT_FALSE(a.manager->IsGameOver());
    Step();
    EXPECT_TRUE(a.manager->IsGameOver());
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), 1);
}

// Unlike the mission flag, a death ends the round even while paused. It must also restore the time
// scale, since a delay on game time would never pass at scale 0.
TEST_F(GameManagerEndTest, DeathWhilePausedEndsAndUnpauses) {
    Arena a = BuildArena();
    Step();
    a.manager->TogglePause();
    ASSERT_TRUE(a.pauseCanvas->ActiveSelf());
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    a.manager->OnPlayerDeath();
    EXPECT_TRUE(a.manager->IsGameOver());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(a.pauseCanvas->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), 0);
    // Over: the pause input no longer pauses, and the end scene comes on game time.
    a.manager->TogglePause();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    StepSeconds(10.1f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "FlowTestGameOver");
}

// Brackets the delay from both sides: at 9.9 seconds the old scene is still active, and at 9.9 +
// 0.2 = 10.1 the new one is.
TEST_F(GameManagerEndTest, EndSceneComesTenSecondsLater) {
    Arena a = BuildArena();
    Step();
    a.manager->OnPlayerDeath();
    StepSeconds(9.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    StepSeconds(0.2f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "FlowTestGameOver");
}

// An empty scene name cancels only the load; the round still counts as over.
TEST_F(GameManagerEndTest, NoEndSceneNameStaysWithAWarning) {
    Arena a = BuildArena([](VRGameManager& m) { m.gameOverSceneName.clear(); });
    Step();
    a.manager->OnPlayerDeath();
    StepSeconds(10.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[GAME MANAGER] No scene name specified. Staying here."));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Untitled");
    EXPECT_TRUE(a.manager->IsGameOver());
}

// The start clip plays first and the music follows about two seconds later. Ending the round in
// between must cancel that start.
TEST_F(GameManagerEndTest, MusicWaitsForTheIntroAndNeverStartsAfterAnEarlyEnd) {
    Arena a = BuildArena();
    Step();
    ASSERT_EQ(a.sfx->OneShots().size(), 1u);
    EXPECT_EQ(a.sfx->OneShots()[0].clip->name, "start");
    EXPECT_FALSE(a.music->IsPlaying());
    a.manager->OnPlayerDeath();
    StepSeconds(3.0f);
    EXPECT_FALSE(a.music->IsPlaying());
    // A null clip shows that the music was never set up, not that it started and was then stopped.
    EXPECT_EQ(a.music->clip, nullptr);
}

TEST_F(GameManagerEndTest, MusicStopsAtTheEndUnlessToldToPlayOn) {
    for (const bool stopOnEnd : {true, false}) {
        Arena a = BuildArena([&](VRGameManager& m) { m.stopBackgroundMusicOnEnd = stopOnEnd; });
        // Long enough for the intro to finish, so there is music to stop.
        StepSeconds(2.1f);
        ASSERT_TRUE(a.music->IsPlaying());
        EXPECT_TRUE(a.music->loop);
        a.manager->OnPlayerDeath();
        Step();
        EXPECT_EQ(a.music->IsPlaying(), !stopOnEnd);
        // The emptiness check comes first because back() on an empty list is undefined.
        const bool defeatPlayed =
            !a.sfx->OneShots().empty() && a.sfx->OneShots().back().clip->name == "gameover";
        EXPECT_TRUE(defeatPlayed);
        // Removes this round's manager and runs a frame, so that it does not act beside the one
        // built in the next round.
        Destroy(&a.manager->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace tarn::test
