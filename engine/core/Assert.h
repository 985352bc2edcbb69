#pragma once

// Checks of the engine's own invariants: what the code relies on and no caller can break. Active in
// debug and sanitizer builds (no NDEBUG, or TARN_ASSERTS defined); compiled out of release builds,
// where the condition is not evaluated.
#if !defined(NDEBUG) || defined(TARN_ASSERTS)
#define TARN_ASSERTS_ACTIVE 1
#define TARN_ASSERT(condition, why) \
    ((condition) ? static_cast<void>(0) : ::engine::detail::AssertFailed(#condition, why, __FILE__, __LINE__))
#else
#define TARN_ASSERTS_ACTIVE 0
#define TARN_ASSERT(condition, why) static_cast<void>(sizeof(!(condition)))
#endif

namespace engine::detail {
// Reports the broken invariant on standard error and stops the program.
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line);
}  // namespace engine::detail
