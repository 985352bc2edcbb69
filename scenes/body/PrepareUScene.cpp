// The avatar calibration: the player stands straight and holds the left controller's secondary button;
// the avatar takes the player's eye height and the factor is kept for the scenes that follow.
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/body/CharacterIK.h"
#include "game/body/CharacterIKFollow.h"
#include "game/body/VRCalibrationManager.h"
#include "scenes/body/BodyAvatarBuilder.h"
#include "scenes/flow/SetupUi.h"

using namespace engine;

namespace {

void BuildPrepareU(Scene&) {
    GameObject* player = Tarn::setup::BuildPointingPlayer();
    Transform* space = player->transform().Find("CameraRig/TrackingSpace");
    Transform* head = space->Find("CenterEyeAnchor");

    Tarn::BodyAvatarOptions options;
    options.name = "CalibrationAvatar";
    options.position = Vector3(0.0f, 0.0f, 1.0f);
    Tarn::BodyAvatar avatar = Tarn::BuildBodyAvatar(options);
    avatar.ik->FollowLeftController = space->Find("LeftControllerAnchor");
    avatar.ik->FollowRightController = space->Find("RightControllerAnchor");
    avatar.ik->FollowHead = head;
    // The calibration places this avatar; it must not hang itself under the head as well.
    avatar.follow->SetEnabled(false);

    Canvas* panel = Tarn::setup::Panel("Calibration Panel", Vector3(-0.8f, 1.4f, 1.4f), Vector2(700, 400));
    Text* status =
        Tarn::setup::Label(panel->transform(), "Status", "Stand straight and hold the secondary button",
                           Vector2(0, 100), Vector2(650, 120));
    auto* calibration = GameObject::Create("VRCalibrationManager")->AddComponent<VRCalibrationManager>();
    calibration->headset = head;
    calibration->avatarRoot = avatar.root;
    calibration->avatarEyeLevel = avatar.eyeLevel;
    calibration->statusText = status;

    Button* back = Tarn::setup::PushButton(panel->transform(), "Back", "Back", Vector2(0, -100));
    back->onClick.AddPersistentCall(calibration,
                                    [](Object*) { SceneManager::LoadScene(SceneManager::FirstSceneName()); });
}

}  // namespace

TARN_REGISTER_SCENE("PrepareU", 220, BuildPrepareU);
