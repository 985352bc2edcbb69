#pragma once

#include <string>

namespace engine {

// The player's key-value preferences: one store per user, kept in memory and written to disk by Save.
// Values not saved are still written when the process exits normally; a crash keeps the last Save.
// A save writes only the keys changed since the last one. A database at the store's path that holds
// another program's tables is never written: the store then runs on defaults, in memory only.
class Prefs {
public:
    Prefs() = delete;

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // The database file in use; empty when no location could be found.
    static std::string StorePath();
    // Drops unsaved changes, finds the location again from the environment and reloads from there.
    static void Reopen();
};

}  // namespace engine
