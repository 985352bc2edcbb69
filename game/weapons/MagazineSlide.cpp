/*
 * Carries a magazine through attach, slide, lock and release, with HeldMagazine and the private
 * state shared by the steps. A trigger contact attaches it, Update then slides it up each frame
 * until SnapMagazineIn locks it and tells the gun. Both ways out, an eject and a grab by a free
 * hand, go through DetachMagazine, which undoes what attaching and locking changed.
 */
#include "game/weapons/MagazineSlide.h"

#include <algorithm>

#include "engine/math/Vec3.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/grab/GrabberArea.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/RaycastWeapon.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(MagazineSlide);

namespace {
constexpr float kLockAfterGrab = 1.0f;
constexpr float kLockAfterEject = 0.1f;
constexpr float kSilentAfterLoad = 0.1f;
}  // namespace

void MagazineSlide::Awake() {
    s_->grabberArea = GetComponentInChildren<GrabberArea>();
    if (Transform* parent = transform().Parent())
        s_->parentWeapon = parent->GetComponentInParent<RaycastWeapon>();
    // A magazine set up in the well beforehand takes the same path as one pushed in by hand.
    if (HeldMagazine) AttachGrabbableMagazine(HeldMagazine.Get(), HeldMagazine->GetComponent<Collider>());
}

void MagazineSlide::Update() {
    // The grab check comes first, so a magazine taken this frame is no longer in HeldMagazine and
    // is not pulled back into the well.
    CheckGrabClipInput();
    PositionHeldMagazine();
}

void MagazineSlide::OnTriggerEnter(Collider& other) {
    if (HeldMagazine) return;
    Grabbable* magazine = other.GetComponent<Grabbable>();
    if (!magazine) return;
    if (magazine->gameObject().name.find(AcceptableMagazineName) == std::string::npos) return;
    // A magazine that has just left is still close to the trigger and would be taken straight
    // back. With an interval of 0.2, one ejected at 5.0 s is ignored at 5.1 s and accepted at 5.3
    // s.
    if (Time::GameTime() - s_->lastEjectTime <= ReattachInterval) return;
    AttachGrabbableMagazine(magazine, &other);
}

void MagazineSlide::AttachGrabbableMagazine(Grabbable* magazine, Collider* entering) {
    if (!magazine) return;
    if (magazine->BeingHeld) magazine->DropItem(/*resetVelocity=*/true, /*resetParent=*/false);
    HeldMagazine = magazine;
    s_->slidingIn = true;
    magazine->SetEnabled(false);
    s_->magazineBody = magazine->GetComponent<Rigidbody>();
    if (s_->magazineBody) s_->magazineBody->useGravity = false;
    magazine->transform().SetParent(&transform(), /*worldPositionStays=*/true);
    // The collider is remembered because DetachMagazine has to enable it again.
    s_->magazineCollider = entering;
    if (entering) entering->SetEnabled(false);
}

void MagazineSlide::PositionHeldMagazine() {
    if (!HeldMagazine) return;
    Transform& mag = HeldMagazine->transform();
    // The body exists until the magazine locks, so its velocity is cleared each frame to keep
    // physics from carrying it off.
    if (s_->magazineBody) s_->magazineBody->SetVelocity(Vector3(0.0f));
    if (s_->lockedInPlace) {
        mag.SetPositionAndRotation(transform().Position(), transform().Rotation());
        return;
    }
    float y = mag.LocalPosition().y;
    mag.SetLocalEulerAngles(Vector3(0.0f));
    // The magazine only ever slides upward, along the well's own y axis, and stops at 0. At
    // InsertSpeed 10 and a frame of 0.01 s, a y of -0.3 becomes -0.2.
    if (y < 0.0f) y += Time::DeltaTime() * InsertSpeed;
    mag.SetLocalPosition(Vector3(0.0f, std::min(y, 0.0f), 0.0f));
    MagazineDistance = Vec3::Distance(transform().Position(), mag.Position());
    if (MagazineDistance > ClipSnapDistance) return;
    const float now = Time::GameTime();
    // Close enough is not yet locked: a magazine last grabbed at 10.0 s and in place at 10.4 s
    // rests at the well's origin and locks at 11.0 s.
    if (!s_->snappedIn && now - HeldMagazine->LastGrabTime >= kLockAfterGrab &&
        now - s_->lastEjectTime >= kLockAfterEject)
        SnapMagazineIn();
    if (HeldMagazine && !HeldMagazine->BeingHeld) mag.SetLocalPosition(Vector3(0.0f));
}

void MagazineSlide::SnapMagazineIn() {
    Grabbable* magazine = HeldMagazine.Get();
    // A magazine nobody holds has nothing to let go of; a drop would restore its body's settings.
    if (magazine->BeingHeld)
        magazine->DropItem(magazine->GetPrimaryGrabber(), /*resetVelocity=*/false, /*resetParent=*/false);
    if (ClipAttachSound && Time::TimeSinceLevelLoad() > kSilentAfterLoad)
        VRUtils::Instance()->PlaySpatialClipAt(ClipAttachSound, transform().Position(), 0.5f, 1.0f, 0.0f);
    magazine->transform().SetLocalPosition(Vector3(0.0f));
    // Without a body the magazine simply follows the gun as its child; DetachMagazine builds the
    // body again.
    magazine->DestroyRigidbody();
    if (RaycastWeapon* weapon = s_->parentWeapon.Get()) {
        if (weapon->ReloadMethod == ReloadType::Magazine) {
            if (Magazine* rounds = magazine->GetComponent<Magazine>()) weapon->OnAttachedAmmo(rounds);
        } else {
            weapon->OnAttachedAmmo();
        }
    }
    s_->snappedIn = true;
    s_->lockedInPlace = true;
    s_->slidingIn = false;
}

Grabbable* MagazineSlide::DetachMagazine() {
    Grabbable* magazine = HeldMagazine.Get();
    if (!magazine) return nullptr;
    VRUtils::Instance()->PlaySpatialClipAt(ClipDetachSound, transform().Position(), 1.0f, 0.5f, 0.0f);
    // The body must be back before EjectRoutine runs, since that routine looks it up to push the
    // magazine.
    magazine->RebuildRigidbody();
    magazine->transform().SetParent(nullptr, /*worldPositionStays=*/true);
    if (s_->magazineCollider) s_->magazineCollider->SetEnabled(true);
    s_->magazineCollider = nullptr;
    s_->magazineBody = nullptr;
    // HeldMagazine is still set while the gun is told, and is cleared only at the end.
    if (s_->parentWeapon) s_->parentWeapon->OnDetachedAmmo();
    magazine->SetEnabled(true);
    s_->snappedIn = false;
    s_->lockedInPlace = false;
    s_->slidingIn = false;
    s_->lastEjectTime = Time::GameTime();
    HeldMagazine = nullptr;
    return magazine;
}

void MagazineSlide::EjectMagazine() {
    EjectMagazine(EjectForce);
}

void MagazineSlide::EjectMagazine(float push) {
    Ref<Grabbable> magazine = DetachMagazine();
    // The time is stamped even when the well was empty, so an eject also holds off a new magazine
    // for ReattachInterval.
    s_->lastEjectTime = Time::GameTime();
    s_->currentEjectForce = push;
    StartCoroutine(EjectRoutine(magazine));
}

Routine MagazineSlide::EjectRoutine(Ref<Grabbable> magazine) {
    Rigidbody* body = magazine ? magazine->GetComponent<Rigidbody>() : nullptr;
    if (!body) {
        co_await NextFrame();
        co_return;
    }
    Transform& mag = magazine->transform();
    if (OffsetMagOnEject) {
        // The magazine becomes a child again for a moment so that its position can be read and set
        // in the well's space. At the default settings a y of -0.02 is above -0.075, so it moves
        // to -0.1, clear of the snap distance; one at -0.09 stays where it is.
        mag.SetParent(&transform(), /*worldPositionStays=*/true);
        if (mag.LocalPosition().y > -ClipSnapDistance) mag.SetLocalPosition(MagEjectOffset);
    }
    mag.SetParent(nullptr, /*worldPositionStays=*/true);
    body->SetVelocity(Vector3(0.0f));
    if (s_->currentEjectForce != 0.0f) {
        const Vector3 along = EjectDirection == MagazineEjectDirection::Down ? -mag.Up() : -mag.Forward();
        // VelocityChange ignores mass, so a force of 1 adds 1 m/s to a light or a heavy magazine.
        body->AddForce(along * s_->currentEjectForce, ForceMode::VelocityChange);
    }
    co_await WaitForFixedUpdate();
    if (magazine && magazine->transform().Parent()) magazine->transform().SetParent(nullptr, true);
}

void MagazineSlide::CheckGrabClipInput() {
    if (!CanGrabMagazine || !HeldMagazine || !s_->grabberArea) return;
    // When AttachedWeapon is set, the magazine can be pulled out only while that gun is held.
    if (AttachedWeapon && !AttachedWeapon->BeingHeld) return;
    Grabber* grabber = s_->grabberArea->GetOpenGrabber();
    if (!grabber) return;
    const InputBridge* input = InputBridge::Instance();
    const bool gripDown = grabber->HandSide == ControllerHand::Left    ? input->LeftGripDown
                          : grabber->HandSide == ControllerHand::Right ? input->RightGripDown
                                                                       : false;
    if (gripDown) OnGrabClipArea(grabber);
}

void MagazineSlide::OnGrabClipArea(Grabber* grabber) {
    if (!HeldMagazine || !grabber) return;
    // The offset is local to the well, so it must be set before DetachMagazine removes the parent.
    if (OffsetMagOnEject) HeldMagazine->transform().SetLocalPosition(MagEjectOffset);
    Grabbable* magazine = DetachMagazine();
    magazine->SetEnabled(true);
    grabber->GrabGrabbable(magazine);
}

}  // namespace Tarn
