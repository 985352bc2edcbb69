/*
 * Serves the static preference calls from one process-wide store, loaded from its database on
 * first use. Setters and deletes change only the map in memory and note the key; Save, or the
 * flush at normal exit, passes the noted keys to the database layer and forgets them once written.
 * One mutex guards the map, the notes and the load state. After a failed load the store still
 * works in memory, but nothing is written until a Reopen succeeds.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Debug.h"
#include "engine/prefs/PrefsDatabase.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

void Warn(const std::string& message) {
    Debug::LogWarning(message);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The password database answers when HOME is unset or empty; it may hold no entry either, and then
// the result is empty.
std::string HomeDirectory() {
    if (std::string home = Environment("HOME"); !home.empty()) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// The override is used whole as the file's path, while the other sources name a directory to put
// the file under: HOME=/home/u alone gives /home/u/.local/share/tarn/prefs.db. An empty result
// makes the load fail.
std::string FindStorePath() {
    if (std::string path = Environment("TARN_PREFS_PATH"); !path.empty()) return path;
    // The XDG rules ignore a relative data home.
    if (const std::string data = Environment("XDG_DATA_HOME"); !data.empty() && data.front() == '/')
        return data + "/tarn/prefs.db";
    if (const std::string home = HomeDirectory(); !home.empty()) return home + "/.local/share/tarn/prefs.db";
    return "";
}

class Store {
public:
    Store() { Load(); }

    void Reopen() {
        std::lock_guard lock(mutex_);
        Load();
    }

    void Set(const std::string& key, PrefsValue value) {
        std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
        changes_.keys.insert(key);
    }

    // Types must match exactly, with no conversion: a key stored as the int 3 and asked for as a
    // float gives the default.
    template <typename T>
    T Get(const std::string& key, const T& defaultValue) const {
        std::lock_guard lock(mutex_);
        const auto found = values_.find(key);
        if (found == values_.end()) return defaultValue;
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : defaultValue;
    }

    bool Has(const std::string& key) const {
        std::lock_guard lock(mutex_);
        return values_.contains(key);
    }

    void Delete(const std::string& key) {
        std::lock_guard lock(mutex_);
        // An absent key is not noted, so deleting it causes no write.
        if (values_.erase(key) > 0) changes_.keys.insert(key);
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        values_.clear();
        // Earlier notes are moot once the rows are dropped: Set a, Clear, Set b leaves `cleared`
        // with only b noted, so the save deletes the rows and then inserts b.
        changes_.keys.clear();
        changes_.cleared = true;
    }

    void Save() {
        std::lock_guard lock(mutex_);
        Write();
    }

    // Only the process that loaded the store flushes it: a forked child that exits must not write its
    // stale copy over what the parent saved since.
    void Flush() {
        std::lock_guard lock(mutex_);
        // Readability is tested here as well as in Write, so that exit does not add a second
        // warning to the one from Load.
        if (!changes_.Empty() && readable_ && owner_ == getpid()) Write();
    }

    std::string Path() const {
        std::lock_guard lock(mutex_);
        return path_;
    }

private:
    void Load() {
        path_ = FindStorePath();
        // A failed read leaves the map as it was, so without this a Reopen would keep serving the
        // old store's values under the new path.
        values_.clear();
        changes_ = PrefsChanges{};
        owner_ = getpid();
        const PrefsResult read = ReadPrefsDatabase(path_, values_);
        readable_ = read.ok;
        if (!read.ok) Warn("preferences kept in memory only, cannot open '" + path_ + "': " + read.error);
    }

    // A store we could not read is never written: replacing its contents would wipe what the player saved.
    void Write() {
        if (!readable_) {
            Warn("preferences not saved, the store at '" + path_ + "' could not be opened");
            return;
        }
        if (changes_.Empty()) return;
        const PrefsResult written = WritePrefsChanges(path_, values_, changes_);
        if (!written.ok) {
            Warn("preferences not saved to '" + path_ + "': " + written.error);
            return;
        }
        // Reached only after a successful commit; a failed write keeps the notes, so the next Save
        // tries them again.
        changes_ = PrefsChanges{};
    }

    mutable std::mutex mutex_;
    std::string path_;
    PrefsValues values_;
    PrefsChanges changes_;  // since the last save
    bool readable_ = false;
    pid_t owner_ = 0;
};

void FlushAtExit();

// Never destroyed, so code that runs during static destruction can still use Prefs; the exit flush is
// registered after the store exists and so runs before anything constructed earlier is torn down.
Store& TheStore() {
    static Store* const store = [] {
        Store* created = new Store();
        std::atexit(FlushAtExit);
        return created;
    }();
    return *store;
}

void FlushAtExit() {
    TheStore().Flush();
}

}  // namespace

void Prefs::SetInt(const std::string& key, int value) {
    TheStore().Set(key, value);
}
int Prefs::GetInt(const std::string& key, int defaultValue) {
    return TheStore().Get(key, defaultValue);
}
void Prefs::SetFloat(const std::string& key, float value) {
    TheStore().Set(key, value);
}
float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return TheStore().Get(key, defaultValue);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    TheStore().Set(key, value);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return TheStore().Get(key, defaultValue);
}

bool Prefs::HasKey(const std::string& key) {
    return TheStore().Has(key);
}
void Prefs::DeleteKey(const std::string& key) {
    TheStore().Delete(key);
}
void Prefs::DeleteAll() {
    TheStore().Clear();
}
void Prefs::Save() {
    TheStore().Save();
}
std::string Prefs::StorePath() {
    return TheStore().Path();
}
void Prefs::Reopen() {
    TheStore().Reopen();
}

}  // namespace engine
