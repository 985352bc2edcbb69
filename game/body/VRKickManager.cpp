/*
 * Each frame picks who drives the legs: the trackers through the two-bone constraints, the
 * animators with CharacterIK's foot handling, or a scripted kick that writes the bones itself.
 * Calibration must run before the trackers take over, because it records the offsets from tracker
 * to foot target that SolveLeg adds back. Moving the sticks hands the legs to the animators, and
 * the first still frame calibrates again from the animated pose. isKicking keeps Update off the
 * legs until the kick routine ends. The foot colliders follow tracker speed, or the routine during
 * a kick's snap.
 */
#include "game/body/VRKickManager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/xr/BodyTracking.h"
#include "game/body/CharacterIK.h"
#include "game/flow/PrefsKeys.h"
#include "game/input/InputBridge.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRKickManager);

namespace {
constexpr float kHitWindowAfterSnap = 0.05f;  // seconds the foot stays dangerous after the snap
constexpr float kReturnSpeed = 8.0f;
constexpr float kFullLeg = 0.85f;   // metres: a leg this long gets no bend
constexpr float kMinReach = 0.6f;   // metres from the upper leg to the hint
constexpr float kSideStep = 0.15f;  // metres out to its own side before the knee opens
const Vector3 kUp(0.0f, 1.0f, 0.0f);

void Enable(Collider* collider, bool on) {
    if (collider) collider->SetEnabled(on);
}

void CopyPose(Transform* to, const Transform* from) {
    if (to && from) to->SetPositionAndRotation(from->Position(), from->Rotation());
}
}  // namespace

void VRKickManager::Start() {
    LoadSettings();
    // Both feet start harmless; from here on only tracker speed or a kick's snap switches a
    // collider on.
    Enable(leftFootCollider.Get(), false);
    Enable(rightFootCollider.Get(), false);
    if (!mainAvatarHips && mainCharacterIK) mainAvatarHips = &mainCharacterIK->transform();
    StartCoroutine(DelayedCalibration());
}

void VRKickManager::Update() {
    IsTrackingAvailable = BodyTracking::IsActive();
    if (isKicking) return;
    CheckKickButtons();
    // Catches a kick begun by the call above. Going on would let SetTrackerMode raise the
    // constraint weights over the bones the kick is writing.
    if (isKicking) return;
    if (!IsTrackingAvailable || !isCalibrated) {
        SetTrackerMode(false);
        return;
    }
    sticksMoving = IsThumbstickMoving();
    // Runs before the stick test, so the last positions stay current and the colliders keep
    // following foot speed while the sticks are in use.
    UpdateFootVelocities();
    if (sticksMoving) {
        SetTrackerMode(false);
        recalibratePending = true;
        return;
    }
    // While the sticks moved, the animators posed the legs, so the old offsets no longer match.
    // Measuring them again before SolveBothLegs makes the feet start from the pose they are in
    // instead of jumping.
    if (recalibratePending) {
        CalibrateNow();
        recalibratePending = false;
    }
    SolveBothLegs();
    SetTrackerMode(true);
}

// ---- tracked legs ---------------------------------------------------------------------------------------

Routine VRKickManager::DelayedCalibration() {
    // Until this real-time second is over isCalibrated stays false, and Update leaves the legs to
    // the animators.
    co_await WaitForSecondsRealtime(1.0f);
    CalibrateNow();
}

// Takes the feet as they stand now as the pose that belongs to the trackers' present pose. The
// targets are first moved onto the constraint tips, then the offsets are measured against those
// targets; in the other order they would describe an outdated target.
void VRKickManager::CalibrateNow() {
    const struct {
        TwoBoneIKConstraint* constraint;
        Transform* target;
    } feet[] = {{leftLegConstraintMain.Get(), leftFootIKTarget.Get()},
                {rightLegConstraintMain.Get(), rightFootIKTarget.Get()}};
    for (const auto& f : feet)
        if (f.constraint && f.constraint->tip) CopyPose(f.target, f.constraint->tip.Get());
    const struct {
        Transform* tracker;
        Transform* target;
        Quaternion& rotationOffset;
        Vector3& positionOffset;
    } offsets[] = {
        {leftTrackerCube.Get(), leftFootIKTarget.Get(), leftRotationOffset, leftPositionOffset},
        {rightTrackerCube.Get(), rightFootIKTarget.Get(), rightRotationOffset, rightPositionOffset}};
    for (const auto& o : offsets) {
        if (!o.tracker || !o.target) continue;
        // Chosen so that tracker rotation * offset gives the target's rotation back, which is the
        // product SolveLeg forms; the order of the factors matters in both places.
        o.rotationOffset = Quat::Inverse(o.tracker->Rotation()) * o.target->Rotation();
        // A difference in world axes, so turning a tracker on the spot does not shift the foot.
        // With the tracker at height 0.10 and the target at 0.08 the offset is -0.02, and lifting
        // the tracker to 0.50 puts the foot at 0.48 while heightOffset is 0.
        o.positionOffset = o.target->Position() - o.tracker->Position();
    }
    isCalibrated = true;
    Debug::Log("[KICK MANAGER] Calibration Complete.", this);
}

// Switches constraints, animator flag and CharacterIK together, so that two solvers do not pull at
// the same foot. It only sets states, so calling it every frame with the same value does no harm.
void VRKickManager::SetTrackerMode(bool active) {
    const float weight = active ? 1.0f : 0.0f;
    for (TwoBoneIKConstraint* c : {leftLegConstraintMain.Get(), rightLegConstraintMain.Get(),
                                   leftLegConstraintMirror.Get(), rightLegConstraintMirror.Get()})
        if (c) c->weight = weight;
    for (Animator* a : {mainAnimator.Get(), mirrorAnimator.Get()})
        if (a) a->SetBool("TrackersActive", active);
    for (Tarn::CharacterIK* ik : {mainCharacterIK.Get(), mirrorCharacterIK.Get()}) {
        if (!ik) continue;
        ik->IKFeetActive = !active;
        ik->RaycastFeetPosition = !active;
        // The component stays enabled in both modes; only its foot handling is turned on or off
        // above.
        ik->SetEnabled(true);
    }
}

bool VRKickManager::IsThumbstickMoving() const {
    const Tarn::InputBridge* input = Tarn::InputBridge::Instance();
    // The left stick counts in every direction, the right one only sideways. At a threshold of 0.1
    // a left stick at (0.08, 0.08) has magnitude 0.113 and counts as moving.
    return Vec2::Magnitude(input->LeftThumbstickAxis) > stickThreshold ||
           std::fabs(input->RightThumbstickAxis.x) > stickThreshold;
}

void VRKickManager::UpdateFootVelocities() {
    const float dt = Time::DeltaTime();
    // A frame without elapsed time would divide by zero below. The last positions are left alone
    // too, so the movement is counted in the next frame that has a duration.
    if (!(dt > 0.0f)) return;
    const struct {
        Transform* tracker;
        Vector3& last;
        Vector3& velocity;
        Collider* collider;
    } feet[] = {
        {leftTrackerCube.Get(), lastLeftTrackerPosition, leftFootVelocity, leftFootCollider.Get()},
        {rightTrackerCube.Get(), lastRightTrackerPosition, rightFootVelocity, rightFootCollider.Get()}};
    for (const auto& f : feet) {
        if (!f.tracker) continue;  // no tracker, no speed: the collider keeps its state
        const Vector3 now = f.tracker->Position();
        f.velocity = (now - f.last) / dt;
        f.last = now;
        // A foot that covers 0.03 m in 1/90 s moves at 2.7 m/s and passes the default limit of 2;
        // at 0.02 m it reaches 1.8 and the collider goes off again.
        Enable(f.collider, Vec3::Magnitude(f.velocity) > minVelocityForDamage);
    }
}

void VRKickManager::SolveBothLegs() {
    SolveLeg({leftTrackerCube.Get(), leftFootIKTarget.Get(), leftFootIKHint.Get(), leftUpperLeg_Main.Get(),
              leftPositionOffset, leftRotationOffset, true});
    SolveLeg({rightTrackerCube.Get(), rightFootIKTarget.Get(), rightFootIKHint.Get(),
              rightUpperLeg_Main.Get(), rightPositionOffset, rightRotationOffset, false});
    const struct {
        Transform* target;
        Transform* hint;
        Transform* mirrorTarget;
        Transform* mirrorHint;
    } mirrors[] = {{leftFootIKTarget.Get(), leftFootIKHint.Get(), leftFootIKTarget_Mirror.Get(),
                    leftFootIKHint_Mirror.Get()},
                   {rightFootIKTarget.Get(), rightFootIKHint.Get(), rightFootIKTarget_Mirror.Get(),
                    rightFootIKHint_Mirror.Get()}};
    // Runs after both legs are solved, so the mirror avatar gets this frame's targets. A missing
    // mirror hint still lets the foot follow.
    for (const auto& m : mirrors) {
        if (!m.mirrorTarget || !m.target) continue;
        CopyPose(m.mirrorTarget, m.target);
        if (m.mirrorHint && m.hint) m.mirrorHint->SetPosition(m.hint->Position());
    }
}

void VRKickManager::SolveLeg(const Leg& leg) {
    if (!leg.tracker || !leg.footTarget || !leg.upperLeg) {
        // Each leg has its own flag, so a missing reference is logged once per side and not every
        // frame.
        bool& warned = leg.isLeft ? warnedLeftLeg : warnedRightLeg;
        if (!warned)
            Debug::LogWarning(
                Format("[KICK MANAGER] {0} leg not solved: its tracker, foot target or upper leg "
                       "is missing.",
                       leg.isLeft ? "Left" : "Right"),
                this);
        warned = true;
        return;
    }
    const Vector3 foot = leg.tracker->Position() + leg.positionOffset + Vector3(0.0f, heightOffset, 0.0f);
    const Quaternion footRotation = leg.tracker->Rotation() * leg.rotationOffset;
    leg.footTarget->SetPositionAndRotation(foot, footRotation);
    // The hint is optional: without it, or without the hips, the foot still follows its tracker
    // and only the knee is left unsteered.
    if (!leg.hint || !mainAvatarHips) return;
    leg.hint->SetPosition(KneeHint(leg, foot, footRotation));
}

// Places the knee hint along the line from upper leg to foot, plus a bend that fades as the leg
// stretches. With the defaults and a foot 0.425 m straight below, the reach is 0.425 * 3 = 1.275 m
// and the blend 0.5, so the hint lies 1.275 m down, then 0.15 m along the hips' forward and 0.05 m
// along their up axis.
Vector3 VRKickManager::KneeHint(const Leg& leg, const Vector3& foot, const Quaternion& footRotation) const {
    const Transform& hips = *mainAvatarHips;
    const Vector3 upper = leg.upperLeg->Position();
    const Vector3 l = foot - upper;
    const float len = Vec3::Magnitude(l);
    // A foot right at the upper leg has no direction. The zero vector avoids a division by zero
    // and leaves just the bend to place the hint.
    Vector3 d = len > 1e-5f ? l / len : Vector3(0.0f);
    if (useNaturalKicks && !(foot.y > highKickThreshold)) {
        const float yaw = Vec3::SignedAngle(hips.Forward(), footRotation * Vector3(0.0f, 0.0f, 1.0f), kUp);
        // Beyond the deadzone the whole yaw is applied, not only the excess: with 20 degrees and a
        // factor of 1, a foot turned by 15 changes nothing and one turned by 30 swings the knee by
        // 30.
        if (std::fabs(yaw) > rotationDeadzone) d = Quat::AngleAxis(yaw * kneeRotationFactor, kUp) * d;
    }
    Vector3 bend = hips.Forward() * 0.3f + hips.Up() * 0.1f;
    const Vector3 outward = leg.isLeft ? -hips.Right() : hips.Right();
    // Measured towards the leg's own side, so a foot crossing to the other side gives a negative
    // value and never opens the knee.
    if (Vec3::Dot(l, outward) > kSideStep) bend += outward * lateralOpener;
    const float reach = std::max(len * extensionAggression, kMinReach);
    // Capped at 1, because a leg longer than kFullLeg would otherwise make the bend negative and
    // push the knee the opposite way.
    const float blend = std::min(len / kFullLeg, 1.0f);
    return upper + d * reach + bend * (1.0f - blend);
}

// ---- scripted kicks -------------------------------------------------------------------------------------

void VRKickManager::CheckKickButtons() {
    const Tarn::InputBridge* input = Tarn::InputBridge::Instance();
    const bool left = Input::GetKeyDown(KeyCode::Alpha7) || input->XButtonDown;
    const bool right = Input::GetKeyDown(KeyCode::Alpha8) || input->YButtonDown;
    // Left wins when both buttons go down in the same frame; only one kick can run at a time.
    if (left)
        StartKick(true);
    else if (right)
        StartKick(false);
}

void VRKickManager::StartKick(bool isLeft) {
    // The bones are written directly, so a kick without its side's thigh and shin would have nothing to
    // swing.
    if (!(isLeft ? leftUpperLeg_Main && leftLowerLeg_Main : rightUpperLeg_Main && rightLowerLeg_Main)) {
        Debug::LogWarning(Format("[KICK MANAGER] {0} kick skipped: its thigh or shin is missing.",
                                 isLeft ? "Left" : "Right"),
                          this);
        return;
    }
    StartCoroutine(KickRoutine(isLeft));
}

// Swings thigh and shin back, snaps the shin forward, holds briefly and returns to the starting
// pose, one step per frame. The speeds are progress per second: at 90 frames per second the
// default wind-up of 25 adds 0.28 a frame and ends after 4 steps, the snap of 40 after 3.
Routine VRKickManager::KickRoutine(bool isLeft) {
    isKicking = true;
    SetTrackerMode(false);
    // A running animator would overwrite the bone rotations set below, so both stay off until the
    // pose is restored.
    for (Animator* a : {mainAnimator.Get(), mirrorAnimator.Get()})
        if (a) a->SetEnabled(false);
    // Held as references and tested again after each wait, since a bone can be destroyed while the
    // kick is running.
    const Ref<Transform> thigh = isLeft ? leftUpperLeg_Main : rightUpperLeg_Main;
    const Ref<Transform> shin = isLeft ? leftLowerLeg_Main : rightLowerLeg_Main;
    const Ref<Transform> mirrorThigh = isLeft ? leftUpperLeg_Mirror : rightUpperLeg_Mirror;
    const Ref<Transform> mirrorShin = isLeft ? leftLowerLeg_Mirror : rightLowerLeg_Mirror;
    const Ref<Collider> foot = isLeft ? leftFootCollider : rightFootCollider;
    const Quaternion thighStart = thigh->LocalRotation();
    const Quaternion shinStart = shin->LocalRotation();
    // Multiplied on the right, so the angles turn about the bone's own axes, starting from
    // whatever pose it had when the kick began.
    const Quaternion thighWindUp = thighStart * Quat::Euler(upperLegWindUpAngles);
    const Quaternion shinWindUp = shinStart * Quat::Euler(lowerLegWindUpAngles);
    const Quaternion shinSnap = shinStart * Quat::Euler(lowerLegSnapAngles);
    const auto mirror = [&](bool withThigh) {
        if (withThigh && mirrorThigh && thigh) mirrorThigh->SetLocalRotation(thigh->LocalRotation());
        if (mirrorShin && shin) mirrorShin->SetLocalRotation(shin->LocalRotation());
    };

    float t = 0.0f;
    do {
        t += Time::DeltaTime() * windUpSpeed;
        if (thigh) thigh->SetLocalRotation(Quat::Lerp(thighStart, thighWindUp, t));
        if (shin) shin->SetLocalRotation(Quat::Lerp(shinStart, shinWindUp, t));
        mirror(true);
        co_await NextFrame();
    } while (t < 1.0f);

    // The foot becomes dangerous only now, so the backswing itself does not open the hit window.
    // Update returns early during a kick and cannot switch the collider back by tracker speed.
    Enable(foot.Get(), true);
    t = 0.0f;
    do {
        t += Time::DeltaTime() * snapSpeed;
        if (shin) shin->SetLocalRotation(Quat::Lerp(shinWindUp, shinSnap, t));
        // The thigh holds its wind-up pose during the snap, so only the shin needs copying.
        mirror(false);
        co_await NextFrame();
    } while (t < 1.0f);

    co_await WaitForSeconds(kHitWindowAfterSnap);
    Enable(foot.Get(), false);
    co_await WaitForSeconds(retractionDuration);

    t = 0.0f;
    do {
        t += Time::DeltaTime() * kReturnSpeed;
        // Blends from the present rotation rather than a fixed start, so each step covers a
        // growing share of what is left and the leg settles faster than linearly.
        if (thigh) thigh->SetLocalRotation(Quat::Lerp(thigh->LocalRotation(), thighStart, t));
        if (shin) shin->SetLocalRotation(Quat::Lerp(shin->LocalRotation(), shinStart, t));
        mirror(true);
        co_await NextFrame();
    } while (t < 1.0f);

    // Sets the exact starting pose, so rounding or blending leftovers do not add up from kick to
    // kick.
    if (thigh) thigh->SetLocalRotation(thighStart);
    if (shin) shin->SetLocalRotation(shinStart);
    co_await NextFrame();
    for (Animator* a : {mainAnimator.Get(), mirrorAnimator.Get()})
        if (a) a->SetEnabled(true);
    // Cleared last: as soon as it is false Update may move the legs again or start another kick.
    isKicking = false;
}

// ---- settings -------------------------------------------------------------------------------------------

void VRKickManager::LoadSettings() {
    if (Prefs::HasKey(PrefsKeys::KickNaturalMode))
        useNaturalKicks = Prefs::GetInt(PrefsKeys::KickNaturalMode) == 1;
    const struct {
        const char* key;
        float& field;
    } floats[] = {{PrefsKeys::KickExtension, extensionAggression},
                  {PrefsKeys::KickLateral, lateralOpener},
                  {PrefsKeys::KickHeightThreshold, highKickThreshold},
                  {PrefsKeys::KickRotationDeadzone, rotationDeadzone}};
    // Keys that were never stored leave the field at its present value, so a first run uses the
    // component's own defaults.
    for (const auto& f : floats)
        if (Prefs::HasKey(f.key)) f.field = Prefs::GetFloat(f.key);
    Debug::Log(Format("[KICK MANAGER] Settings Loaded. Natural: {0} | Aggression: {1}", useNaturalKicks,
                      extensionAggression),
               this);
}

// Applies the values at once and stores them under the keys LoadSettings reads, so both lists must
// change together. Nothing is clamped here.
void VRKickManager::UpdateSettings(bool naturalMode, float extension, float lateral, float heightThreshold,
                                   float rotationDeadzoneDegrees) {
    useNaturalKicks = naturalMode;
    extensionAggression = extension;
    lateralOpener = lateral;
    highKickThreshold = heightThreshold;
    rotationDeadzone = rotationDeadzoneDegrees;
    Prefs::SetInt(PrefsKeys::KickNaturalMode, naturalMode ? 1 : 0);
    Prefs::SetFloat(PrefsKeys::KickExtension, extension);
    Prefs::SetFloat(PrefsKeys::KickLateral, lateral);
    Prefs::SetFloat(PrefsKeys::KickHeightThreshold, heightThreshold);
    Prefs::SetFloat(PrefsKeys::KickRotationDeadzone, rotationDeadzoneDegrees);
    Prefs::Save();
}
