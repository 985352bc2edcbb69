/*
 * Turns one hand's grip and trigger into taking and letting go of grabbables. Each frame Update
 * ages a pending remote grab, refreshes the grip state, announces changed candidates and then
 * tries either a grab or a release. A near candidate goes straight to GrabGrabbable, while a
 * remote one is only remembered in remoteTarget until GrabGrabbable takes it or the grab is reset.
 * Letting go has two halves: TryRelease asks the held object to drop, and DidDrop clears
 * HeldGrabbable and restores the hand.
 */
#include "game/grab/Grabber.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/VelocityTracker.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Grabber);

namespace {
const char* const kInheritWarning =
    "Inherit found on both Grabber and Grabbable. Consider updating the Grabber's DefaultHoldType";
// Seconds a remote grab may stay pending; Update resets it once the summed frame times exceed
// this.
constexpr float kRemoteGrabTimeout = 5.0f;
}  // namespace

GrabbablesInTrigger* Grabber::GrabsInTrigger() const {
    return s_->grabsInTrigger.Get();
}

Rigidbody* Grabber::GrabberRigidbody() const {
    return s_->rigid.Get();
}

// ---- Start and frame --------------------------------------------------------------------------

void Grabber::Start() {
    State& s = s_.value;
    s.rigid = GetComponent<Rigidbody>();
    s.grabsInTrigger = GetComponent<GrabbablesInTrigger>();
    s.joint = GetComponent<ConfigurableJoint>();
    if (s.grabsInTrigger) s.grabsInTrigger->CheckRemoteGrabbables = true;
    s.input = InputBridge::Instance();

    if (!s.joint) {
        // Read before the joint is added: afterwards a body made for the joint could not be told
        // from one the hand already had, whose kinematic and gravity settings are left alone.
        const bool hadBody = static_cast<bool>(s.rigid);
        s.joint = gameObject().AddComponent<ConfigurableJoint>();
        s.joint->rotationDriveMode = RotationDriveMode::Slerp;
        if (!hadBody) {
            // The joint brought a body of its own; a hand is carried by its controller, not by gravity.
            s.rigid = GetComponent<Rigidbody>();
            if (s.rigid) {
                s.rigid->isKinematic = true;
                s.rigid->useGravity = false;
            }
        }
    }
    if (HandsGraphics) {
        // Recorded before the start item is equipped below, so ResetHandGraphics returns the model
        // to its resting parent and pose rather than to one changed by a grab.
        s.initialHandsParent = HandsGraphics->Parent();
        s.initialHandsLocalPosition = HandsGraphics->LocalPosition();
        s.initialHandsLocalRotation = HandsGraphics->LocalRotation();
        s.handsGraphicsGrabberOffset = transform().InverseTransformPoint(HandsGraphics->Position());
        s.handsGraphicsGrabberOffsetRotation = transform().LocalEulerAngles();
    }
    if (s.rigid && s.rigid->isKinematic)
        s.rigid->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    if (EquipGrabbableOnStart) GrabGrabbable(EquipGrabbableOnStart.Get());
    if (!velocityTracker) {
        velocityTracker = GetComponent<VelocityTracker>();
        if (!velocityTracker) {
            // Only a tracker created here is given HandSide; one that was assigned or found keeps
            // its own controllerHand.
            velocityTracker = gameObject().AddComponent<VelocityTracker>();
            velocityTracker->controllerHand = HandSide;
        }
    }
}

void Grabber::Update() {
    if (RemoteGrabbingItem()) {
        s_->remoteGrabElapsed += Time::DeltaTime();
        if (s_->remoteGrabElapsed > kRemoteGrabTimeout) ResetRemoteGrabbing();
    }
    // FreshGrip has to be settled before InputCheckGrab reads it further down.
    UpdateFreshGrip();
    UpdateClosestGrabbables();
    // While ForceGrab stays set this branch is taken every frame, so neither the release input nor
    // ForceRelease is looked at, even when the hand is full and TryGrab does nothing.
    if ((!HoldingItem() && InputCheckGrab()) || ForceGrab) {
        TryGrab();
        // Leaving here keeps the press that started a Toggle grab from counting as its release in
        // the same frame, since both sides test GetGrabInputDown.
        return;
    }
    if (((HoldingItem() || RemoteGrabbingItem()) && ReleaseInputCheck()) || ForceRelease) TryRelease();
}

// ---- Input ------------------------------------------------------------------------------------

HoldType Grabber::GetHoldType(Grabbable* grab) {
    // The object's own setting wins over the hand's default. With Inherit on both, HoldDown is
    // used and the warning is logged on every call.
    if (grab->Grabtype != HoldType::Inherit) return grab->Grabtype;
    if (DefaultHoldType != HoldType::Inherit) return DefaultHoldType;
    Debug::LogWarning(kInheritWarning, this);
    return HoldType::HoldDown;
}

GrabButtonKind Grabber::GetGrabButton(Grabbable* grab) {
    if (grab->GrabButton != GrabButtonKind::Inherit) return grab->GrabButton;
    if (DefaultGrabButton != GrabButtonKind::Inherit) return DefaultGrabButton;
    Debug::LogWarning(kInheritWarning, this);
    return GrabButtonKind::Grip;
}

namespace {

// The hand's value for a grab button; an unresolved Inherit reads as not pressed.
template <class T>
T ByButton(GrabButtonKind btn, T grip, T trigger, T either) {
    switch (btn) {
        case GrabButtonKind::Grip:
            return grip;
        case GrabButtonKind::Trigger:
            return trigger;
        case GrabButtonKind::GripOrTrigger:
            return either;
        case GrabButtonKind::Inherit:
            break;
    }
    return T{};
}

}  // namespace

// For GripOrTrigger the larger value counts: grip 0.2 with trigger 0.95 gives 0.95, enough for the
// default GripAmount of 0.9. Without an input bridge or a hand side the result is 0, which
// ReleaseInputCheck reads as an open hand for HoldDown objects.
float Grabber::GetGrabInputValue(GrabButtonKind btn) {
    const InputBridge* in = s_->input.Get();
    if (!in || HandSide == ControllerHand::None) return 0.0f;
    const bool left = HandSide == ControllerHand::Left;
    const float grip = left ? in->LeftGrip : in->RightGrip;
    const float trigger = left ? in->LeftTrigger : in->RightTrigger;
    return ByButton(btn, grip, trigger, std::max(grip, trigger));
}

bool Grabber::GetGrabInputDown(GrabButtonKind btn) {
    const InputBridge* in = s_->input.Get();
    if (!in || HandSide == ControllerHand::None) return false;
    const bool left = HandSide == ControllerHand::Left;
    const bool grip = left ? in->LeftGripDown : in->RightGripDown;
    const bool trigger = left ? in->LeftTriggerDown : in->RightTriggerDown;
    return ByButton(btn, grip, trigger, grip || trigger);
}

// Tells a new squeeze from a fist that has stayed closed. With the defaults, time above 0.9 adds
// up and after more than 0.5 seconds FreshGrip turns false; only a grip of 0.5 or less makes it
// true again and clears the timer. Between 0.5 and 0.9 the timer neither grows nor resets.
void Grabber::UpdateFreshGrip() {
    const float grip = GetGrabInputValue(GrabButtonKind::Grip);
    if (grip <= ReleaseGripAmount) {
        FreshGrip = true;
        s_->gripHeldTime = 0.0f;
    }
    if (grip > GripAmount) s_->gripHeldTime += Time::DeltaTime();
    if (s_->gripHeldTime > GrabCheckSeconds) FreshGrip = false;
}

bool Grabber::GetInputDownForGrabbable(Grabbable* grabObject) {
    if (!grabObject) return false;
    const HoldType hold = GetHoldType(grabObject);
    const GrabButtonKind button = GetGrabButton(grabObject);
    if (ForceGrab) return true;
    // Toggle reacts to the moment of the press, HoldDown below to the current level.
    if (hold == HoldType::Toggle) return GetGrabInputDown(button);
    if (hold != HoldType::HoldDown) return false;
    bool pressed = GetGrabInputValue(button) >= GripAmount;
    if (!pressed && GrabAction) pressed = GrabAction.Action().ReadValue<float>() >= GripAmount;
    // Only Grip objects need a fresh grip, and this holds even when the press came from
    // GrabAction. Trigger and GripOrTrigger objects can be taken with a button that has long been
    // held.
    return button == GrabButtonKind::Grip ? pressed && FreshGrip : pressed;
}

bool Grabber::InputCheckGrab() {
    return GetInputDownForGrabbable(GetClosestAnyGrabbable());
}

bool Grabber::ReleaseInputCheck() {
    // A pending remote target goes before the held object, so its hold type, button and
    // CanDropMidGrab decide.
    Grabbable* target = RemoteGrabbingItem() ? RemoteGrabbingGrabbable() : HeldGrabbable.Get();
    if (!target) return false;
    const HoldType hold = GetHoldType(target);
    const GrabButtonKind button = GetGrabButton(target);
    if (RemoteGrabbingItem() && !target->CanDropMidGrab) return false;
    if (hold == HoldType::Toggle) return GetGrabInputDown(button);
    if (hold == HoldType::HoldDown) return GetGrabInputValue(button) <= ReleaseGripAmount;
    return false;
}

// ---- Grab and release -------------------------------------------------------------------------

Grabbable* Grabber::GetClosestAnyGrabbable() {
    const GrabbablesInTrigger* finder = s_->grabsInTrigger.Get();
    if (!finder) return nullptr;
    // A near candidate hides a remote one, the same preference as in TryGrab, so the input is
    // checked against the object that would be taken.
    if (finder->ClosestGrabbable) return finder->ClosestGrabbable.Get();
    return finder->ClosestRemoteGrabbable.Get();
}

// The result is true only when a near candidate was passed to GrabGrabbable. Starting a remote
// grab returns false, because the hand holds nothing yet.
bool Grabber::TryGrab() {
    if (HoldingItem()) return false;
    GrabbablesInTrigger* finder = s_->grabsInTrigger.Get();
    if (!finder) return false;
    if (Grabbable* near = finder->ClosestGrabbable.Get()) {
        GrabGrabbable(near);
        return true;
    }
    if (Grabbable* remote = finder->ClosestRemoteGrabbable.Get(); remote && !RemoteGrabbingItem()) {
        // Set before the call, so the hand already counts as remote grabbing if the object asks
        // during it.
        s_->remoteTarget = remote;
        remote->GrabRemoteItem(this);
    }
    return false;
}

void Grabber::GrabGrabbable(Grabbable* item) {
    // While an object flies to the hand, only that object can enter it.
    if (RemoteGrabbingItem() && item != RemoteGrabbingGrabbable()) return;
    // The arriving object passes the test above, which needs remoteTarget, and its pending grab is
    // closed here before it becomes the held one.
    ResetRemoteGrabbing();
    if (HeldGrabbable) {
        TryRelease();
        // An object that cannot be dropped keeps the hand: taking another would leave it held by
        // nobody's input.
        if (HeldGrabbable) return;
    }
    // With no remote grab pending, a null item just empties the hand: what it held has been asked
    // to drop and nothing replaces it.
    if (!item) return;
    HeldGrabbable = item;
    // This squeeze is used up. After a drop the grip must open to ReleaseGripAmount before it can
    // take another Grip object.
    FreshGrip = false;
    // HeldGrabbable is already set, so listeners see a full hand; this event comes before the
    // object reacts in GrabItem, onAfterGrabEvent after it.
    onGrabEvent.Invoke(item);
    item->GrabItem(this);
    onAfterGrabEvent.Invoke(item);
}

void Grabber::TryRelease() {
    // HeldGrabbable is not cleared here but in DidDrop, and an object with CanBeDropped off stays
    // held, so callers must test it again afterwards.
    if (HeldGrabbable && HeldGrabbable->CanBeDropped) HeldGrabbable->DropItem(this);
    ResetRemoteGrabbing();
}

void Grabber::DidDrop() {
    // Sent before the reference is cleared, so listeners can still read HeldGrabbable.
    if (HeldGrabbable) onReleaseEvent.Invoke(HeldGrabbable.Get());
    HeldGrabbable = nullptr;
    transform().SetLocalEulerAngles(Vector3(0.0f));
    LastDropTime = Time::GameTime();
    ResetRemoteGrabbing();
    ResetHandGraphics();
}

void Grabber::ResetRemoteGrabbing() {
    // Does nothing without a pending target, so callers need not test first.
    if (!s_->remoteTarget) return;
    s_->remoteTarget->ResetGrabbing();
    s_->remoteTarget = nullptr;
    s_->remoteGrabElapsed = 0.0f;
}

// ---- Candidates -------------------------------------------------------------------------------

void Grabber::NotifyClosestChange(Grabbable* previous, Grabbable* current, bool remote) {
    auto each = [](Grabbable& g, auto&& call) {
        // The receivers are collected first because a handler may add or destroy components; each
        // reference is tested again just before its call.
        std::vector<Ref<GrabbableEvents>> receivers;
        for (GrabbableEvents* e : g.GetComponents<GrabbableEvents>()) receivers.emplace_back(e);
        for (const Ref<GrabbableEvents>& r : receivers)
            if (r) call(*r);
    };
    if (previous) {
        each(*previous, [&](GrabbableEvents& e) {
            if (remote) {
                e.OnNoLongerClosestRemoteGrabbable(HandSide);
                e.OnNoLongerClosestRemoteGrabbable(this);
            } else {
                e.OnNoLongerClosestGrabbable(HandSide);
                e.OnNoLongerClosestGrabbable(this);
            }
        });
        previous->RemoveValidGrabber(this);
    }
    // A full hand announces no new pick, though the old one above is always told that it lost its
    // place.
    if (current && !HoldingItem()) {
        each(*current, [&](GrabbableEvents& e) {
            if (remote) {
                e.OnBecomesClosestRemoteGrabbable(HandSide);
                e.OnBecomesClosestRemoteGrabbable(this);
            } else {
                e.OnBecomesClosestGrabbable(HandSide);
                e.OnBecomesClosestGrabbable(this);
            }
        });
        current->AddValidGrabber(this);
    }
}

void Grabber::UpdateClosestGrabbables() {
    GrabbablesInTrigger* finder = s_->grabsInTrigger.Get();
    if (!finder) return;
    Grabbable* closest = finder->ClosestGrabbable.Get();
    if (closest != s_->previousClosestGrabbable.Get())
        NotifyClosestChange(s_->previousClosestGrabbable.Get(), closest, false);
    // Repeated every frame, not only on a change: a candidate that became closest while the hand
    // was full was recorded as previous without being added, and this adds it once the hand is
    // empty.
    if (closest && !HoldingItem()) closest->AddValidGrabber(this);
    Grabbable* remote = finder->ClosestRemoteGrabbable.Get();
    if (remote != s_->previousClosestRemoteGrabbable.Get())
        NotifyClosestChange(s_->previousClosestRemoteGrabbable.Get(), remote, true);
    s_->previousClosestGrabbable = closest;
    s_->previousClosestRemoteGrabbable = remote;
}

// ---- Hand model and velocities ----------------------------------------------------------------

void Grabber::HideHandGraphics() {
    if (HandsGraphics) HandsGraphics->gameObject().SetActive(false);
}

void Grabber::ResetHandGraphics() {
    Transform* graphics = HandsGraphics.Get();
    if (!graphics) return;
    graphics->gameObject().SetActive(true);
    // The parent comes first, because the stored position and rotation are relative to it.
    graphics->SetParent(s_->initialHandsParent.Get(), false);
    graphics->SetLocalPosition(s_->initialHandsLocalPosition);
    graphics->SetLocalRotation(s_->initialHandsLocalRotation);
}

Vector3 Grabber::GetGrabberAveragedVelocity() {
    return velocityTracker ? velocityTracker->GetAveragedVelocity() : Vector3(0.0f);
}

Vector3 Grabber::GetGrabberAveragedAngularVelocity() {
    return velocityTracker ? velocityTracker->GetAveragedAngularVelocity() : Vector3(0.0f);
}

}  // namespace Tarn
