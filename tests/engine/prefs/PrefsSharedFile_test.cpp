// The store's file as other programs and other writers see it: what a save touches and what it leaves.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

// Runs one or more statements on a connection of its own, playing the part of another program. The
// ASSERT leaves only this function, so a caller carries on after a failed open, with the failure
// recorded.
void ExecSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message stays null when the statements succeed, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every row as "key|kind|value", in key order.
std::vector<std::string> Rows(const std::string& path) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    // Read-only, so looking at the rows cannot create or change the file. If opening or preparing
    // fails the result is empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &select, nullptr) ==
            SQLITE_OK)
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < 3; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, c));
                // A NULL column has no text and becomes an empty field. An int row of key score
                // and value 2 reads "score|0|2".
                row += (c ? "|" : "") + std::string(text ? text : "");
            }
            rows.push_back(row);
        }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Reads the raw bytes, so a test can show that a file was not rewritten at all; a file that cannot
// be opened reads as empty.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PrefsTest, AnotherProgramsDatabaseIsLeftUntouchedAndTheStoreRunsOnDefaults) {
    // The table has the store's own layout and a valid score row. If the store loaded it despite
    // the foreign tables, HasKey("score") below would be true.
    const std::string ourTable =
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
        "INSERT INTO prefs VALUES ('score', 0, 5);";
    const struct {
        const char* name;
        std::string sql;
        const char* tables;
    } cases[] = {
        {"a table of its own", "CREATE TABLE accounts (name, balance); INSERT INTO accounts VALUES ('x', 1);",
         "accounts"},
        {"ours beside others", ourTable + "CREATE TABLE users (name); CREATE TABLE audit (line);",
         "audit, users"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".db");
        ExecSql(path, c.sql);
        const std::string before = Contents(path);

        // Capturing has to begin before UseStore, because opening the store is what logs the first
        // warning.
        testing::internal::CaptureStderr();
        UseStore(path);
        EXPECT_FALSE(Prefs::HasKey("score"));
        Prefs::SetInt("score", 12);
        EXPECT_EQ(Prefs::GetInt("score"), 12);
        Prefs::Save();
        Prefs::Reopen();
        const std::string log = testing::internal::GetCapturedStderr();

        EXPECT_EQ(Contents(path), before);
        EXPECT_NE(
            log.find("warning: preferences kept in memory only, cannot open '" + path +
                     "': the database holds tables that are not ours (" + c.tables + "); left as it is"),
            std::string::npos)
            << log;
        EXPECT_NE(log.find("warning: preferences not saved"), std::string::npos) << log;
    }
}

// A newer version (or a tool) may keep rows of a kind this reader does not know; saves keep them.
TEST_F(PrefsTest, RowsOfAKindTheReaderDoesNotKnowSurviveEverySave) {
    const std::string path = Prefs::StorePath();
    Prefs::SetInt("score", 1);
    Prefs::Save();
    ExecSql(path, "INSERT INTO prefs VALUES ('future', 9, 'later')");
    // Loads the foreign row, so the saves that follow run with a reader that has met kind 9 and
    // skipped it.
    Prefs::Reopen();
    EXPECT_FALSE(Prefs::HasKey("future"));

    Prefs::SetInt("score", 2);
    Prefs::Save();
    EXPECT_EQ(Rows(path), (std::vector<std::string>{"future|9|later", "score|0|2"}));
    Prefs::DeleteKey("future");  // not a key of ours: nothing to delete
    Prefs::DeleteAll();
    Prefs::SetString("name", "Ada");
    Prefs::Save();
    EXPECT_EQ(Rows(path), (std::vector<std::string>{"future|9|later", "name|2|Ada"}));
}

// Rows written by someone else since our load stay as they are unless we changed the same key.
TEST_F(PrefsTest, ASaveWritesOnlyTheKeysChangedSinceTheLastSave) {
    const std::string path = Prefs::StorePath();
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    Prefs::Save();
    // Changes the file behind the store's back: in memory b is still 2 and c still 3.
    ExecSql(path, "UPDATE prefs SET value = 20 WHERE key = 'b'; UPDATE prefs SET value = 30 WHERE key = 'c'");

    Prefs::SetInt("a", 10);
    Prefs::DeleteKey("c");
    Prefs::Save();
    // Our change to a is written, b keeps the other writer's 20 because we did not touch it, and c
    // is gone because our delete outranks the other writer's 30.
    EXPECT_EQ(Rows(path), (std::vector<std::string>{"a|0|10", "b|0|20"}));

    ExecSql(path, "UPDATE prefs SET value = 11 WHERE key = 'a'");
    Prefs::Save();  // nothing changed since the last save
    // Memory still holds 10 for a. A save that rewrote every key would put it back over the 11.
    EXPECT_EQ(Rows(path), (std::vector<std::string>{"a|0|11", "b|0|20"}));
}

}  // namespace
}  // namespace engine::test
