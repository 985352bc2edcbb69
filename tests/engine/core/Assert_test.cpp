/*
 * Checks that asking for the current world while none is alive ends the process with a readable
 * reason, in a death test that runs in a child process.
 */
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

TEST(EngineAssertDeathTest, UsingTheEngineWithNoWorldStopsWithTheReason) {
    if (!TARN_ASSERTS_ACTIVE) GTEST_SKIP() << "invariant checks are compiled out of this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(World::HasCurrent());
    EXPECT_DEATH(World::Current(), "engine invariant broken: the engine is used with no world alive");
}

}  // namespace
