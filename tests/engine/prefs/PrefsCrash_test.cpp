/*
 * Forks real processes to check what a preferences store leaves on disk when its writer is killed
 * in mid-work or ends with unsaved values. In the kill test the child saves numbered, predictable
 * contents and reports each finished save through a pipe; the parent kills it, reopens the file
 * and rebuilds the expected contents from the number found there. The exit test compares a normal
 * with an abrupt end of the child. In both, the parent must reap the child before it reads the
 * store.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsDatabase.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

constexpr int kLetters = 26;

std::string Letter(int i) {
    return std::string(1, static_cast<char>('a' + i));
}

// Save number n: every letter gets a value derived from n, with its type rotating from save to save;
// the letter "n" holds n itself.
PrefsValues SaveContents(int n) {
    // For n = 1, "a" is the float 1.0, "b" a string and "c" the int 102; for n = 2, "a" becomes a
    // string. A mix of two saves therefore shows up in types as well as in values.
    PrefsValues values;
    for (int i = 0; i < kLetters; ++i) {
        switch ((n + i) % 3) {
            case 0:
                values[Letter(i)] = n * 100 + i;
                break;
            case 1:
                values[Letter(i)] = static_cast<float>(n) + 0.25f * static_cast<float>(i);
                break;
            default:
                values[Letter(i)] = "save '" + std::to_string(n) + "'; " + Letter(i);
                break;
        }
    }
    // Must come after the loop, which has already filled "n" as letter 13; the map keeps 26 keys.
    values["n"] = n;
    return values;
}

void Set(const std::string& key, const PrefsValue& value) {
    if (const int* i = std::get_if<int>(&value))
        Prefs::SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value))
        Prefs::SetFloat(key, *f);
    else
        Prefs::SetString(key, std::get<std::string>(value));
}

// Runs in the forked child until it is killed; never returns into the test framework.
[[noreturn]] void WriteSavesUntilKilled(int confirmations) {
    // The child opens the store for itself, because an SQLite connection must not be carried
    // across a fork.
    Prefs::Reopen();
    for (int n = 1; n < 1000000; ++n) {
        for (const auto& [key, value] : SaveContents(n)) Set(key, value);
        Prefs::Save();
        // Reported only after Save has returned, so a number in the pipe stands for a finished
        // save. The exit codes 3 and 4 make the parent's check for SIGKILL fail.
        if (write(confirmations, &n, sizeof n) != sizeof n) _exit(3);
    }
    _exit(4);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Opened for writing because SQLite may have to roll back a journal the killed writer left
    // behind. Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        result = sqlite3_step(statement) == SQLITE_ROW
                     ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                     : std::string("no answer: ") + sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Checks the rows read from the file and then the same values through Prefs. The fallbacks -1,
// -1.0f and "?" equal no saved value for n of 1 or more, so a missing key cannot pass.
void ExpectIsSave(const PrefsValues& found, int n) {
    EXPECT_EQ(found, SaveContents(n));
    for (const auto& [key, value] : SaveContents(n)) {
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(Prefs::GetInt(key, -1), *i) << key;
        } else if (const float* f = std::get_if<float>(&value)) {
            EXPECT_EQ(Prefs::GetFloat(key, -1.0f), *f) << key;
        } else {
            EXPECT_EQ(Prefs::GetString(key, "?"), std::get<std::string>(value)) << key;
        }
    }
}

TEST_F(PrefsTest, AKilledWriterLeavesExactlyOneCompleteSave) {
    constexpr unsigned kSeed = 20240613;
    constexpr int kRounds = 5;
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> killAfter(5, 200);
    std::uniform_int_distribution<int> extraMicroseconds(0, 3000);

    for (int round = 0; round < kRounds; ++round) {
        const int confirmationsWanted = killAfter(random);
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round) + ", kill after " +
                     std::to_string(confirmationsWanted) + " saves");
        const std::string path = Path("crash" + std::to_string(round) + ".db");
        UseStore(path);

        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        std::fflush(nullptr);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(pipeEnds[0]);
            WriteSavesUntilKilled(pipeEnds[1]);
        }
        // With the parent's copy of the write end closed, read returns 0 once the child is gone
        // instead of blocking forever.
        close(pipeEnds[1]);

        int lastConfirmed = 0;
        for (int received = 0; received < confirmationsWanted; ++received) {
            if (read(pipeEnds[0], &lastConfirmed, sizeof lastConfirmed) != sizeof lastConfirmed) break;
        }
        // Up to 3 ms more lets the kill land at varying points of a later save.
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
        kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        // Saves count up from 1 and at least 5 confirmations are awaited, so a smaller number
        // means the pipe ended early.
        ASSERT_GE(lastConfirmed, 5);

        ASSERT_EQ(IntegrityCheck(path), "ok");
        Prefs::Reopen();
        const int n = Prefs::GetInt("n", -1);
        // The child runs ahead of the reader: after 5 confirmations are read it may already have
        // finished save 9, so the file may be newer than the last number read but never older.
        EXPECT_GE(n, lastConfirmed);
        PrefsValues found;
        ASSERT_TRUE(ReadPrefsDatabase(path, found).ok);
        ExpectIsSave(found, n);
    }
}

struct Exit {
    const char* name;
    bool reopenInChild;
    bool exitNormally;
    bool expectWritten;
};

// A forked child sets a value without saving, then ends; the parent looks at what reached the disk.
TEST_F(PrefsTest, NormalExitFlushesUnsavedValuesOfTheProcessThatOpenedTheStore) {
    const std::vector<Exit> rows = {
        {"normal exit", true, true, true},
        {"abrupt exit", true, false, false},
        {"normal exit of a child that inherited the store", false, true, false},
    };
    for (const Exit& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the 7 that the first row leaves on disk, which the later rows would otherwise
        // find.
        Prefs::DeleteAll();
        Prefs::Save();
        // Empties the stdio buffers before the fork, since std::exit in the child would print
        // inherited text a second time.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (row.reopenInChild) Prefs::Reopen();
            Prefs::SetInt("unsaved", 7);
            // std::exit runs the registered exit handlers, which is where a flush can happen;
            // _exit skips them.
            if (row.exitNormally) std::exit(0);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        Prefs::Reopen();
        EXPECT_EQ(Prefs::GetInt("unsaved", -1), row.expectWritten ? 7 : -1);
    }
}

}  // namespace
}  // namespace engine::test
