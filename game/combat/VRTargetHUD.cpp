/*
 * Shows the latest hit on a panel that trails the head. RegisterHit only stores targets: the name,
 * the bar's goal and the time left. Update then counts the time down, moves the panel and eases
 * the bar towards its goal, so a hit becomes fully visible over several frames.
 */
#include "game/combat/VRTargetHUD.h"

#include <algorithm>

#include "engine/core/SceneSingleton.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRTargetHUD);

namespace {
constexpr float kBelowEyes = 0.2f;
constexpr float kFillRate = 10.0f;
const Vector3 kUp(0.0f, 1.0f, 0.0f);
}  // namespace

VRTargetHUD* VRTargetHUD::Instance() {
    return SceneSingleton<VRTargetHUD>::Instance();
}

void VRTargetHUD::Awake() {
    SceneSingleton<VRTargetHUD>::Claim(*this, SingletonRule::LastCreatedWins);
    if (uiContainer) uiContainer->SetActive(false);
}

void VRTargetHUD::Start() {
    if (!headsetCamera)
        if (Camera* main = Camera::Main()) headsetCamera = &main->transform();
}

void VRTargetHUD::RegisterHit(const std::string& enemyName, float currentHealth, float maxHealth) {
    if (!isVisible.value) SetShown(true);
    if (enemyNameText) enemyNameText->text = enemyName;
    // No maximum to measure against, or no number at all, reads as an empty bar.
    const float fraction = maxHealth > 0.0f ? currentHealth / maxHealth : 0.0f;
    // 30 of 120 health gives 0.25, and overhealing stops at 1. The comparison is false for NaN as
    // well, which therefore ends as 0.
    targetFill.value = fraction >= 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    // A killing hit leaves no time, so the next Update hides the panel.
    displayTimer.value = currentHealth > 0.0f ? displayDuration : 0.0f;
}

void VRTargetHUD::Update() {
    UpdateDisplayTimer();
    FollowHead();
    AnimateHealthFill();
}

void VRTargetHUD::SetShown(bool shown) {
    isVisible.value = shown;
    if (uiContainer) uiContainer->SetActive(shown);
}

void VRTargetHUD::UpdateDisplayTimer() {
    if (!isVisible.value) return;
    displayTimer.value -= Time::DeltaTime();
    if (displayTimer.value <= 0.0f) SetShown(false);
}

void VRTargetHUD::FollowHead() {
    if (!headsetCamera) return;
    const Vector3 head = headsetCamera->Position();
    const Vector3 target = head + headsetCamera->Forward() * distanceFromFace - kUp * kBelowEyes;
    // A 0.02 s frame at speed 5 covers a tenth of the remaining way. The clamp keeps a long frame
    // from overshooting the target.
    const float t = std::clamp(Time::DeltaTime() * smoothSpeed, 0.0f, 1.0f);
    const Vector3 position = Vec3::Lerp(transform().Position(), target, t);
    transform().SetPosition(position);
    // Forward from the head through the panel, so the reader sees its front.
    transform().SetRotation(Quat::LookRotation(position - head, kUp));
}

void VRTargetHUD::AnimateHealthFill() {
    if (!isVisible.value || !healthBarFill) return;
    // Starts from what the bar shows now, so a new hit during the easing continues without a jump.
    // From 1.0 towards 0.5, a 0.02 s frame reaches 0.9.
    const float fill = healthBarFill->fillAmount();
    const float t = std::clamp(Time::DeltaTime() * kFillRate, 0.0f, 1.0f);
    healthBarFill->SetFillAmount(fill + (targetFill.value - fill) * t);
}
