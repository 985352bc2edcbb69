#pragma once

#include <map>
#include <set>
#include <string>
#include <variant>

namespace engine {

using PrefsValue = std::variant<int, float, std::string>;
using PrefsValues = std::map<std::string, PrefsValue>;

struct PrefsResult {
    bool ok = true;
    std::string error;
};

// What changed since the last save: after every row of ours is dropped (when `cleared`), each key of
// `keys` is written from the values, or deleted when the values no longer hold it.
struct PrefsChanges {
    bool cleared = false;
    std::set<std::string> keys;

    bool Empty() const { return !cleared && keys.empty(); }
};

// Reads the whole store; on failure `values` is left untouched. Rows of a kind we never write are
// skipped and stay in the file. A database that holds tables other than ours is refused untouched.
PrefsResult ReadPrefsDatabase(const std::string& path, PrefsValues& values);
// Writes the changes in one transaction: the file holds either the old or the new set, and rows no
// change names (someone else's among them) stay as they were.
PrefsResult WritePrefsChanges(const std::string& path, const PrefsValues& values,
                              const PrefsChanges& changes);

}  // namespace engine
