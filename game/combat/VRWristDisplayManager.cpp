/*
 * Copies game values onto the wrist canvases. Health, mana and time are polled in every Update,
 * while the score is written only when UpdateScoreDisplay is called, with one call in Start for
 * the score already reached. The class shows gameTimer but does not count it down, so another part
 * has to change it.
 */
#include "game/combat/VRWristDisplayManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/VRSpecialAttackManager.h"
#include "game/flow/VRGameManager.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRWristDisplayManager);

namespace {
// A bar's share; a maximum of 0 or below shows an empty bar instead of dividing by it.
float BarFill(float value, float maximum) {
    // Written as a negated comparison so that a NaN maximum is caught too.
    if (!(maximum > 0.0f)) return 0.0f;
    // Mana may lie above its maximum or below 0; 130 of 100 shows a full bar.
    return std::clamp(value / maximum, 0.0f, 1.0f);
}
}  // namespace

VRWristDisplayManager* VRWristDisplayManager::Instance() {
    return SceneSingleton<VRWristDisplayManager>::Instance();
}

void VRWristDisplayManager::Awake() {
    SceneSingleton<VRWristDisplayManager>::Claim(*this, SingletonRule::LastCreatedWins);
}

void VRWristDisplayManager::Start() {
    if (!attackManager) attackManager = FindObjectOfType<VRSpecialAttackManager>();
    // Fetches the current score once, since the text would otherwise wait for the next change.
    if (const VRGameManager* game = VRGameManager::Instance()) UpdateScoreDisplay(game->currentScore());
}

void VRWristDisplayManager::Update() {
    UpdateHealthBar();
    UpdateManaAndTimer();
    FaceCanvasesToHeadset();
}

void VRWristDisplayManager::UpdateScoreDisplay(int score) {
    if (scoreText) scoreText->text = Format("{0:D6}", score);
}

void VRWristDisplayManager::UpdateHealthBar() {
    if (healthBarFill) healthBarFill->SetFillAmount(BarFill(currentHealth, maxHealth));
}

void VRWristDisplayManager::UpdateManaAndTimer() {
    if (attackManager && manaBarFill)
        manaBarFill->SetFillAmount(BarFill(attackManager->currentMana, attackManager->maxMana));
    if (!timerText) return;
    // Seconds are cut, never rounded.
    const int minutes = static_cast<int>(std::floor(gameTimer / 60.0f));
    // 125.9 s left gives 2 minutes and 5 seconds, shown as 02:05.
    const int seconds = static_cast<int>(std::floor(std::fmod(gameTimer, 60.0f)));
    // The text changes once a second; writing it only then keeps the frames free of allocations.
    if (shownTime.value && shownTime.value->first == minutes && shownTime.value->second == seconds &&
        shownText.value == timerText)
        return;
    shownTime.value = std::pair(minutes, seconds);
    shownText.value = timerText;
    timerText->text = Format("{0:00}:{1:00}", minutes, seconds);
}

void VRWristDisplayManager::FaceCanvasesToHeadset() {
    if (!headsetCamera) return;
    if (leftWristCanvas) FaceCanvasToHeadset(*leftWristCanvas);
    if (rightWristCanvas) FaceCanvasToHeadset(*rightWristCanvas);
}

// Needs headsetCamera to be set, which its caller checks.
void VRWristDisplayManager::FaceCanvasToHeadset(Transform& canvas) {
    canvas.SetRotation(
        Quat::LookRotation(headsetCamera->Position() - canvas.Position(), Vector3(0.0f, 1.0f, 0.0f)));
}
