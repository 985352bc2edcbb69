#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {
class HandController;
}

// One attack slot as the scene sets it; read by value, never written at run time.
struct AttackSettings {
    std::string attackName;  // tag of the spawned charge; empty keeps the template's own
    engine::Ref<engine::GameObject> projectilePrefab;
    engine::Ref<engine::GameObject> fizzleEffectPrefab;  // spawned where a cancelled charge was
    float manaCost = 0.0f;
    float launchSpeed = 0.0f;  // metres per second
    bool isUnlocked = false;
    std::shared_ptr<engine::AudioClip> lockedSound;
};

// What one hand is charging.
struct HandChargeState {
    float chargeTime = 0.0f;
    engine::Ref<engine::GameObject> chargeObject;
    engine::Vector3 fullScale{0.0f};
    int slotIndex = -1;
    bool isReady = false;
    bool fromKeyboard = false;
    bool fullChargeReached = false;
    float lastLockedSoundTime = 0.0f;
};

// The magic attacks' manager owns the player's mana: launches spend it, crystals add to it without a
// cap, and the wrist displays read it every frame. A fist held at a slot's place around the head (or a
// slot key) grows that slot's object before the hand; opening the hand once it is full launches it.
class VRSpecialAttackManager : public engine::Behaviour {
public:
    float maxMana = 100.0f;  // a full bar; regeneration stops here
    float currentMana = 100.0f;
    float manaRegenRate = 1.5f;  // per second while below maxMana
    float chargeDuration = 2.0f;
    float maxFlightDistance = 100.0f;  // a launched charge goes after this distance over its speed
    std::vector<AttackSettings> attackSlots;
    float upThreshold = 0.45f;
    float sideThreshold = 0.45f;
    float spawnForwardOffset = 0.4f;
    engine::Ref<engine::Transform> headset;
    engine::Ref<engine::Transform> leftControllerAnchor;
    engine::Ref<engine::Transform> rightControllerAnchor;

    void Start() override;
    void Update() override;

private:
    void UpdateHand(bool isLeft, engine::Transform* anchor, HandChargeState& state,
                    const Tarn::HandController* handController);
    int GetSlotFromKeyboard(bool isLeft) const;
    int GetSlotFromHandPosition(const engine::Transform& anchor, bool isLeft) const;
    void StartCharge(engine::Transform& anchor, HandChargeState& state);
    void LaunchCharged(engine::Transform& anchor, HandChargeState& state, bool isLeft);
    void FizzleCharge(HandChargeState& state);
    void ResetHandState(HandChargeState& state);
    engine::Routine ShrinkAndDestroy(engine::Ref<engine::GameObject> target);
    // The slot a charge was started from, or none when the list has changed under it.
    const AttackSettings* Slot(int index) const;

    engine::Fresh<HandChargeState> leftState;
    engine::Fresh<HandChargeState> rightState;
    engine::Fresh<engine::Ref<Tarn::HandController>> leftHand;
    engine::Fresh<engine::Ref<Tarn::HandController>> rightHand;
    engine::Fresh<bool> warnedMissingLeftAnchor;
    engine::Fresh<bool> warnedMissingRightAnchor;
};
