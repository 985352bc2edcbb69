/*
 * Turns a hand's trigger contact with an enemy into a punch whose kind depends on how grip and
 * trigger are held. Speed decides whether the contact counts and how strong the vibration is,
 * while damage comes from the kind of hit alone. The combo is told before the damage is dealt.
 * Combo, vibration, sound and effect need only the enemy tag; damage and score also need the enemy
 * script on the touched object.
 */
#include "game/combat/VRHandInteraction.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/VRComboManager.h"
#include "game/enemies/VREnemyAI.h"
#include "game/flow/VRGameManager.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRHandInteraction);

namespace {
constexpr float kMinPunchSpeed = 2.0f;
constexpr float kSpeedWithoutBody = 5.0f;
constexpr float kPressed = 0.7f;
constexpr float kEffectLife = 2.0f;
constexpr int kFistScore = 10;
constexpr int kOtherScore = 5;
}  // namespace

void VRHandInteraction::Start() {
    handRigidbody.value = gameObject().GetComponent<Rigidbody>();
}

void VRHandInteraction::OnTriggerEnter(Collider& other) {
    // A hand carrying something does not punch.
    if (handGrabber && handGrabber->HoldingItem()) return;
    if (!other.gameObject().CompareTag("Enemy")) return;

    const float speed =
        handRigidbody.value ? Vec3::Magnitude(handRigidbody.value->velocity()) : kSpeedWithoutBody;
    const float strength = std::clamp(speed / maxPunchForce, 0.0f, 1.0f);
    // Slow touches end here, before they can lengthen the chain.
    if (speed < kMinPunchSpeed) return;

    std::string hitType;
    // One call yields both the damage factor and the name, which later selects score and
    // vibration.
    const float factor = GetHitType(hitType);
    const bool fist = hitType == "FIST";

    // A hand without a grabber has no side of its own; it counts as the right one.
    if (VRComboManager* combo = VRComboManager::Instance()) {
        const bool left = handGrabber && handGrabber->HandSide == Tarn::ControllerHand::Left;
        combo->RegisterHit(left ? ComboHitType::LeftPunch : ComboHitType::RightPunch);
    }

    if (VREnemyAI* enemy = other.gameObject().GetComponent<VREnemyAI>()) {
        const float damage = factor * basePunchDamage;
        enemy->TakeDamage(damage);
        if (VRGameManager* game = VRGameManager::Instance()) game->AddScore(fist ? kFistScore : kOtherScore);
        Debug::Log(Format("<color=orange>[HAND]</color> Hit Type: {0} | Damage: {1}", hitType, damage), this);
    }

    if (handGrabber) {
        // Anything but a fist vibrates at half strength: at half of maxPunchForce a fist gives 0.5
        // and a slap 0.25.
        Tarn::InputBridge::Instance()->VibrateController(1.0f, strength * (fist ? 1.0f : 0.5f),
                                                         hapticDuration, handGrabber->HandSide);
    }
    const Vector3 at = transform().Position();
    if (punchImpactSound) AudioSource::PlayClipAtPoint(punchImpactSound, at);
    if (punchImpactEffect) Destroy(Instantiate(*punchImpactEffect, at, Quat::Identity()), kEffectLife);
}

// Returns the damage factor and writes the kind's name into hitType on every path. Without a
// grabber there is no side whose buttons could be read, so the factor stays neutral at 1.
float VRHandInteraction::GetHitType(std::string& hitType) const {
    if (!handGrabber) {
        hitType = "UNKNOWN";
        return 1.0f;
    }
    const Tarn::InputBridge* input = Tarn::InputBridge::Instance();
    float grip = 0.0f, trigger = 0.0f;
    switch (handGrabber->HandSide) {
        case Tarn::ControllerHand::Left:
            grip = input->LeftGrip;
            trigger = input->LeftTrigger;
            break;
        case Tarn::ControllerHand::Right:
            grip = input->RightGrip;
            trigger = input->RightTrigger;
            break;
        default:
            hitType = "SLAP";
            return slapMultiplier;
    }
    // Tested before grip alone, which would otherwise claim every fist. Grip 0.9 with trigger 0.5
    // is a FINGER hit; trigger without grip falls through to SLAP.
    if (grip > kPressed && trigger > kPressed) {
        hitType = "FIST";
        return fistMultiplier;
    }
    if (grip > kPressed) {
        hitType = "FINGER";
        return fingerMultiplier;
    }
    hitType = "SLAP";
    return slapMultiplier;
}
