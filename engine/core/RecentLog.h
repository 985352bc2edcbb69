#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Appends to a record kept for tests and tools (sounds started, haptic pulses sent). A long session
// must not grow it without bound: it keeps at least the last kKeep entries and at most twice that,
// dropping the oldest in one go.
template <class T, size_t kKeep = 1024>
void AppendRecent(std::vector<T>& log, T entry) {
    if (log.size() >= 2 * kKeep) log.erase(log.begin(), log.end() - kKeep);
    log.push_back(std::move(entry));
}

}  // namespace engine
