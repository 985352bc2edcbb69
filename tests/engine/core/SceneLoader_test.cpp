/*
 * Checks how a world builds and swaps scenes. Objects made between BeginBuild and EndBuild get
 * their Awake and OnEnable when the outermost build ends. LoadScene only files a request that the
 * end of the next frame carries out, while LoadSceneNow acts at once.
 */
#include "engine/core/SceneLoader.h"

#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using coretest::JournalScope;
using tarn::test::WorldTest;

// Registered once, before main runs, and available to each test's world.
const bool kLoaderScene = SceneManager::RegisterScene(
    "CoreLoaderScene", 904, [](Scene&) { GameObject::Create("built")->AddComponent<coretest::Recorder>(); });

using SceneLoaderTest = WorldTest;

// A build inside a build (a rig made while a scene is built, say) is part of it: the creation steps run
// once, at the outermost end.
TEST_F(SceneLoaderTest, NestedBuildsRunTheCreationStepsOnceAtTheOutermostEnd) {
    JournalScope journal;
    world->BeginBuild(world->ActiveScene());
    Make("outer")->AddComponent<coretest::Recorder>();
    world->BeginBuild(world->ActiveScene());
    Make("inner")->AddComponent<coretest::Recorder>();
    world->EndBuild();
    EXPECT_TRUE(world->IsBuilding());
    // Awake and OnEnable must still be pending for both objects, although the inner build has
    // ended.
    EXPECT_TRUE(journal.lines.empty());
    world->EndBuild();
    EXPECT_FALSE(world->IsBuilding());
    // Each object finishes Awake and OnEnable before the next one begins, in the order of
    // creation.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"outer.Awake:0", "outer.OnEnable", "inner.Awake:0",
                                                       "inner.OnEnable"}));
    world->EndBuild();  // unmatched: nothing happens
    EXPECT_EQ(journal.lines.size(), 4u);
}

TEST_F(SceneLoaderTest, RequestsWaitForTheFrameEndAndUnknownNamesAreRefused) {
    ASSERT_TRUE(kLoaderScene);
    SceneManager::LoadScene("NoSuchScene");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "Scene 'NoSuchScene' couldn't be loaded because it has not been added to the build."));
    SceneManager::LoadScene("CoreLoaderScene");
    EXPECT_EQ(world->ActiveScene().Name(), "Untitled");
    Step();
    EXPECT_EQ(world->ActiveScene().Name(), "CoreLoaderScene");
    EXPECT_EQ(world->ActiveScene().BuildIndex(), 904);
    EXPECT_NE(GameObject::Find("built"), nullptr);
    Step();  // the request was taken: no second load
    EXPECT_EQ(world->LoadedScenes().size(), 1u);
    // Objects carry the tag "Untagged" unless given another, so this counts what the scene built;
    // a second load would have left two.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
}

TEST_F(SceneLoaderTest, ASingleLoadRestartsTheLevelClockAndAnAdditiveOneKeepsIt) {
    StepSeconds(0.5f);
    world->LoadSceneNow("CoreLoaderScene", LoadSceneMode::Additive);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.5f, 1e-3f);
    EXPECT_EQ(world->LoadedScenes().size(), 2u);
    // Unlike LoadScene, this doesn't refuse an unknown name: it replaces the loaded scenes with an
    // empty one whose build index is -1.
    Scene& unknown = world->LoadSceneNow("NotRegistered");
    EXPECT_EQ(unknown.BuildIndex(), -1);
    EXPECT_TRUE(unknown.Objects().empty());
    EXPECT_EQ(world->LoadedScenes().size(), 1u);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0f, 1e-6f);
    EXPECT_EQ(GameObject::Find("built"), nullptr);
}

}  // namespace
