/*
 * Runs a bow frame by frame: it measures the draw, takes or accepts an arrow, moves the string's
 * knock to the drawing hand, lays the arrow between knock and rest, and shoots when the hand lets
 * go. GrabArrow begins a draw and ReleaseArrow ends it; between them GrabbedArrow, arrowGrabbable,
 * arrowGrabber and holdingArrow describe the same draw and have to change together. The hand must
 * already be in ClosestGrabber when GrabArrow runs. Distances are measured from the knock's
 * position at Start, so the knock has to be at rest then.
 */
#include "game/weapons/Bow.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/weapons/Arrow.h"
#include "game/weapons/ClipSegment.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Bow);

namespace {

// Far below the take threshold on purpose: a trigger at 0.5 keeps a nocked arrow but takes no new
// one, so a wavering finger does not shoot and reload.
constexpr float kReleaseHoldValue = 0.2f;
constexpr float kTakeArrowTrigger = 0.75f;
// Slightly longer than a pulse, so one pulse ends before the next begins.
constexpr float kHapticInterval = 0.11f;
constexpr float kHapticSeconds = 0.1f;
constexpr float kDrawSoundPercent = 30;
constexpr float kOverdrawReach = 0.65f;

// Without an input bridge, or for a hand that is neither left nor right, the value is 0, which
// reads as let go.
float HandValue(const InputBridge* input, ControllerHand hand, bool trigger) {
    if (!input) return 0;
    if (hand == ControllerHand::Left) return trigger ? input->LeftTrigger : input->LeftGrip;
    if (hand == ControllerHand::Right) return trigger ? input->RightTrigger : input->RightGrip;
    return 0;
}

// The whole-number part of the percentage, kept within what an int holds.
long long WholePercent(float percent) {
    // With MaxStringDistance 0 the percentage is NaN at rest and infinite once drawn, and casting
    // either to an integer is undefined. Normal values are cut, not rounded: 57.9 shows as 57.
    if (std::isnan(percent)) return 0;
    return static_cast<long long>(std::trunc(Mathf::Clamp(percent, -1e15f, 1e15f)));
}

}  // namespace

void Bow::Start() {
    if (ArrowKnock) knockStartPosition.value = ArrowKnock->LocalPosition();
    bowGrabbable.value = GetComponent<Grabbable>();
    audioSource.value = GetComponent<AudioSource>();
    drawHaptics.value = {
        {30, 0.1f, 0.1f}, {40, 0.1f, 0.1f}, {50, 0.1f, 0.1f}, {60, 0.1f, 0.1f},
        {70, 0.1f, 0.1f}, {80, 0.1f, 0.1f}, {90, 0.1f, 0.9f}, {100, 0.1f, 1.0f},
    };
}

void Bow::Update() {
    UpdateDrawPercent();
    PlayDrawHaptics();
    // A bow let go in mid-draw shoots its arrow, using the StringDistance of the last frame in
    // which it was held.
    if (!bowGrabbable.value || !bowGrabbable.value->BeingHeld) {
        if (holdingArrow.value) ReleaseArrow();
        ReturnKnockToRest();
        return;
    }
    // Taken afresh each frame, so an arrow destroyed on the string ends the hold. It comes before
    // the take, since GrabArrow sets it to true and the new arrow is then placed in this same
    // frame.
    holdingArrow.value = static_cast<bool>(GrabbedArrow);
    if (ShouldTakeArrowFromKnock()) TakeArrowFromKnock();
    if (!GrabbedArrow) ReturnKnockToRest();
    StringDistance =
        arrowGrabber ? Vec3::Distance(transform().Position(), arrowGrabber->transform().Position()) : 0;
    if (holdingArrow.value) {
        MoveKnockToHand();
        AlignArrowToKnock();
        PlayDrawSound();
        PlayDrawHaptics();
        if (GetArrowHoldValue() <= kReleaseHoldValue) ReleaseArrow();
    }
    AlignBowModel();
}

// The old value is saved first, because PlayDrawHaptics compares the two to see whether the string
// slackens. With MaxStringDistance 0.3, a knock 0.15 from rest gives 50. Without a knock the last
// percentage stands.
void Bow::UpdateDrawPercent() {
    lastDrawPercent.value = drawPercent.value;
    if (Transform* knock = Knock())
        drawPercent.value =
            Vec3::Distance(knock->LocalPosition(), knockStartPosition.value) / MaxStringDistance * 100.0f;
    // Written when the shown number changes: an idle bow makes no new text every frame.
    const long long shown = WholePercent(drawPercent.value);
    // The test for empty text gets the first number written even when it equals the stored one.
    if (PercentageUI && (shown != shownPercent.value || PercentageUI->text.empty())) {
        PercentageUI->text = Format("{0}%", shown);
        shownPercent.value = shown;
    }
}

void Bow::PlayDrawHaptics() {
    if (drawPercent.value < lastDrawPercent.value) return;
    const float now = Time::GameTime();
    if (now - lastHapticTime.value < kHapticInterval) return;
    for (const DrawHapticStep& step : drawHaptics.value) {
        if (step.DrawPercentage > drawPercent.value || step.DrawPercentage == lastHapticPercent.value)
            continue;
        // Returns before anything is recorded, so a step that no hand could feel does not count as
        // played.
        if (!arrowGrabber) return;
        Input()->VibrateController(step.Frequency, step.Amplitude, kHapticSeconds, arrowGrabber->HandSide);
        lastHapticPercent.value = step.DrawPercentage;
        lastHapticTime.value = now;
        return;
    }
}

InputBridge* Bow::Input() {
    return input ? input.Get() : InputBridge::Instance();
}

Grabber* Bow::BowHand() {
    return bowGrabbable.value ? bowGrabbable.value->GetPrimaryGrabber() : nullptr;
}

bool Bow::ShouldTakeArrowFromKnock() {
    if (!CanGrabArrowFromKnock || !CanGrabArrow || GrabbedArrow) return false;
    // Only an empty hand takes a new arrow: the last hand to reach the nock may hold something.
    if (!ClosestGrabber || ClosestGrabber->HoldingItem()) return false;
    const Grabber* bowHand = BowHand();
    // The drawing hand is the one not holding the bow; with no known bow hand it is the left.
    const ControllerHand drawing =
        bowHand && bowHand->HandSide == ControllerHand::Left ? ControllerHand::Right : ControllerHand::Left;
    return HandValue(Input(), drawing, true) > kTakeArrowTrigger;
}

void Bow::TakeArrowFromKnock() {
    GameObject* original = Resources::LoadTemplate(ArrowPrefabName);
    if (!original) {
        WarnOnce(warned->noTemplate,
                 Format("No arrow template named \"{0}\" among the resources: the bow makes no arrow",
                        ArrowPrefabName));
        return;
    }
    Transform* knock = Knock();
    Transform* rest = Rest();
    if (!knock || !rest) return;
    GameObject* copy = Instantiate(*original, knock->Position(), transform().Rotation());
    copy->transform().LookAt(rest->Position());
    Arrow* arrow = copy->GetComponent<Arrow>();
    if (!arrow) {
        WarnOnce(warned->noArrow,
                 Format("The template \"{0}\" carries no Arrow: the bow makes no arrow", ArrowPrefabName));
        // The template has already been copied at this point, so the useless copy has to go, or
        // each further attempt would leave another in the scene.
        DestroyImmediate(copy);
        return;
    }
    if (auto* grab = copy->GetComponent<Grabbable>()) {
        // Taking was done with the trigger, so holding must read the trigger too. Read from an
        // open grip, the hold value would be 0 and the arrow would be shot in the frame it was
        // made.
        grab->GrabButton = GrabButtonKind::Trigger;
        grab->AddControllerVelocityOnDrop = false;
    }
    GrabArrow(arrow);
}

Transform* Bow::GetArrowRest() {
    const Grabber* bowHand = BowHand();
    // A bow in the right hand uses the left-handed rest if there is one; otherwise ArrowRest
    // serves both hands.
    if (bowHand && bowHand->HandSide == ControllerHand::Right && ArrowRestLeftHanded)
        return ArrowRestLeftHanded.Get();
    return ArrowRest.Get();
}

Transform* Bow::Knock() {
    if (!ArrowKnock) WarnOnce(warned->noKnock, "The bow has no ArrowKnock: it cannot be drawn");
    return ArrowKnock.Get();
}

Transform* Bow::Rest() {
    Transform* rest = GetArrowRest();
    if (!rest) WarnOnce(warned->noRest, "The bow has no ArrowRest: it cannot aim an arrow");
    return rest;
}

void Bow::GrabArrow(Arrow* arrow) {
    Grabber* hand = ClosestGrabber.Get();
    if (!arrow || !hand) return;
    Grabbable* grab = arrow->GetComponent<Grabbable>();
    // A hand that holds something else would end up holding two things.
    if (hand->HeldGrabbable && hand->HeldGrabbable.Get() != grab) return;

    arrowGrabber = hand;
    GrabbedArrow = arrow;
    // Off while the arrow is on the string; ShootArrow brings it back a few physics steps after
    // the shot.
    if (arrow->ShaftCollider) arrow->ShaftCollider->SetEnabled(false);
    arrowGrabbable.value = grab;
    if (grab) {
        grab->GrabItem(hand);
        hand->HeldGrabbable = grab;
        grab->AddControllerVelocityOnDrop = false;
    }
    if (GameObject* player = GameObject::FindWithTag("Player"))
        if (auto* body = player->GetComponentInChildren<Collider>(); body && arrow->ShaftCollider)
            Physics::IgnoreCollision(body, arrow->ShaftCollider.Get(), true);
    holdingArrow.value = true;
}

// StringDistance runs from the bow's own origin to the hand. Within reach the knock sits in the
// hand; beyond it, the knock stops at a fixed distance from rest toward the hand, 0.195 for a
// MaxStringDistance of 0.3.
void Bow::MoveKnockToHand() {
    Transform* knock = Knock();
    if (!knock || !arrowGrabber) return;
    const Vector3 hand = arrowGrabber->transform().Position();
    if (StringDistance <= MaxStringDistance) {
        knock->SetPosition(hand);
    } else {
        // Back to rest first: direction and offset both start there, and without this the offset
        // would add up frame after frame.
        knock->SetLocalPosition(knockStartPosition.value);
        knock->LookAt(hand, knock->Forward());
        knock->SetPosition(knock->Position() + knock->Forward() * (MaxStringDistance * kOverdrawReach));
    }
    Vector3 local = knock->LocalPosition();
    if (IgnoreXPosition)
        if (Transform* rest = GetArrowRest()) local.x = rest->LocalPosition().x;
    if (IgnoreYPosition) local.y = 0;
    // The string is drawn toward smaller z. With rest at -0.1, a hand at 0.05 leaves the knock at
    // -0.1, while one at -0.3 is followed.
    if (!AllowNegativeZ && local.z > knockStartPosition.value.z) local.z = knockStartPosition.value.z;
    knock->SetLocalPosition(local);
}

void Bow::AlignArrowToKnock() {
    Arrow* arrow = GrabbedArrow.Get();
    Transform* knock = Knock();
    Transform* rest = Rest();
    if (!arrow || !knock || !rest) return;
    Transform& shaft = arrow->transform();
    // Repeated each frame of the draw. The arrow hangs under the bow and is kinematic, so gravity
    // and contacts cannot pull it off the string; ShootArrow undoes both.
    shaft.SetParent(&transform(), true);
    if (auto* body = arrow->GetComponent<Rigidbody>()) {
        body->collisionDetectionMode = CollisionDetectionMode::Discrete;
        body->isKinematic = true;
    } else {
        WarnOnce(warned->noArrowBody, "The arrow on the bow has no rigid body");
    }
    shaft.SetPosition(knock->Position());
    shaft.LookAt(rest->Position());
}

void Bow::PlayDrawSound() {
    if (playedDrawSound.value || drawPercent.value <= kDrawSoundPercent) return;
    PlaySoundSegment(0.0f, 1.66f, 0.4f);
    // Once per draw; ReleaseArrow clears the flag for the next arrow.
    playedDrawSound.value = true;
}

// Reads whichever button the hand grabs this arrow with. A lost hand or Grabbable, or another kind
// of button, gives 0, and Update then releases the arrow.
float Bow::GetArrowHoldValue() {
    Grabbable* grab = arrowGrabbable.value.Get();
    if (!arrowGrabber || !grab) return 0;
    const GrabButtonKind button = arrowGrabber->GetGrabButton(grab);
    if (button != GrabButtonKind::Trigger && button != GrabButtonKind::Grip) return 0;
    return HandValue(Input(), arrowGrabber->HandSide, button == GrabButtonKind::Trigger);
}

void Bow::ReleaseArrow() {
    PlaySoundSegment(1.67f, 2.2f, 0.3f);
    if (Grabbable* grab = arrowGrabbable.value.Get()) {
        // From now on the arrow is picked up by grip, like one that was never on the string.
        grab->GrabButton = GrabButtonKind::Grip;
        grab->DropItem(false, true);
        // Switched on only after DropItem, so this drop still runs with it off.
        grab->AddControllerVelocityOnDrop = true;
    }
    // Comes after the drop so that ShootArrow has the last word on parent and body. A BowForce of
    // 50 and a StringDistance of 0.4 give a launch speed of 20.
    if (Arrow* arrow = GrabbedArrow.Get())
        arrow->ShootArrow(arrow->transform().Forward() * (BowForce * StringDistance));
    if (arrowGrabber) arrowGrabber->ResetHandGraphics();
    GrabbedArrow = nullptr;
    arrowGrabbable.value = nullptr;
    arrowGrabber = nullptr;
    holdingArrow.value = false;
    playedDrawSound.value = false;
}

void Bow::ReturnKnockToRest() {
    Transform* knock = Knock();
    if (!knock || knock->LocalPosition() == knockStartPosition.value) return;
    // The share is capped at 1: at 90 frames per second 100/90 snaps the knock home in one frame,
    // at 200 it covers half the remaining way per frame.
    knock->SetLocalPosition(Vec3::Lerp(knock->LocalPosition(), knockStartPosition.value,
                                       Mathf::Clamp01(100.0f * Time::DeltaTime())));
}

void Bow::OnRelease() {
    ResetBowAlignment();
    ReturnKnockToRest();
}

void Bow::ResetBowAlignment() {
    if (BowModel) BowModel->SetLocalEulerAngles(Vector3(0.0f));
}

void Bow::AlignBowModel() {
    if (!AlignBowToArrow || !BowModel || !bowGrabbable.value || !bowGrabbable.value->BeingHeld) return;
    // A share of the remaining turn, not a fixed angle: speed 10 at 50 frames per second closes
    // 0.2 of it each frame.
    const float ease = Time::DeltaTime() * AlignBowSpeed;
    if (!holdingArrow.value) {
        BowModel->SetLocalRotation(Quat::Slerp(BowModel->LocalRotation(), Quat::Identity(), ease));
        return;
    }
    if (GrabbedArrow)
        BowModel->SetRotation(GrabbedArrow->transform().Rotation());
    else
        BowModel->SetLocalRotation(Quat::Slerp(BowModel->LocalRotation(), Quat::Identity(), ease));
    // The model takes the arrow's direction but not its roll, so the local z angle is cleared
    // after the rotation is copied.
    const Vector3 angles = BowModel->LocalEulerAngles();
    BowModel->SetLocalEulerAngles(Vector3(angles.x, angles.y, 0.0f));
}

void Bow::PlaySoundSegment(float from, float to, float volume) {
    PlayClipSegment(audioSource.value.Get(), from, to, volume);
}

// The flag belongs to one kind of problem on this bow, so checks that run each frame log it once.
void Bow::WarnOnce(bool& flag, const std::string& message) {
    if (flag) return;
    flag = true;
    Debug::LogWarning(message, this);
}

}  // namespace Tarn
