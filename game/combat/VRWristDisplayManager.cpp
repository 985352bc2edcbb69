#include "game/combat/VRWristDisplayManager.h"

#include "engine/core/Format.h"
#include "engine/core/SceneSingleton.h"
#include "engine/ui/Text.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRWristDisplayManager);

VRWristDisplayManager* VRWristDisplayManager::Instance() {
    return SceneSingleton<VRWristDisplayManager>::Instance();
}

void VRWristDisplayManager::Awake() {
    SceneSingleton<VRWristDisplayManager>::Claim(*this, SingletonRule::LastCreatedWins);
}

void VRWristDisplayManager::UpdateScoreDisplay(int score) {
    if (scoreText) scoreText->text = Format("{0:D6}", score);
}
