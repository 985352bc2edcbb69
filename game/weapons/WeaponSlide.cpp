/*
 * Moves a gun's slide along its parent's local z axis and turns full travel into charging. Update
 * first honours a teleport freeze, then a locked-back slide, then moves the slide by hand or by
 * animation, and last clamps z and raises the end-of-travel events. slideForward makes those
 * events alternate, a pull and then a return, while doingBlowBack and blowbackReturning mark
 * travel caused by a shot, which must not charge the gun through OnPulledBack. BlowbackSlide and
 * LockBack set state that a later Update acts on.
 */
#include "game/weapons/WeaponSlide.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabbable.h"
#include "game/rig/PlayerTeleport.h"
#include "game/util/VRUtils.h"
#include "game/weapons/ClipSegment.h"
#include "game/weapons/RaycastWeapon.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(WeaponSlide);

namespace {
constexpr float kHandFollowSpeed = 5.0f;
constexpr float kNearlyMassless = 0.0001f;
constexpr float kUnfreezeDelay = 0.2f;
}  // namespace

void WeaponSlide::Start() {
    startLocalPosition = transform().LocalPosition();
    audioSource = GetComponent<AudioSource>();
    grabbable = GetComponent<Grabbable>();
    rigid = GetComponent<Rigidbody>();
    if (Transform* parent = transform().Parent()) {
        parentWeapon = parent->GetComponent<RaycastWeapon>();
        parentGrabbable = parent->GetComponent<Grabbable>();
    }
    if (rigid)
        initialMass = rigid->mass;
    else
        noRigidbody = true;
    if (parentWeapon) {
        Collider* own = GetComponent<Collider>();
        Collider* weapon = parentWeapon->GetComponent<Collider>();
        if (own && weapon) Physics::IgnoreCollision(own, weapon);
    }
}

void WeaponSlide::OnEnable() {
    if (!noRigidbody) Subscribe(true);
}

void WeaponSlide::OnDisable() {
    Subscribe(false);
}

void WeaponSlide::Subscribe(bool subscribe) {
    // Without this test two calls in a row with true would add both handlers twice.
    if (subscribed.value == subscribe) return;
    subscribed.value = subscribe;
    if (subscribe) {
        PlayerTeleport::OnBeforeTeleport.Add(this, &WeaponSlide::LockSlidePosition);
        PlayerTeleport::OnAfterTeleport.Add(this, &WeaponSlide::UnlockSlidePosition);
    } else {
        PlayerTeleport::OnBeforeTeleport.Remove(this, &WeaponSlide::LockSlidePosition);
        PlayerTeleport::OnAfterTeleport.Remove(this, &WeaponSlide::UnlockSlidePosition);
    }
}

bool WeaponSlide::HasGrabbables() {
    if (grabbable && parentGrabbable) return true;
    if (!warnedMissing.value) {
        warnedMissing.value = true;
        Debug::LogWarning(
            "The weapon slide needs a Grabbable of its own and one on its parent; it stays still", this);
    }
    return false;
}

bool WeaponSlide::SlideHeld() const {
    return grabbable && grabbable->BeingHeld;
}

bool WeaponSlide::EitherHeld() const {
    return SlideHeld() || (parentGrabbable && parentGrabbable->BeingHeld);
}

// Writes x and y from the start position as well, so the slide cannot drift off its line of
// travel.
void WeaponSlide::SetLocalZ(float z) {
    transform().SetLocalPosition(Vector3(startLocalPosition.x, startLocalPosition.y, z));
}

void WeaponSlide::Update() {
    // The saved position is written again each frame until the delay after the teleport ends.
    // Nothing else in Update runs meanwhile, so the jump cannot count as a pull.
    if (positionLocked) {
        transform().SetLocalPosition(lockedLocalPosition);
        return;
    }
    if (!HasGrabbables()) return;
    if (LockSlide && LockedBack) {
        // Pinned fully back until a hand takes the slide. UnlockBack then clears LockedBack, so
        // this same frame goes on to the movement below.
        SetLocalZ(MinLocalZ);
        if (SlideHeld()) UnlockBack();
    }
    if (LockedBack) return;

    if (grabbable->GrabPhysics == GrabPhysicsMode::None) {
        if (SlideHeld() && !doingBlowBack)
            UpdateHeldSlide();
        else
            UpdateSlideAnimation();
    }

    // With the default range, a slide pulled to -0.035 is set back to -0.03 and charges the gun
    // once. Holding it there does nothing more, because OnPulledBack clears slideForward and it
    // stays false until z reaches 0.
    const float z = transform().LocalPosition().z;
    if (z <= MinLocalZ) {
        SetLocalZ(MinLocalZ);
        if (slideForward && !doingBlowBack && !blowbackReturning) OnPulledBack();
    } else if (z >= MaxLocalZ) {
        SetLocalZ(MaxLocalZ);
        if (!slideForward) {
            blowbackReturning = false;
            if (!doingBlowBack) OnReturned();
        }
    }
}

void WeaponSlide::OnPulledBack() {
    if (EitherHeld()) PlayClipSegment(audioSource.Get(), 0.0f, 0.2f, 0.9f);
    if (parentWeapon) parentWeapon->OnWeaponCharged(true);
    slideForward = false;
}

void WeaponSlide::OnReturned() {
    if (EitherHeld()) PlayClipSegment(audioSource.Get(), 0.2f, 0.35f, 1.0f);
    slideForward = true;
}

// Update comes here for a slide in the hand outside a blowback. A slide with a Rigidbody is left
// to physics and does not follow the hand here.
void WeaponSlide::UpdateHeldSlide() {
    doingBlowBack = false;
    const float dt = Time::DeltaTime();
    if (SlideHeld()) {
        if (rigid) return;
        const Vector3 target = grabbable->GetGrabberVector3(grabbable->GetPrimaryGrabber(), false);
        // The step is taken in world space and SetLocalZ then drops its sideways part. In a frame
        // of 0.01 s the slide may move 0.05, more than its whole travel of 0.03, so it relies on
        // the clamp in Update.
        transform().SetPosition(Vec3::MoveTowards(transform().Position(), target, kHandFollowSpeed * dt));
        SetLocalZ(transform().LocalPosition().z);
    } else {
        transform().SetLocalPosition(
            Vec3::MoveTowards(transform().LocalPosition(), startLocalPosition, AnimateSlideReturn * dt));
    }
}

// A shot drives the slide back at 10 units a second, which covers 0.03 in about 3 ms, but it stays
// back until 0.1 s have passed since the shot. Outside a blowback this also springs a slide
// forward after a hand lets go.
void WeaponSlide::UpdateSlideAnimation() {
    const float dt = Time::DeltaTime();
    const bool backLongEnough = Time::GameTime() >= blowbackStartTime + fireSlideBackDuration;
    if (doingBlowBack) {
        const Vector3 back(startLocalPosition.x, startLocalPosition.y, MinLocalZ);
        transform().SetLocalPosition(
            Vec3::MoveTowards(transform().LocalPosition(), back, BlowbackSpeed * dt));
        if (transform().LocalPosition().z <= MinLocalZ && backLongEnough) {
            // Both flags must change together: with doingBlowBack cleared alone, Update would find
            // the slide fully back in this same frame and charge the gun.
            doingBlowBack = false;
            blowbackReturning = true;
        }
    } else if (backLongEnough) {
        transform().SetLocalPosition(
            Vec3::MoveTowards(transform().LocalPosition(), startLocalPosition, slideSpeedForward * dt));
        if (transform().LocalPosition().z >= startLocalPosition.z && blowbackReturning)
            blowbackReturning = false;
    }
}

void WeaponSlide::FixedUpdate() {
    if (!rigid || !ZeroMassWhenNotHeld) return;
    // What counts is whether the gun is held, not the slide. The low mass is tiny but not zero.
    rigid->mass = parentGrabbable && parentGrabbable->BeingHeld ? initialMass : kNearlyMassless;
}

void WeaponSlide::BlowbackSlide(float /*amount*/) {
    blowbackStartTime = Time::GameTime();
    doingBlowBack = true;
    blowbackReturning = false;
}

void WeaponSlide::LockBack() {
    if (LockedBack) return;
    if (EitherHeld())
        VRUtils::Instance()->PlaySpatialClipAt(LockedBackSound, transform().Position(), 1.0f, 0.8f, 0.0f);
    LockedBack = true;
}

void WeaponSlide::UnlockBack() {
    if (!LockedBack) return;
    if (EitherHeld())
        VRUtils::Instance()->PlaySpatialClipAt(SlideReleaseSound, transform().Position(), 1.0f, 0.9f, 0.0f);
    LockedBack = false;
    if (parentWeapon) parentWeapon->OnWeaponCharged(false);
}

void WeaponSlide::LockSlidePosition() {
    // A gun nobody holds, or a slide in the hand, is not frozen. A repeated call keeps the
    // position saved first.
    if (!parentGrabbable || !parentGrabbable->BeingHeld || SlideHeld() || positionLocked) return;
    lockedLocalPosition = transform().LocalPosition();
    positionLocked = true;
}

void WeaponSlide::UnlockSlidePosition() {
    if (positionLocked) StartCoroutine(UnlockSlideRoutine());
}

Routine WeaponSlide::UnlockSlideRoutine() {
    co_await WaitForSeconds(kUnfreezeDelay);
    positionLocked = false;
}

}  // namespace Tarn
