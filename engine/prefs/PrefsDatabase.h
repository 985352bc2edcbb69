#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

using PrefsValue = std::variant<int, float, std::string>;
using PrefsValues = std::map<std::string, PrefsValue>;

struct PrefsResult {
    bool ok = true;
    std::string error;
};

// Reads the whole store; on failure `values` is left untouched.
PrefsResult ReadPrefsDatabase(const std::string& path, PrefsValues& values);
// Replaces the whole store with `values` in one transaction: the file holds either the old or the new set.
PrefsResult WritePrefsDatabase(const std::string& path, const PrefsValues& values);

}  // namespace engine
