/*
 * Declares the component that moves two avatars' legs from one pair of trackers. The public
 * references and tuning values are inputs; the private part holds the calibration offsets, the
 * foot speeds and the flags by which Update chooses between trackers, animators and kick. Only the
 * main avatar is solved, and the mirror receives copies of its targets, hints or bone rotations.
 * References may be left empty: the code tests them and skips the part that needs them.
 */
#pragma once

#include "engine/core/World.h"

namespace engine {
class Animator;
class Collider;
class TwoBoneIKConstraint;
}  // namespace engine

namespace Tarn {
class CharacterIK;
}

// Turns two foot trackers into the legs of the main avatar and its mirror copy, plays the scripted
// kick on a button, and keeps the kick settings.
class VRKickManager : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> leftTrackerCube, rightTrackerCube;
    engine::Ref<engine::Transform> mainAvatarHips;
    // Written by SolveLeg in tracker mode and set onto the constraint tips during calibration.
    engine::Ref<engine::Transform> leftFootIKTarget, rightFootIKTarget;
    engine::Ref<engine::Transform> leftFootIKHint, rightFootIKHint;
    engine::Ref<engine::Transform> leftFootIKTarget_Mirror, rightFootIKTarget_Mirror;
    engine::Ref<engine::Transform> leftFootIKHint_Mirror, rightFootIKHint_Mirror;
    float stickThreshold = 0.1f;
    bool useNaturalKicks = false;
    // Compared with the foot's world height; above it a natural kick no longer turns the knee with
    // the foot.
    float highKickThreshold = 0.45f;  // metres
    float rotationDeadzone = 20.0f;   // degrees
    // Share of the foot's yaw passed to the knee: at 0.5, a foot turned by 40 degrees turns it by
    // 20.
    float kneeRotationFactor = 1.0f;
    // Multiplies the distance from upper leg to foot to push the knee hint outwards along that
    // line; KneeHint keeps a minimum reach for short distances.
    float extensionAggression = 3.0f;
    float lateralOpener = 0.2f;  // metres
    float heightOffset = 0.0f;   // metres
    engine::Ref<engine::TwoBoneIKConstraint> leftLegConstraintMain, rightLegConstraintMain;
    engine::Ref<engine::TwoBoneIKConstraint> leftLegConstraintMirror, rightLegConstraintMirror;
    engine::Ref<engine::Animator> mainAnimator, mirrorAnimator;
    engine::Ref<Tarn::CharacterIK> mainCharacterIK, mirrorCharacterIK;
    engine::Ref<engine::Collider> leftFootCollider, rightFootCollider;
    // Tracker speed a foot must exceed for its collider to be enabled; scripted kicks ignore it.
    float minVelocityForDamage = 2.0f;  // m/s

    // The scripted kick.
    float windUpSpeed = 25.0f;
    // Progress per second, not an angle: a phase is finished when the sum reaches 1, so 40 means
    // about 1/40 s.
    float snapSpeed = 40.0f;
    float retractionDuration = 0.05f;  // seconds
    engine::Ref<engine::Transform> leftUpperLeg_Main, leftLowerLeg_Main;
    engine::Ref<engine::Transform> rightUpperLeg_Main, rightLowerLeg_Main;
    engine::Ref<engine::Transform> leftUpperLeg_Mirror, leftLowerLeg_Mirror;
    engine::Ref<engine::Transform> rightUpperLeg_Mirror, rightLowerLeg_Mirror;

    // This frame's body-tracking state.
    bool IsTrackingAvailable = false;

    void Start() override;
    void Update() override;

    void CalibrateNow();
    void LoadSettings();
    void UpdateSettings(bool naturalMode, float extension, float lateral, float heightThreshold,
                        float rotationDeadzone);

private:
    // One leg's inputs, gathered so that the same solver serves both sides. The pointers are
    // borrowed for a single call and may be null.
    struct Leg {
        engine::Transform* tracker;
        engine::Transform* footTarget;
        engine::Transform* hint;
        engine::Transform* upperLeg;
        engine::Vector3 positionOffset;
        engine::Quaternion rotationOffset;
        bool isLeft;
    };

    void SetTrackerMode(bool active);
    void SolveBothLegs();
    void SolveLeg(const Leg& leg);
    engine::Vector3 KneeHint(const Leg& leg, const engine::Vector3& foot,
                             const engine::Quaternion& footRotation) const;
    bool IsThumbstickMoving() const;
    void UpdateFootVelocities();
    engine::Routine DelayedCalibration();
    void CheckKickButtons();
    void StartKick(bool isLeft);
    engine::Routine KickRoutine(bool isLeft);

    engine::Vector3 upperLegWindUpAngles{90.0f, 0.0f, 0.0f};
    // Euler angles in degrees on top of the pose at the kick's start. With the defaults the shin
    // folds by 120 degrees, and the snap brings it back to its starting angle.
    engine::Vector3 lowerLegWindUpAngles{-120.0f, 0.0f, 0.0f};
    engine::Vector3 lowerLegSnapAngles{0.0f, 0.0f, 0.0f};

    bool isKicking = false;
    bool sticksMoving = false;
    // Set while the sticks move and cleared by the calibration on the first tracked frame after
    // they rest.
    bool recalibratePending = false;
    bool isCalibrated = false;
    // Identity until the first calibration: a zero quaternion is no rotation at all.
    engine::Quaternion leftRotationOffset{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quaternion rightRotationOffset{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 leftPositionOffset{0.0f}, rightPositionOffset{0.0f};
    engine::Vector3 lastLeftTrackerPosition{0.0f}, lastRightTrackerPosition{0.0f};
    engine::Vector3 leftFootVelocity{0.0f}, rightFootVelocity{0.0f};
    bool warnedLeftLeg = false, warnedRightLeg = false;
};
