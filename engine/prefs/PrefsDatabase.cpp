#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine {
namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Stored next to each value so that a float that happens to be whole never reads back as an int.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// A rollback journal with synchronous=FULL: every committed Save is on disk before Save returns, and a
// process killed mid-Save leaves a hot journal that the next open rolls back. The journal is truncated
// rather than deleted after each commit: creating and removing it every time cost the file system more
// than a small save itself (an empty prefs.db-journal stays beside the store). WAL would be as safe
// against a crash, but it leaves -wal/-shm files too and we open the file only for the length of one
// load or save, so there is nothing for it to speed up.
constexpr const char* kSetup[] = {
    "PRAGMA journal_mode=TRUNCATE",
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
};
constexpr int kBusyTimeoutMs = 2000;

PrefsResult Failure(sqlite3* db) {
    return {false, db ? sqlite3_errmsg(db) : "out of memory"};
}

PrefsResult Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Failure(db);
    return {};
}

PrefsResult CreateParentDirectory(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error) return {false, "cannot create " + parent.string() + ": " + error.message()};
    return {};
}

PrefsResult Prepare(sqlite3* db, const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement.reset(raw);
    if (rc != SQLITE_OK) return Failure(db);
    return {};
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Another program's database at our path is not ours to write into: not even the setup below runs on it.
PrefsResult CheckOnlyOurTables(sqlite3* db) {
    Statement tables;
    if (const PrefsResult prepared =
            Prepare(db,
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> "
                    "'prefs' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                    tables);
        !prepared.ok)
        return prepared;
    std::string foreign;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW)
        foreign += (foreign.empty() ? "" : ", ") + ColumnText(tables.get(), 0);
    if (rc != SQLITE_DONE) return Failure(db);
    if (!foreign.empty())
        return {false, "the database holds tables that are not ours (" + foreign + "); left as it is"};
    return {};
}

PrefsResult Open(const std::string& path, Database& db) {
    if (path.empty()) return {false, "no location for the store"};
    if (const PrefsResult made = CreateParentDirectory(path); !made.ok) return made;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);  // a failed open still hands back a handle that must be closed
    if (rc != SQLITE_OK) return Failure(raw);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (const PrefsResult ours = CheckOnlyOurTables(raw); !ours.ok) return ours;
    for (const char* sql : kSetup) {
        if (const PrefsResult done = Exec(raw, sql); !done.ok) return done;
    }
    return {};
}

// SQLite keeps a NaN as NULL, so a float row without a value is a NaN.
float ColumnFloat(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nanf("");
    return static_cast<float>(sqlite3_column_double(statement, column));
}

bool ReadRow(sqlite3_stmt* statement, PrefsValues& values) {
    std::string key = ColumnText(statement, 0);
    switch (static_cast<Kind>(sqlite3_column_int(statement, 1))) {
        case Kind::Int:
            values[std::move(key)] = static_cast<int>(sqlite3_column_int64(statement, 2));
            return true;
        case Kind::Float:
            values[std::move(key)] = ColumnFloat(statement, 2);
            return true;
        case Kind::String:
            values[std::move(key)] = ColumnText(statement, 2);
            return true;
    }
    return false;  // a kind we never write: someone else's row, left out here and kept in the file
}

int BindValue(sqlite3_stmt* statement, const PrefsValue& value) {
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(statement, 3, *i);
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(statement, 3, *f);
    const std::string& s = std::get<std::string>(value);
    return sqlite3_bind_text64(statement, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool InsertRow(sqlite3_stmt* statement, const std::string& key, const PrefsValue& value) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const bool bound =
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK &&
        sqlite3_bind_int(statement, 2, static_cast<int>(value.index())) == SQLITE_OK &&
        BindValue(statement, value) == SQLITE_OK;
    return bound && sqlite3_step(statement) == SQLITE_DONE;
}

bool DeleteRow(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_reset(statement);
    return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) ==
               SQLITE_OK &&
           sqlite3_step(statement) == SQLITE_DONE;
}

// Only the changed keys are touched, so a save costs what changed, not what the store holds.
PrefsResult WriteRows(sqlite3* db, const PrefsValues& values, const PrefsChanges& changes) {
    if (changes.cleared) {
        if (const PrefsResult cleared = Exec(db, "DELETE FROM prefs WHERE kind IN (0, 1, 2)"); !cleared.ok)
            return cleared;
    }
    Statement insert, erase;
    if (const PrefsResult prepared =
            Prepare(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", insert);
        !prepared.ok)
        return prepared;
    if (const PrefsResult prepared = Prepare(db, "DELETE FROM prefs WHERE key = ?1", erase); !prepared.ok)
        return prepared;
    for (const std::string& key : changes.keys) {
        const auto found = values.find(key);
        const bool done =
            found != values.end() ? InsertRow(insert.get(), key, found->second) : DeleteRow(erase.get(), key);
        if (!done) return Failure(db);
    }
    return {};
}

}  // namespace

static_assert(
    std::variant_size_v<PrefsValue> == 3 &&
        std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Int), PrefsValue>, int> &&
        std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Float), PrefsValue>, float> &&
        std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::String), PrefsValue>, std::string>,
    "the stored kind is the index in PrefsValue");

PrefsResult ReadPrefsDatabase(const std::string& path, PrefsValues& values) {
    Database db;
    if (const PrefsResult opened = Open(path, db); !opened.ok) return opened;
    Statement select;
    if (const PrefsResult prepared = Prepare(db.get(), "SELECT key, kind, value FROM prefs", select);
        !prepared.ok)
        return prepared;
    PrefsValues read;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) ReadRow(select.get(), read);
    if (rc != SQLITE_DONE) return Failure(db.get());
    values = std::move(read);
    return {};
}

PrefsResult WritePrefsChanges(const std::string& path, const PrefsValues& values,
                              const PrefsChanges& changes) {
    Database db;
    if (const PrefsResult opened = Open(path, db); !opened.ok) return opened;
    // IMMEDIATE takes the write lock up front, so a busy store fails here rather than halfway through.
    if (const PrefsResult begun = Exec(db.get(), "BEGIN IMMEDIATE"); !begun.ok) return begun;
    PrefsResult written = WriteRows(db.get(), values, changes);
    if (written.ok) written = Exec(db.get(), "COMMIT");
    if (!written.ok) Exec(db.get(), "ROLLBACK");
    return written;
}

}  // namespace engine
