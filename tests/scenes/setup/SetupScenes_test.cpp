/*
 * Walks through the setup scenes as a user would, by clicking buttons, typing a height or pressing
 * a controller button, and checks what reaches the next scene. Values travel between scenes
 * through the stored preferences, so the tests reopen these before reading them. Two small scenes
 * registered here stand in for the later users of the height and the scale, which keeps the tests
 * independent of the full scenes.
 */
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/body/CharacterIKFollow.h"
#include "game/flow/HeightSceneSetup.h"
#include "game/flow/PrefsKeys.h"
#include "game/flow/VRGameManager.h"
#include "game/rig/VRAutoApplyScale.h"
#include "scenes/body/BodyAvatarBuilder.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// What the arena does with the stored height: a game manager handing it to two full-body avatars.
const bool kArena = SceneManager::RegisterScene("SetupChainArena", 971, [](Scene&) {
    // The avatars are built after the manager and handed to it in order: the first fills the empty
    // main slot, the second finds that taken and becomes the mirror.
    auto* manager = GameObject::Create("GameManager")->AddComponent<VRGameManager>();
    for (const char* name : {"MainBody", "MirrorBody"}) {
        Tarn::BodyAvatarOptions options;
        options.name = name;
        Tarn::CharacterIKFollow* follow = Tarn::BuildBodyAvatar(options).follow;
        (manager->mainCharacterIK ? manager->mirrorCharacterIK : manager->mainCharacterIK) = follow;
    }
});

// A later scene whose avatar takes the calibrated scale.
const bool kScaled = SceneManager::RegisterScene("SetupChainScaled", 972, [](Scene&) {
    GameObject::Create("ScaledAvatar")->AddComponent<VRAutoApplyScale>();
});

class SetupScenesTest : public WorldTest {
protected:
    // Invokes the button's handlers directly, with no pointer involved. The assert leaves only
    // this helper, so after a missing button the test body carries on with the failure recorded.
    void Click(const std::string& name) {
        GameObject* button = GameObject::Find(name);
        ASSERT_NE(button, nullptr) << name;
        button->GetComponent<Button>()->onClick.Invoke();
    }
    std::string ActiveScene() const { return SceneManager::GetActiveScene().Name(); }
};

TEST_F(SetupScenesTest, LanguageButtonLeadsToTheHeightSceneInThatLanguage) {
    world->LoadSceneNow("SceneLanguage");
    Step();
    Click("Deutsch");
    Step(2);
    EXPECT_EQ(ActiveScene(), "SceneSetHeight");
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::SelectedLanguageInt, -1), 5);
    EXPECT_EQ(Prefs::GetString(PrefsKeys::SelectedLanguageStr), "de");
    Step();
    EXPECT_EQ(GameObject::Find("Confirm")->transform().Find("Label")->gameObject().GetComponent<Text>()->text,
              "Bestätigen");
}

TEST_F(SetupScenesTest, TypedHeightReachesTheArenasAvatars) {
    world->LoadSceneNow("SceneSetHeight");
    Step();
    // The same field is used again after the refused "abc", so an invalid value has to leave this
    // scene loaded.
    auto* field = GameObject::Find("Height")->GetComponent<InputField>();
    field->SetText("abc");
    Click("Confirm");
    EXPECT_EQ(GameObject::Find("Error")->GetComponent<Text>()->text, "Invalid value (1-300)");
    field->SetText("180");
    Click("Confirm");
    Step(2);
    EXPECT_EQ(ActiveScene(), "PrepareU");  // until the demonstration is part of the build

    world->LoadSceneNow("SetupChainArena");
    Step();
    for (const char* name : {"MainBody", "MirrorBody"})
        ExpectNear(GameObject::Find(name)->transform().LocalScale(), Vector3(1.0909f), 1e-4f);
}

TEST_F(SetupScenesTest, CalibratedFactorIsTheScaleOfTheNextScene) {
    world->LoadSceneNow("PrepareU");
    InputDevice head = InputDevices::GetDeviceAtXRNode(XRNode::Head);
    InputDevice left = InputDevices::GetDeviceAtXRNode(XRNode::LeftHand);
    SimulatedXR::SetPose(head, Vector3(0.0f, 1.7f, 0.0f), Quat::Identity());
    Step(3);
    // Held for one step and then released, so the calibration sees a single press.
    SimulatedXR::SetFeature(left, CommonUsages::secondaryButton, true);
    Step();
    SimulatedXR::SetFeature(left, CommonUsages::secondaryButton, false);
    const Transform& avatar = GameObject::Find("CalibrationAvatar")->transform();
    // Kept as a plain number because it is compared again after other scenes have replaced this
    // avatar.
    const float factor = avatar.LocalScale().x;
    EXPECT_GT(factor, 1.0f);
    EXPECT_EQ(GameObject::Find("Status")->GetComponent<Text>()->text,
              "Calibrated: " + Format("{0:F2}", factor));
    Prefs::Reopen();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsKeys::ScaleFactor), factor);

    world->LoadSceneNow("SetupChainScaled");
    // No step runs between the load and this check: the scale has to be in place as soon as the
    // load returns.
    ExpectNear(GameObject::Find("ScaledAvatar")->transform().LocalScale(), Vector3(factor));

    world->LoadSceneNow("PrepareU");
    Step();
    Click("Back");
    Step(2);
    EXPECT_EQ(ActiveScene(), SceneManager::FirstSceneName());
}

}  // namespace
}  // namespace tarn::test
