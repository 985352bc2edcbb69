#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void AssertFailed(const char* condition, const char* why, const char* file, int line) {
    // Straight to standard error: the log's sinks may be what broke.
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, why, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
