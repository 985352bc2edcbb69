/*
 * Runs a charge cycle for each hand from the same code, with separate state per hand and one
 * shared mana pool. Each frame Update regenerates mana, then UpdateHand reads keys, trigger and
 * grip and moves that hand between idle, charging, ready and released. A charge is spawned by
 * StartCharge, grows in UpdateHand, and leaves through LaunchCharged or FizzleCharge.
 * ResetHandState must follow either exit, because both still need the slot stored in the state.
 */
#include "game/combat/VRSpecialAttackManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabber.h"
#include "game/hands/HandController.h"
#include "game/input/InputBridge.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRSpecialAttackManager);

namespace {
constexpr float kFist = 0.7f;
constexpr float kLockedSoundInterval = 1.0f;
constexpr float kShrinkSeconds = 0.3f;

struct Pulse {
    float frequency, amplitude, duration;
};
constexpr Pulse kLaunchPulse{0.2f, 1.0f, 0.2f};
constexpr float kChargeFrequency = 0.1f;
constexpr float kChargeDuration = 0.1f;

void Vibrate(const Pulse& pulse, bool isLeft) {
    Tarn::InputBridge::Instance()->VibrateController(
        pulse.frequency, pulse.amplitude, pulse.duration,
        isLeft ? Tarn::ControllerHand::Left : Tarn::ControllerHand::Right);
}

// Colliders of the object and of its active children.
void SetCollidersEnabled(GameObject& object, bool enabled) {
    for (Collider* c : object.GetComponentsInChildren<Collider>()) c->SetEnabled(enabled);
}
}  // namespace

// The controllers are looked up once, below the anchors. A hand without one counts as never
// holding an item, so its casting is not blocked.
void VRSpecialAttackManager::Start() {
    if (leftControllerAnchor)
        leftHand.value = leftControllerAnchor->gameObject().GetComponentInChildren<Tarn::HandController>();
    if (rightControllerAnchor)
        rightHand.value = rightControllerAnchor->gameObject().GetComponentInChildren<Tarn::HandController>();
}

void VRSpecialAttackManager::Update() {
    // Mana raised above the maximum (crystals) is neither regenerated nor cut back.
    if (currentMana < maxMana)
        currentMana = std::min(currentMana + manaRegenRate * Time::DeltaTime(), maxMana);
    // The left hand runs first, so mana it spends on a launch is already gone when the right hand
    // checks its cost.
    UpdateHand(true, leftControllerAnchor.Get(), leftState.value, leftHand.value.Get());
    UpdateHand(false, rightControllerAnchor.Get(), rightState.value, rightHand.value.Get());
}

// The order of the steps matters: a held item cancels the charge before a release could launch it,
// a start comes before the growth step so a new charge grows in its first frame, and release is
// handled before growth.
void VRSpecialAttackManager::UpdateHand(bool isLeft, Transform* anchor, HandChargeState& state,
                                        const Tarn::HandController* handController) {
    // Everything a hand does starts at, follows or flies from its anchor.
    if (!anchor) {
        bool& warned = isLeft ? warnedMissingLeftAnchor.value : warnedMissingRightAnchor.value;
        if (!warned)
            Debug::LogWarning(Format("[SPECIAL ATTACK] No {0} controller anchor: that hand casts nothing.",
                                     isLeft ? "left" : "right"),
                              this);
        warned = true;
        return;
    }
    // A charge that removed itself in the hand must not hand its progress on to the next one.
    if (state.slotIndex != -1 && !state.chargeObject) ResetHandState(state);

    const int keySlot = GetSlotFromKeyboard(isLeft);
    const bool keyHeld = keySlot != -1;
    const Tarn::InputBridge* input = Tarn::InputBridge::Instance();
    const float trigger = isLeft ? input->LeftTrigger : input->RightTrigger;
    const float grip = isLeft ? input->LeftGrip : input->RightGrip;
    // Both trigger and grip must pass the limit to make a fist; letting either one go counts as
    // opening the hand.
    const bool gesture = trigger > kFist && grip > kFist;
    const bool holding = handController && handController->grabber && handController->grabber->HoldingItem();
    const bool inputActive = keyHeld || gesture;

    if (holding && state.chargeObject) {
        FizzleCharge(state);
        ResetHandState(state);
        return;
    }

    if (inputActive && !holding && !state.chargeObject) {
        // A slot key wins over the hand's position. The slot is chosen only here, so moving the
        // hand during a charge does not change the attack.
        const int slot = keyHeld ? keySlot : GetSlotFromHandPosition(*anchor, isLeft);
        if (slot == -1 || slot >= static_cast<int>(attackSlots.size())) return;
        const AttackSettings settings = attackSlots[slot];
        if (!settings.isUnlocked) {
            const float now = Time::GameTime();
            // The condition holds on every frame of a held fist, so the sound is limited to once
            // per interval and hand.
            if (now - state.lastLockedSoundTime > kLockedSoundInterval) {
                if (settings.lockedSound)
                    AudioSource::PlayClipAtPoint(settings.lockedSound, anchor->Position());
                state.lastLockedSoundTime = now;
            }
            return;
        }
        // The cost is only checked here and is taken at launch, so a charge that fizzles costs
        // nothing.
        if (currentMana >= settings.manaCost) {
            // Stored before StartCharge, which finds its settings through this index.
            state.slotIndex = slot;
            state.fromKeyboard = keyHeld;
            StartCharge(*anchor, state);
        }
    }

    if (!inputActive) {
        if (!state.chargeObject) return;
        if (state.isReady) {
            const AttackSettings* settings = Slot(state.slotIndex);
            // A slot that no longer exists counts as speed 0 and takes the fizzle path below,
            // without spending mana.
            const float speed = settings ? settings->launchSpeed : 0.0f;
            if (std::isfinite(speed) && speed > 0.0f) {
                currentMana -= settings->manaCost;  // two launches in one frame may take it below 0
                LaunchCharged(*anchor, state, isLeft);
            } else {
                // Without a finite forward speed it would stand still forever or fill physics with
                // infinities.
                Debug::LogWarning(Format("[SPECIAL ATTACK] Slot {0} has no usable launch speed ({1}); "
                                         "the charge fizzles.",
                                         state.slotIndex, speed),
                                  this);
                FizzleCharge(state);
            }
        } else {
            FizzleCharge(state);
        }
        ResetHandState(state);
        return;
    }

    if (holding || !state.chargeObject) return;
    state.chargeTime += Time::DeltaTime();
    // With a duration of 2 s, 0.5 s of charging gives 0.25, a quarter of the full size. A duration
    // of 0 or less is full at once and avoids the division.
    const float progress =
        chargeDuration > 0.0f ? std::clamp(state.chargeTime / chargeDuration, 0.0f, 1.0f) : 1.0f;
    state.chargeObject->transform().SetLocalScale(state.fullScale * progress);
    if (!state.fromKeyboard) {
        float amplitude = 1.0f;
        if (progress < 1.0f) {
            // Strength climbs with the charge, for example 0.4 at half. The first full frame sends
            // 0 and later ones 1, so a short gap marks the moment it is ready.
            amplitude = 0.1f + 0.6f * progress;
        } else if (!state.fullChargeReached) {
            state.fullChargeReached = true;
            amplitude = 0.0f;
        }
        Vibrate({kChargeFrequency, amplitude, kChargeDuration}, isLeft);
    }
    // Set after the release branch has run, so a charge can be launched from the next frame at the
    // earliest.
    if (state.chargeTime >= chargeDuration) state.isReady = true;
}

int VRSpecialAttackManager::GetSlotFromKeyboard(bool isLeft) const {
    if (isLeft) {
        if (Input::GetKey(KeyCode::Alpha3)) return 2;
        if (Input::GetKey(KeyCode::Alpha4)) return 3;
        return -1;
    }
    if (Input::GetKey(KeyCode::Alpha1)) return 0;
    if (Input::GetKey(KeyCode::Alpha2)) return 1;
    return -1;
}

// Measures the hand in the headset's own space, so the places turn and tilt with the head. With
// limits of 0.45, a right hand at x 0.5, y 0.1 picks slot 1, and at x 0.5, y 0.6 slot 0. The left
// hand reaches only slots 2 and 3.
int VRSpecialAttackManager::GetSlotFromHandPosition(const Transform& anchor, bool isLeft) const {
    if (!headset) return -1;
    const Vector3 local = headset->InverseTransformPoint(anchor.Position());
    // Raised wins over held out.
    if (local.y > upThreshold) return isLeft ? 2 : 0;
    if (isLeft) return local.x < -sideThreshold ? 3 : -1;
    return local.x > sideThreshold ? 1 : -1;
}

// Leaves chargeObject empty when the slot, its template or the spawned object is missing; the
// caller then simply has no charge.
void VRSpecialAttackManager::StartCharge(Transform& anchor, HandChargeState& state) {
    const AttackSettings* settings = Slot(state.slotIndex);
    if (!settings || !settings->projectilePrefab) return;
    const GameObject& prefab = *settings->projectilePrefab;
    GameObject* charge =
        Instantiate(prefab, anchor.Position() + anchor.Forward() * spawnForwardOffset, anchor.Rotation());
    if (!charge) return;
    state.chargeObject = charge;
    if (!settings->attackName.empty()) charge->tag = settings->attackName;
    // Taken from the template because the charge itself is set to zero size next; growth and
    // launch both scale from this value.
    state.fullScale = prefab.transform().LocalScale();
    charge->transform().SetLocalScale(Vector3(0.0f));
    charge->transform().SetParent(&anchor, true);
    // Kinematic and without colliders while in the hand, so it follows the anchor and hits
    // nothing; LaunchCharged undoes both.
    if (auto* body = charge->GetComponent<Rigidbody>()) body->isKinematic = true;
    SetCollidersEnabled(*charge, false);
}

// The caller must have checked that the launch speed is finite and above 0, since the lifetime is
// divided by it.
void VRSpecialAttackManager::LaunchCharged(Transform& anchor, HandChargeState& state, bool isLeft) {
    const AttackSettings* settings = Slot(state.slotIndex);
    GameObject* charge = state.chargeObject.Get();
    if (!settings || !charge) return;
    const float speed = settings->launchSpeed;
    charge->transform().SetParent(nullptr, true);
    // A ready charge is already at full progress, but the scale is set again now that the parent
    // is gone.
    charge->transform().SetLocalScale(state.fullScale);
    auto* body = charge->GetComponent<Rigidbody>();
    if (!body) body = charge->AddComponent<Rigidbody>();
    body->isKinematic = false;
    body->useGravity = false;
    body->collisionDetectionMode = CollisionDetectionMode::Continuous;
    body->SetVelocity(anchor.Forward() * speed);
    SetCollidersEnabled(*charge, true);
    Vibrate(kLaunchPulse, isLeft);
    // At 25 m/s and a range of 100 m the charge is removed after 4 s if nothing ended it sooner.
    Destroy(charge, maxFlightDistance / speed);
    state.chargeObject = nullptr;
}

// Reads the slot for its effect, so it has to run before the state is reset. Does nothing when the
// hand has no charge.
void VRSpecialAttackManager::FizzleCharge(HandChargeState& state) {
    GameObject* charge = state.chargeObject.Get();
    if (!charge) return;
    const AttackSettings* settings = Slot(state.slotIndex);
    if (settings && settings->fizzleEffectPrefab) {
        // The effect removes itself.
        Instantiate(*settings->fizzleEffectPrefab, charge->transform().Position(),
                    charge->transform().Rotation());
        Destroy(charge);
        return;
    }
    StartCoroutine(ShrinkAndDestroy(charge));
}

// Keeps lastLockedSoundTime, so the sound limit outlives a charge. The scale and the keyboard flag
// stay too, as the next start overwrites them.
void VRSpecialAttackManager::ResetHandState(HandChargeState& state) {
    state.chargeObject = nullptr;
    state.chargeTime = 0.0f;
    state.isReady = false;
    state.fullChargeReached = false;
    state.slotIndex = -1;
}

// Holds a reference that is tested again after each wait, because the object may disappear between
// frames.
Routine VRSpecialAttackManager::ShrinkAndDestroy(Ref<GameObject> target) {
    if (!target) co_return;
    // Detached first, so the shrinking charge stays behind instead of following the hand.
    target->transform().SetParent(nullptr, true);
    const Vector3 start = target->transform().LocalScale();
    float t = 0.0f;
    while (t < kShrinkSeconds) {
        if (!target) co_return;
        t += Time::DeltaTime();
        // Halfway, at 0.15 of 0.3 s, the object has half its starting size.
        target->transform().SetLocalScale(start * (1.0f - std::min(t / kShrinkSeconds, 1.0f)));
        co_await NextFrame();
    }
    if (target) Destroy(target.Get());
}

// The pointer leads into attackSlots itself, so it must not be kept across a change of that list.
const AttackSettings* VRSpecialAttackManager::Slot(int index) const {
    if (index < 0 || index >= static_cast<int>(attackSlots.size())) return nullptr;
    return &attackSlots[index];
}
