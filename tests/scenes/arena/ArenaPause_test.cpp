// The arena's pause: a click of the right stick stops the game and puts the menu before the head;
// the right controller's pointer and trigger press its Resume button.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/flow/VRGameManager.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class ArenaPauseTest : public WorldTest {
protected:
    void SetUp() override {
        MakeRig();
        SimulatedXR::SetPose(rig.head, Vector3(0.0f, 1.7f, 0.0f), Quat::Identity());
        world->LoadSceneNow("SceneCombatArena");
        Step(10);
    }
    void ClickRightStick() {
        SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxisClick, true);
        Step();
        SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxisClick, false);
        Step();
    }
    // Turns the right controller, held at chest height, to point at the named object.
    void AimRightAt(const std::string& name) {
        Transform& space =
            *GameObject::Find("TrackingSpace")->transform().Find("RightControllerAnchor")->Parent();
        const Vector3 hand(0.2f, 1.3f, 0.2f);
        const Vector3 target = space.InverseTransformPoint(GameObject::Find(name)->transform().Position());
        SimulatedXR::SetPose(rig.right, hand, Quat::LookRotation(target - hand));
    }
};

TEST_F(ArenaPauseTest, TheStickPausesAndThePointerResumesFromTheMenu) {
    GameObject* menu = GameObject::Find("PauseCanvas");
    ASSERT_EQ(menu, nullptr) << "hidden while the game runs";
    ClickRightStick();
    ASSERT_EQ(Time::TimeScale(), 0.0f);
    menu = GameObject::Find("PauseCanvas");
    ASSERT_NE(menu, nullptr);
    const Vector3 head = GameObject::FindWithTag("MainCamera")->transform().Position();
    EXPECT_NEAR(Vec3::Distance(menu->transform().Position(), head), 2.0f, 0.01f);

    const float timeLeft = [] {
        const VRGameManager* game = VRGameManager::Instance();
        return game->uiManager ? game->uiManager->gameTimer : -1.0f;
    }();
    AimRightAt("Resume");
    Step(3);
    EXPECT_EQ(VRGameManager::Instance()->uiManager->gameTimer, timeLeft) << "the clock stands while paused";
    SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, 1.0f);
    Step(2);
    SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, 0.0f);
    Step(2);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(GameObject::Find("PauseCanvas"), nullptr);
    EXPECT_LT(VRGameManager::Instance()->uiManager->gameTimer, timeLeft);
}

}  // namespace
}  // namespace tarn::test
