// Whole games in the arena, played by the tarn executable from the recordings beside the scene.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/flow/PrefsKeys.h"
#include "tests/support/TarnRun.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// Ends in a slash because Play appends the bare file name of a recording to it.
const std::string kRecordings = std::string(TARN_SOURCE_DIR) + "/scenes/arena/";

struct Game {
    // Stays -1 when the output holds no matching results line, which the tests tell apart from a
    // real score of zero.
    int score = -1;
    RunResult run;
};

// Plays a recording through the arena; the score is the one of the saved-results line.
Game Play(const std::string& recording) {
    Game game;
    game.run = RunTarn("--scene SceneCombatArena --input " + kRecordings + recording);
    // The brackets and bars are escaped so they match literally, leaving the digits of the score
    // as the one capture group. A line ending in "Victory: True | Score: 120" yields 120; a
    // negative score would not match and leaves -1. Being static, the pattern is compiled once for
    // all the runs.
    static const std::regex saved(
        R"(\[DATA SAVED\]</color> Level: SceneCombatArena \| Victory: \w+ \| Score: (\d+))");
    std::smatch m;
    if (std::regex_search(game.run.output, m, saved)) game.score = std::stoi(m[1]);
    // The run stored its results from a process of its own, so the prefs are reopened here before
    // the tests read them.
    Prefs::Reopen();
    return game;
}

int Count(const std::string& text, const std::string& fragment) {
    int n = 0;
    // Moves on by one character after each hit, so overlapping matches count too: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

struct RecordedEnd {
    const char* recording;
    const char* managerLine;
    bool victory;
    const char* endScene;
};

class ArenaRecordingTest : public ::testing::TestWithParam<RecordedEnd> {
protected:
    // The high-score checks need a store without an earlier best; a higher one left over would
    // break the expected end-scene line.
    ScopedPrefs prefs;
};

TEST_P(ArenaRecordingTest, EndsOnceLoadsItsEndSceneAndStoresTheResults) {
    const RecordedEnd& c = GetParam();
    const Game game = Play(c.recording);
    const std::string& out = game.run.output;
    ASSERT_EQ(game.run.exitCode, 0) << out;
    EXPECT_EQ(Count(out, c.managerLine), 1) << out;
    // The expected line carries this tag itself, so one occurrence of each means the manager
    // announced no other ending.
    EXPECT_EQ(Count(out, "[GAME MANAGER]"), 1) << out;
    ASSERT_EQ(Count(out, "[DATA SAVED]"), 1) << out;
    EXPECT_NE(out.find(std::string("Victory: ") + (c.victory ? "True" : "False")), std::string::npos) << out;
    ASSERT_GE(game.score, 0);
    // The end scene shows the stored scores.
    EXPECT_NE(out.find(std::string("[ARENA] ") + c.endScene + " | Score: " + std::to_string(game.score) +
                       " | High score: " + std::to_string(game.score)),
              std::string::npos)
        << out;

    EXPECT_EQ(Prefs::GetInt(PrefsKeys::Survived, -1), c.victory ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::LastSessionScore, -1), game.score);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::CurrentSessionScore, -1), game.score);
    EXPECT_EQ(Prefs::GetString(PrefsKeys::LastLevel), "SceneCombatArena");
    // A first game with zero points does not beat the absent best, so the key must not even be
    // created.
    if (game.score > 0)
        EXPECT_EQ(Prefs::GetInt(PrefsKeys::HighScore, -1), game.score);
    else
        EXPECT_FALSE(Prefs::HasKey(PrefsKeys::HighScore));
    if (c.victory) {
        EXPECT_EQ(Prefs::GetFloat(PrefsKeys::TimeLeft, -1.0f), 0.0f);  // won by running out the clock
        EXPECT_GT(Prefs::GetFloat(PrefsKeys::LifeLeft, -1.0f), 0.0f);
    } else {
        EXPECT_GT(Prefs::GetFloat(PrefsKeys::TimeLeft, -1.0f), 0.0f);
        EXPECT_EQ(Prefs::GetFloat(PrefsKeys::LifeLeft, -1.0f), 0.0f);
    }
}

// The test names come from the victory flag alone, so a further recording with the same outcome
// would need another naming rule, as gtest demands unique names.
INSTANTIATE_TEST_SUITE_P(
    Recordings, ArenaRecordingTest,
    ::testing::Values(RecordedEnd{"fight-to-victory.txt",
                                  "[GAME MANAGER] Time Out (Challenge/Survival) -> VICTORY", true,
                                  "SceneArenaVictory"},
                      RecordedEnd{"stand-to-defeat.txt", "[GAME MANAGER] Player HP 0 -> GAME OVER", false,
                                  "SceneArenaGameOver"}),
    [](const auto& info) { return std::string(info.param.victory ? "FightToVictory" : "StandToDefeat"); });

TEST(ArenaHighScore, ASecondGameReplacesTheHighScoreOnlyWhenItScoresStrictlyMore) {
    ScopedPrefs prefs;
    const Game first = Play("fight-to-victory.txt");
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    // A positive score keeps the lower earlier best used below, score minus one, from going
    // negative.
    ASSERT_GT(first.score, 0) << first.run.output;
    ASSERT_EQ(Prefs::GetInt(PrefsKeys::HighScore, -1), first.score);

    // The recording plays the same game every time, so each earlier best is set against that score.
    const struct {
        // With a first score of 500, an earlier best of 501 must stay 501, and one of 499 must
        // become 500.
        int earlierBest;
        int expected;
    } cases[] = {
        {first.score + 1, first.score + 1},  // a better game stays the best
        {first.score - 1, first.score},      // a worse one is beaten
    };
    for (const auto& c : cases) {
        Prefs::SetInt(PrefsKeys::HighScore, c.earlierBest);
        // Written out before the run, since the game reads the earlier best in a separate process.
        Prefs::Save();
        const Game again = Play("fight-to-victory.txt");
        ASSERT_EQ(again.run.exitCode, 0) << again.run.output;
        EXPECT_EQ(again.score, first.score) << "the recorded game plays the same every time";
        EXPECT_EQ(Prefs::GetInt(PrefsKeys::HighScore, -1), c.expected) << "earlier best " << c.earlierBest;
        EXPECT_EQ(Prefs::GetInt(PrefsKeys::LastSessionScore, -1), again.score);
    }
}

}  // namespace
}  // namespace tarn::test
