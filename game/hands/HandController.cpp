/*
 * Chooses once per frame which mechanism shapes the hand: a fixed override pose, a blend around
 * the held item's pose, the held item's own pose, or the idle pose. Update first detects a changed
 * item, then reads the controller, then runs the chosen branch. Grabs and drops arrive both
 * through the grabber's events and through polling, with PreviousHeldObject as the shared record
 * of what was last handled. The animator, pose blender and auto poser act on the same hand, so
 * switching to one generally turns others off.
 */
#include "game/hands/HandController.h"

#include "game/grab/GrabPoint.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/hands/poses/AutoPoser.h"
#include "game/hands/poses/HandPoseBlender.h"
#include "game/hands/poses/HandPoser.h"
#include "game/input/ControllerOffsetHelper.h"
#include "game/input/InputBridge.h"

namespace Tarn {

using namespace engine;

TARN_REGISTER_COMPONENT(HandController);

namespace {
// Animator layers of every hand model.
constexpr int kBaseLayer = 0;
constexpr int kThumbLayer = 1;
constexpr int kPointLayer = 2;
// An index finger resting on the trigger bends at least this far.
constexpr float kRestingIndex = 0.1f;
}  // namespace

void HandController::Start() {
    // Looked up first because both offset getters read it. Without a helper they return zero,
    // which places the hand exactly on its anchor.
    rt_->offsetHelper = GetComponent<ControllerOffsetHelper>();
    if (HandAnchor) {
        // Parenting comes before the offsets, since those are local to the anchor.
        transform().SetParent(HandAnchor.Get());
        if (ResetHandAnchorPosition) {
            transform().SetLocalPosition(GetControllerOffsetPosition());
            transform().SetLocalEulerAngles(GetControllerOffsetRotation());
        }
    }
    if (!grabber) grabber = GetComponentInChildren<Grabber>();
    // Needs the grabber resolved above, as it does nothing without one.
    SubscribeToGrabber();
    SetHandAnimator();
    rt_->input = InputBridge::Instance();
}

void HandController::SubscribeToGrabber() {
    if (!grabber) return;
    grabber->onAfterGrabEvent.AddListener(this, &HandController::OnGrabberGrabbed);
    grabber->onReleaseEvent.AddListener(this, &HandController::OnGrabberReleased);
}

void HandController::Update() {
    // Runs before the branches below because it sets UseBlending and the current pose for a newly
    // held item; otherwise the first frame of a grab would take the wrong branch.
    CheckForGrabChange();
    if (ReadControllerInputs) UpdateFromInputs();

    // The order is the priority: an override beats any held item, and blending beats the plain
    // held pose.
    if (HandPoseOverride) {
        UpdateHandPoser();
    } else if (HoldingObject() && UseBlending) {
        HandPoseBlender* blender = PoseBlender();
        // The ranges are applied again every frame, before the finger values move, so a change of
        // active grab point takes effect at once.
        if (GrabPoint* point = Held()->ActiveGrabPoint; blender && point) ApplyBlendRanges(*blender, *point);
        UpdateHandPoserBlendState();
    } else if (HoldingObject()) {
        UpdateHeldObjectState();
    } else {
        UpdateIdleState();
    }
}

void HandController::ApplyBlendRanges(HandPoseBlender& blender, const GrabPoint& point) {
    blender.SetIndexBlend(point.IndexBlendMin, point.IndexBlendMax);
    blender.SetThumbBlend(point.ThumbBlendMin, point.ThumbBlendMax);
}

Grabbable* HandController::Held() const {
    // Null means either no grabber or an empty one, so callers need a single test.
    if (!grabber) return nullptr;
    Grabbable* held = grabber->HeldGrabbable;
    return held;
}

HandPoser* HandController::FindHandPoser() {
    // A cached poser that has been disabled or deactivated is searched for again, so a swapped
    // hand model is picked up. The result can still be null.
    if (!handPoser || !handPoser->IsActiveAndEnabled()) handPoser = GetComponentInChildren<HandPoser>();
    return handPoser.Get();
}

HandPoseBlender* HandController::PoseBlender() const {
    return rt_->poseBlender.Get();
}

InputBridge& HandController::Input() {
    if (!rt_->input) rt_->input = InputBridge::Instance();
    return *rt_->input;
}

bool HandController::HoldingObject() const {
    return Held() != nullptr;
}

bool HandController::IsAnimatorGrabbable() const {
    // A true result also proves that HandAnimator is set; UpdateAnimimationStates relies on this
    // when it dereferences the animator.
    return HandAnimator && HoldingObject() && Held()->handPoseType == HandPoseKind::AnimatorID;
}

bool HandController::IsHandPoserGrabbable() const {
    return handPoser && HoldingObject() && Held()->handPoseType == HandPoseKind::HandPose;
}

bool HandController::IsAutoPoserGrabbable() const {
    if (!autoPoser || !HoldingObject()) return false;
    const HandPoseKind kind = Held()->handPoseType;
    return kind == HandPoseKind::AutoPoseOnce || kind == HandPoseKind::AutoPoseContinuous;
}

Vector3 HandController::GetControllerOffsetPosition() const {
    return rt_->offsetHelper ? rt_->offsetHelper->OffsetPosition : Vector3(0.0f);
}

Vector3 HandController::GetControllerOffsetRotation() const {
    return rt_->offsetHelper ? rt_->offsetHelper->OffsetRotation : Vector3(0.0f);
}

std::shared_ptr<HandPose> HandController::GetDefaultOpenPose() {
    // A pose already assigned to the field wins; otherwise the loaded one is kept there and
    // reused.
    if (!DefaultOpenPose) DefaultOpenPose = HandPose::Load("Open");
    return DefaultOpenPose;
}

std::shared_ptr<HandPose> HandController::GetDefaultClosedPose() {
    if (!DefaultClosePose) DefaultClosePose = HandPose::Load("Closed");
    return DefaultClosePose;
}

void HandController::EnableHandAnimator() {
    if (!HandAnimator) return;
    if (!HandAnimator->enabled()) HandAnimator->SetEnabled(true);
    // With the pose cleared, UpdateHandPoser sees no current pose and applies the item's pose
    // again the next time it is needed.
    if (handPoser) handPoser->CurrentPose = nullptr;
}

void HandController::DisableHandAnimator() {
    if (HandAnimator && HandAnimator->enabled()) HandAnimator->SetEnabled(false);
}

void HandController::EnableHandPoser() {
    // The animator is switched off only when there is a poser to take over the hand.
    if (handPoser) DisableHandAnimator();
}

void HandController::DisablePoseBlender() {
    if (HandPoseBlender* blender = PoseBlender()) blender->UpdatePose = false;
}

void HandController::DisableAutoPoser() {
    if (autoPoser) autoPoser->UpdateContinuously = false;
}

void HandController::EnableAutoPoser(bool continuous) {
    if (!autoPoser || !autoPoser->gameObject().ActiveInHierarchy()) {
        // The component beside the hand poser is preferred over one found elsewhere among the
        // children.
        AutoPoser* found = handPoser ? handPoser->GetComponent<AutoPoser>() : nullptr;
        autoPoser = found ? found : GetComponentInChildren<AutoPoser>();
    }
    // Without an auto poser, the animator and blender stay as they were.
    if (!autoPoser) return;
    autoPoser->UpdateContinuously = continuous;
    // A single pose is computed right here, since continuous updating has just been turned off.
    if (!continuous) autoPoser->UpdateAutoPoseOnce();
    DisableHandAnimator();
    DisablePoseBlender();
}

void HandController::SetHandAnimator() {
    if (!HandAnimator || !HandAnimator->gameObject().ActiveInHierarchy())
        HandAnimator = GetComponentInChildren<Animator>();
}

// Returning true promises that both handPoser and the blender are set; UpdateHandPoserIdleState
// dereferences them without further checks.
bool HandController::SetupPoseBlender() {
    HandPoser* poser = FindHandPoser();
    if (!poser) return false;
    RunState& s = rt_.value;
    if (!s.poseBlender || !s.poseBlender->IsActiveAndEnabled())
        s.poseBlender = poser->GetComponentInChildren<HandPoseBlender>();
    if (!s.poseBlender) {
        HandPoseBlender* blender = poser->gameObject().AddComponent<HandPoseBlender>();
        // Held off while the blender receives its two poses; the idle update turns it on.
        blender->UpdatePose = false;
        blender->Pose1 = GetDefaultOpenPose();
        blender->Pose2 = GetDefaultClosedPose();
        s.poseBlender = blender;
    }
    return true;
}

// The override wins over the held item's pose. With neither, the current pose stays, but the poser
// is still notified.
void HandController::UpdateCurrentHandPose() {
    if (!handPoser) return;
    if (HandPoseOverride)
        handPoser->CurrentPose = HandPoseOverride;
    else if (Grabbable* held = Held())
        handPoser->CurrentPose = held->SelectedHandPose;
    handPoser->OnPoseChanged();
}

void HandController::SetBlendedLayerWeight(float /*min*/, float max, float amount, int layer) {
    // For example, a maximum of 0.8 and an amount of 0.5 give a weight of 0.4.
    if (HandAnimator) HandAnimator->SetLayerWeight(layer, max * amount);
}

void HandController::OnGrabberGrabbed(Grabbable* grabbable) {
    if (!grabbable) return;
    if (grabbable->SelectedHandPose) {
        UpdateCurrentHandPose();
    } else if (grabbable->handPoseType == HandPoseKind::HandPose) {
        // The fallback is stored on the item itself, so UpdateHandPoser later compares against the
        // same pose and the item keeps it for further grabs.
        grabbable->SelectedHandPose = GetDefaultClosedPose();
        UpdateCurrentHandPose();
    }
}

void HandController::OnGrabberReleased(Grabbable* /*grabbable*/) {
    OnGrabDrop();
}

void HandController::CheckForGrabChange() {
    if (!grabber) return;
    Grabbable* held = Held();
    if (!held) {
        // A drop already handled through the release event has cleared PreviousHeldObject, so it
        // is not repeated here.
        if (PreviousHeldObject) OnGrabDrop();
    } else if (&held->gameObject() != PreviousHeldObject.Get()) {
        // Passing directly from one item to another lands here without a drop in between.
        OnGrabChange(&held->gameObject());
    }
}

void HandController::UpdateFromInputs() {
    if (!grabber || !grabber->IsActiveAndEnabled()) {
        // A replacement found here is first read on the next frame; until then the hand counts as
        // fully relaxed.
        grabber = GetComponentInChildren<Grabber>();
        GripAmount = PointAmount = ThumbAmount = 0.0f;
        return;
    }
    RunState& s = rt_.value;
    const InputBridge& in = Input();
    // For any other hand side, the values of the last reading remain in use.
    if (grabber->HandSide == ControllerHand::Left) {
        s.indexIsNear = in.LeftTriggerNear;
        s.thumbIsNear = in.LeftThumbNear;
        s.triggerValue = in.LeftTrigger;
        s.gripValue = in.LeftGrip;
    } else if (grabber->HandSide == ControllerHand::Right) {
        s.indexIsNear = in.RightTriggerNear;
        s.thumbIsNear = in.RightThumbNear;
        s.triggerValue = in.RightTrigger;
        s.gripValue = in.RightGrip;
    }
    GripAmount = s.gripValue;
    ThumbAmount = s.thumbIsNear ? 0.0f : 1.0f;
    // A released trigger gives 0.5 and a half-pulled one 0.25; under SteamVR these are 0.25 and
    // 0.125.
    PointAmount = (1.0f - s.triggerValue) * (in.InputSource == InputSourceKind::SteamVR ? 0.25f : 0.5f);
    if (in.SupportsIndexTouch) {
        // A finger lifted off the trigger points fully, unless the trigger reads as fully pulled,
        // where the amount is zero.
        if (!s.indexIsNear && PointAmount != 0.0f) PointAmount = 1.0f;
    } else if (s.triggerValue == 0.0f) {
        // Without touch sensing, a completely released trigger stands for a lifted finger.
        PointAmount = 1.0f;
    }
}

void HandController::UpdateIdleState() {
    switch (IdlePoseType) {
        case IdleHandPoseType::HandPoser:
            UpdateHandPoserIdleState();
            break;
        case IdleHandPoseType::Animator:
            UpdateAnimimationStates();
            break;
        case IdleHandPoseType::AutoPoser:
            EnableAutoPoser(true);
            break;
        case IdleHandPoseType::None:
            break;
    }
}

void HandController::UpdateHandPoserIdleState() {
    // The animator is stopped first so that it and the blender do not both drive the model.
    DisableHandAnimator();
    if (!SetupPoseBlender()) return;
    RunState& s = rt_.value;
    HandPoseBlender& blender = *s.poseBlender;
    blender.UpdatePose = true;
    if (UseIndexFingerTracking && Input().IsValveIndexController()) {
        UpdateIndexFingerBlending();
        return;
    }
    // Clamping to 1 makes a long frame land on the target instead of overshooting it.
    const float t = Mathf::Clamp01(Time::DeltaTime() * handPoser->AnimationSpeed);
    blender.ThumbValue += ((s.thumbIsNear ? 1.0f : 0.0f) - blender.ThumbValue) * t;
    float index = s.triggerValue;
    // A trigger value of 0.04 becomes 0.1 while the finger touches the trigger, and stays 0.04
    // otherwise.
    if (index < kRestingIndex && s.indexIsNear) index = kRestingIndex;
    blender.IndexValue += (index - blender.IndexValue) * t;
    blender.GripValue += (s.gripValue - blender.GripValue) * t;
}

void HandController::UpdateIndexFingerBlending() {}

// The idle update eases GripValue toward the controller's grip, so the reset must come after it.
void HandController::UpdateHandPoserBlendState() {
    UpdateHandPoserIdleState();
    // The held pose keeps its last three fingers; only index and thumb move inside the point's ranges.
    if (HandPoseBlender* blender = PoseBlender()) blender->GripValue = 0.0f;
}

// Auto-posed items match neither test; OnGrabChange has already set the auto poser going for them.
void HandController::UpdateHeldObjectState() {
    if (IsAnimatorGrabbable())
        UpdateAnimimationStates();
    else if (IsHandPoserGrabbable())
        UpdateHandPoser();
}

void HandController::UpdateHandPoser() {
    if (!DoUpdateHandPoser) return;
    HandPoser* poser = FindHandPoser();
    Grabbable* held = Held();
    // Past this check, either an override exists or both poser and held are non-null, which the
    // comparison further down depends on.
    if (!HandPoseOverride && !(grabber && poser && held && held->handPoseType == HandPoseKind::HandPose))
        return;
    // A blender left running would keep writing its own mix over the pose applied next.
    if (HandPoseBlender* blender = PoseBlender(); blender && blender->UpdatePose) blender->UpdatePose = false;
    // An override is applied every frame, an item's pose only when it differs from the current
    // one.
    if (HandPoseOverride)
        UpdateCurrentHandPose();
    else if (!poser->CurrentPose || poser->CurrentPose != held->SelectedHandPose)
        UpdateCurrentHandPose();
}

void HandController::UpdateAnimimationStates() {
    if (!DoUpdateAnimationStates) return;
    // An earlier pose-driven state may have switched the animator off, so an item that needs it
    // turns it back on.
    if (IsAnimatorGrabbable() && !HandAnimator->IsActiveAndEnabled()) EnableHandAnimator();
    if (!HandAnimator || !HandAnimator->IsActiveAndEnabled() || !HandAnimator->runtimeAnimatorController)
        return;

    RunState& s = rt_.value;
    Animator& animator = *HandAnimator;
    // At speed 20 and a 0.01 s frame, t is 0.2: a value easing from 0 to 1 reaches 0.2, then 0.36.
    const float t = Mathf::Clamp01(Time::DeltaTime() * HandAnimationSpeed);
    s.smoothedGrip += (GripAmount - s.smoothedGrip) * t;
    s.smoothedThumb += (ThumbAmount - s.smoothedThumb) * t;
    s.smoothedPoint += (PointAmount - s.smoothedPoint) * t;
    animator.SetFloat("Flex", s.smoothedGrip);
    animator.SetLayerWeight(kThumbLayer, s.smoothedThumb);
    animator.SetLayerWeight(kPointLayer, s.smoothedPoint);

    Grabbable* held = Held();
    if (held) {
        // The weights set above suit an empty hand. A held item starts from zero, and only an
        // active grab point raises layers again.
        animator.SetLayerWeight(kBaseLayer, 0.0f);
        animator.SetLayerWeight(kThumbLayer, 0.0f);
        animator.SetLayerWeight(kPointLayer, 0.0f);
        PoseId = static_cast<int>(held->CustomHandPose);
        if (GrabPoint* point = held->ActiveGrabPoint) {
            animator.SetLayerWeight(kBaseLayer, 1.0f);
            animator.SetFloat("Flex", 1.0f);
            SetBlendedLayerWeight(point->IndexBlendMin, point->IndexBlendMax, PointAmount, kPointLayer);
            SetBlendedLayerWeight(point->ThumbBlendMin, point->ThumbBlendMax, ThumbAmount, kThumbLayer);
        } else if (grabber->HoldingItem()) {
            // These were already used for this frame's easing. With ReadControllerInputs on,
            // UpdateFromInputs replaces them on the next frame.
            PointAmount = 0.0f;
            GripAmount = 1.0f;
            ThumbAmount = 0.0f;
        }
    }
    // An empty hand sends 0, while PoseId keeps the last held item's value.
    animator.SetInteger("Pose", held ? PoseId : 0);
}

void HandController::OnGrabChange(GameObject* newlyHeld) {
    Grabbable* held = Held();
    if (held && !HandPoseOverride) {
        switch (held->handPoseType) {
            case HandPoseKind::AnimatorID:
                EnableHandAnimator();
                break;
            case HandPoseKind::HandPose:
                if (held->SelectedHandPose) UseHeldPose(*held);
                break;
            case HandPoseKind::AutoPoseOnce:
                EnableAutoPoser(false);
                break;
            case HandPoseKind::AutoPoseContinuous:
                EnableAutoPoser(true);
                break;
            case HandPoseKind::None:
                break;
        }
    }
    // Recorded even when an override suppressed the switch above; otherwise CheckForGrabChange
    // would report the same item every frame.
    PreviousHeldObject = newlyHeld;
}

void HandController::UseHeldPose(Grabbable& held) {
    EnableHandPoser();
    HandPoseBlender* blender = PoseBlender();
    // Stopped by default; it is started again below only if the grab point allows finger movement.
    if (blender) blender->UpdatePose = false;
    if (handPoser) handPoser->CurrentPose = held.SelectedHandPose;
    GrabPoint* point = held.ActiveGrabPoint;
    if (!handPoser || !blender || !point) return;
    // A point without an index range keeps the held pose still, whatever its thumb range says.
    if (point->IndexBlendMin == 0.0f && point->IndexBlendMax == 0.0f) return;
    // Sends the following Update calls into the blending branch until OnGrabDrop clears it.
    UseBlending = true;
    blender->UpdatePose = true;
    // CurrentPose was just set to the item's pose, so the fingers blend between that and the
    // closed hand.
    blender->Pose1 = handPoser->CurrentPose;
    blender->Pose2 = GetDefaultClosedPose();
    ApplyBlendRanges(*blender, *point);
}

// Reached from the release event and from polling. It returns the hand to its idle mechanism and
// then clears the grab state.
void HandController::OnGrabDrop() {
    switch (IdlePoseType) {
        case IdleHandPoseType::HandPoser:
            DisableAutoPoser();
            if (handPoser) {
                handPoser->ResetAnimationState();
                HandPoseBlender* blender = PoseBlender();
                // UseBlending still describes the dropped item here, which is why it is cleared
                // only after the switch. UseHeldPose put the item's pose into the blender, so the
                // open and closed defaults have to be restored.
                if (UseBlending && blender && blender->UpdatePose) {
                    blender->Pose1 = GetDefaultOpenPose();
                    blender->Pose2 = GetDefaultClosedPose();
                }
            }
            break;
        case IdleHandPoseType::Animator:
            DisablePoseBlender();
            EnableHandAnimator();
            DisableAutoPoser();
            break;
        case IdleHandPoseType::AutoPoser:
            EnableAutoPoser(true);
            break;
        case IdleHandPoseType::None:
            break;
    }
    UseBlending = false;
    // The dropped item's grab point may have narrowed the finger ranges, and the idle hand must
    // not inherit them.
    if (HandPoseBlender* blender = PoseBlender()) blender->ResetBlendRatios();
    PreviousHeldObject = nullptr;
}

}  // namespace Tarn
