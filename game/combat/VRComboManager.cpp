/*
 * Counts hits into a chain and checks after each one whether its end matches a recipe. RegisterHit
 * is the entry point: it updates time, count and multiplier before CheckCombos, so a finisher runs
 * with the completing hit included. A finisher adds score, hurts an enemy in the line of sight,
 * shakes both controllers and resets the chain. ResetCombo also runs from Update once the chain is
 * too old, and clears count, multiplier and history together.
 */
#include "game/combat/VRComboManager.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/enemies/VREnemyAI.h"
#include "game/flow/VRGameManager.h"
#include "game/input/InputBridge.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRComboManager);

namespace {
constexpr float kFinisherReach = 6.0f;
constexpr float kFinisherDamageScale = 60.0f;
constexpr float kFinisherEffectLife = 3.0f;
}  // namespace

VRComboManager* VRComboManager::Instance() {
    return SceneSingleton<VRComboManager>::Instance();
}

void VRComboManager::Awake() {
    SceneSingleton<VRComboManager>::Claim(*this, SingletonRule::LastCreatedWins);
}

void VRComboManager::Start() {
    UpdateComboText();
}

void VRComboManager::Update() {
    // An empty history means there is no chain to expire, so idle frames do not rewrite the text.
    if (!history->empty() && Time::GameTime() - lastHitTime.value > comboExpiryTime) ResetCombo();
}

void VRComboManager::RegisterHit(ComboHitType kind) {
    lastHitTime.value = Time::GameTime();
    ++currentComboCount;
    // Derived from the count, not accumulated: the third hit of a chain gives 1.3. If that hit
    // completes a recipe, the reset has put it back to 1 by the time RegisterHit returns.
    damageMultiplier = 1.0f + 0.1f * static_cast<float>(currentComboCount);
    history->push_back(kind);
    CheckCombos();
    UpdateComboText();
}

void VRComboManager::ResetCombo() {
    currentComboCount = 0;
    damageMultiplier = 1.0f;
    history->clear();
    UpdateComboText();
}

void VRComboManager::CheckCombos() {
    for (const ComboRecipe& recipe : recipes) {
        if (!MatchesRecipe(recipe)) continue;
        // Copied: the finisher calls out to enemies and the game, which may edit the list.
        const ComboRecipe fired = recipe;
        ExecuteCombo(fired);
        history->clear();
        // At most one recipe fires per hit, so list order is priority when several match the same
        // ending.
        return;
    }
}

bool VRComboManager::MatchesRecipe(const ComboRecipe& recipe) const {
    if (!recipe.sequence) return false;
    const std::vector<ComboHitType>& sequence = *recipe.sequence;
    // Also guards the iterator below, which would point before the start of a shorter history.
    if (history->size() < sequence.size()) return false;
    // Compares only the newest hits: LeftPunch, RightPunch, Kick matches the recipe RightPunch,
    // Kick, whatever came earlier.
    return std::equal(sequence.begin(), sequence.end(),
                      history->end() - static_cast<std::ptrdiff_t>(sequence.size()));
}

void VRComboManager::ExecuteCombo(const ComboRecipe& recipe) {
    Debug::Log(Format("<color=gold>[COMBO EXECUTED]</color> {0} | Bonus Score: {1}", recipe.name,
                      recipe.scoreReward),
               this);
    if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(recipe.scoreReward);

    const Camera* view = Camera::Main();
    // Without a main camera the ray starts from the tracker's own object.
    const Transform& eye = view ? view->transform() : transform();
    RaycastHit hit;
    // The ray stops at the first collider it meets, so an obstacle in front of the enemy absorbs
    // the finisher, though score and vibration still happen.
    if (Physics::Raycast(eye.Position(), eye.Forward(), hit, kFinisherReach,
                         LayerMask::DefaultRaycastLayers) &&
        hit.collider->gameObject().CompareTag("Enemy")) {
        if (VREnemyAI* enemy = hit.collider->gameObject().GetComponent<VREnemyAI>()) {
            enemy->TakeDamage(recipe.damageBonus * kFinisherDamageScale);
            if (recipe.visualEffect) {
                GameObject* effect =
                    Instantiate(*recipe.visualEffect, hit.point, Quat::LookRotation(hit.normal));
                Destroy(effect, kFinisherEffectLife);
            }
        }
    }

    Tarn::InputBridge* input = Tarn::InputBridge::Instance();
    for (Tarn::ControllerHand hand : {Tarn::ControllerHand::Left, Tarn::ControllerHand::Right})
        input->VibrateController(1.0f, finisherVibrationStrength, finisherVibrationDuration, hand);
    if (recipe.audioEffect) AudioSource::PlayClipAtPoint(recipe.audioEffect, transform().Position());
    // Comes last, so the multiplier still holds the chain's value while the finisher's damage is
    // dealt.
    ResetCombo();
}

void VRComboManager::UpdateComboText() {
    if (!comboText) return;
    comboText->text = currentComboCount <= 0 ? std::string() : Format("x{0}", currentComboCount);
    // Fades from white to red: 5 hits give (1, 0.5, 0.5), and from 10 on the colour stays pure
    // red.
    const float t = std::clamp(static_cast<float>(currentComboCount) / 10.0f, 0.0f, 1.0f);
    comboText->color = Color(1.0f, 1.0f - t, 1.0f - t, 1.0f);
}
