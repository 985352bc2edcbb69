/*
 * Runs a held gun from trigger value to shot. OnTrigger turns the trigger mesh, decides whether
 * the pull fires, then polls the slide, eject and reload bindings. Shoot passes its gates in turn,
 * sends out a ray or a projectile, and moves the chamber on before it tells listeners. Rounds come
 * from one of four supplies chosen by ReloadMethod, and ChamberRound moves one from the supply
 * into BulletInChamber. Magazines and the slide call in through OnAttachedAmmo, OnDetachedAmmo and
 * OnWeaponCharged, which change the same chamber and magazine state that Shoot reads.
 */
#include "game/weapons/RaycastWeapon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/physics/Physics.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletHole.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/MagazineSlide.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/WeaponSlide.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(RaycastWeapon);

namespace {
// Reported as both the count and the maximum for infinite ammo; RemoveBullet leaves that mode
// alone, so the number does not go down.
constexpr int kInfiniteCount = 999;
const Vector3 kForward(0.0f, 0.0f, 1.0f);

// Maps 0..360 onto -180..180, so 350 becomes -10. Without it, easing from 350 towards 15 would
// sweep back through the whole circle instead of crossing zero.
float SignedAngle(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}
}  // namespace

void RaycastWeapon::Start() {
    weaponBody = GetComponent<Rigidbody>();
    if (MuzzleFlashObject) MuzzleFlashObject->SetActive(false);
    if (MuzzleFlashSilencedObject) MuzzleFlashSilencedObject->SetActive(false);
    weaponSlide = GetComponentInChildren<WeaponSlide>();
    UpdateChamberedBullet();
}

// Fires with hysteresis: a pull counts from 0.75 and the gun re-arms at 0.5 or below, so a finger
// resting at 0.6 changes nothing. The bindings are polled here too, so they respond only when this
// is called.
void RaycastWeapon::OnTrigger(float triggerValue) {
    const float value = std::clamp(triggerValue, 0.0f, 1.0f);
    if (Transform* trigger = TriggerTransform.Get()) {
        // The angle last written is remembered while the trigger still has that rotation: reading it
        // back from the rotation each frame costs more than the rest of the trigger handling.
        TriggerPose& pose = triggerPose.value;
        // Any other code that turned the trigger makes the rotations differ, and the angle is then
        // read afresh from the transform.
        const bool ours = pose.known && trigger->LocalRotation() == pose.rotation;
        const float x = ours ? pose.angle : SignedAngle(trigger->LocalEulerAngles().x);
        const float c = std::clamp(Time::DeltaTime() * TriggerRotateSpeed, 0.0f, 1.0f);
        // Eases towards 15 degrees times the pull. At 90 frames per second and speed 15, c is
        // about 0.167, so a full pull from 0 gives 2.5 degrees in the first frame. The clamp on c
        // keeps a long frame from overshooting the target.
        const float next = x + (15.0f * value - x) * c;
        if (!ours || next != x) trigger->SetLocalEulerAngles(Vector3(next, 0.0f, 0.0f));
        // The rotation is read back instead of computed, so that the next equality test compares
        // against exactly what the transform returns.
        pose = {trigger->LocalRotation(), next, true};
    }
    if (value <= 0.5f) {
        disarmed.value = false;
        playedEmptyShot.value = false;
    } else if (value >= 0.75f && !disarmed.value) {
        Shoot();
        // A semi-automatic pull is used up even when Shoot refused to fire, so the trigger must
        // come back to 0.5 first. An automatic gun stays armed and relies on the interval check in
        // Shoot.
        disarmed.value = FiringMethod != FiringType::Automatic;
    }
    CheckSlideInput();
    CheckEjectInput();
    CheckReloadInput();
    // Comes after the shot and the inputs so that the visible round matches the chamber flags they
    // left behind.
    UpdateChamberedBullet();
    GrabbableEvents::OnTrigger(value);
}

// The flag is passed by reference, so each kind of warning is silenced separately.
void RaycastWeapon::WarnOnce(Fresh<bool>& warned, const char* message) {
    if (warned.value) return;
    warned.value = true;
    Debug::LogWarning(message, this);
}

void RaycastWeapon::Vibrate(float amplitude) {
    if (!holdingGrabber) return;
    InputBridge* bridge = input ? input.Get() : InputBridge::Instance();
    bridge->VibrateController(0.1f, amplitude, 0.1f, holdingGrabber->HandSide);
}

// Each early return leaves the chamber, the supply and lastShotTime untouched, so a refused shot
// costs no ammunition and does not delay the next one.
void RaycastWeapon::Shoot() {
    if (SafetyOn) return;
    const float now = Time::GameTime();
    const float interval = Time::TimeScale() < 1.0f ? SlowMoRateOfFire : FiringRate;
    if (now - lastShotTime.value < interval) return;
    // A gun that must be chambered looks only at the chamber: with a full magazine and an empty
    // chamber it clicks until it is charged. Otherwise any round in the supply is enough.
    const bool hasAmmo = MustChamberRounds
                             ? BulletInChamber
                             : GetBulletCount() != 0 || ReloadMethod == ReloadType::InfiniteAmmo;
    if (!hasAmmo) {
        // An automatic gun gets here on each call while the trigger is held; the flag limits the
        // click and its event to one per pull, until OnTrigger clears it at 0.5.
        if (!playedEmptyShot.value) {
            PlayEmptyShotSound();
            playedEmptyShot.value = true;
        }
        return;
    }
    // This click raises no empty-shot event, so listeners that step on with each empty pull, such
    // as a revolver's cylinder, stay where they are.
    if (weaponSlide && weaponSlide->LockedBack) {
        VRUtils::Instance()->PlaySpatialClipAt(EmptySound, transform().Position(), EmptySoundVolume, 0.5f);
        return;
    }
    Transform* muzzle = GetMuzzlePointTransform();
    if (!muzzle) {
        // Without a muzzle there is no origin or direction to fire along.
        WarnOnce(warnedNoMuzzle, "The weapon has no muzzle point and cannot fire");
        return;
    }

    // Clip and volume are chosen together: a silenced gun without a silenced clip plays the normal
    // one at the normal volume.
    const bool silencedClip = IsSilenced && GunShotSilencedSound;
    VRUtils::Instance()->PlaySpatialClipAt(silencedClip ? GunShotSilencedSound : GunShotSound,
                                           transform().Position(),
                                           silencedClip ? GunShotSilencedVolume : GunShotVolume, 1.0f);
    Vibrate(0.2f);

    if (AlwaysFireProjectile || (FireProjectileInSlowMo && Time::TimeScale() < 1.0f)) {
        if (ProjectilePrefab) {
            GameObject* copy = Instantiate(*ProjectilePrefab, muzzle->Position(), muzzle->Rotation());
            if (Rigidbody* body = copy->GetComponentInChildren<Rigidbody>())
                body->AddForce(muzzle->Forward() * ShotForce, ForceMode::VelocityChange);
            if (Projectile* projectile = copy->GetComponent<Projectile>()) {
                // Only a projectile that stands in for a ray because of slow motion is marked; a
                // gun that fires projectiles by choice keeps them physical at normal speed.
                if (!AlwaysFireProjectile) projectile->MarkAsRaycastBullet();
                if (LaserGuided) {
                    if (!LaserPoint) LaserPoint = muzzle;
                    projectile->MarkAsLaserGuided(muzzle);
                }
            }
            // Bounds the life of a projectile that hits nothing or sticks to what it struck.
            Destroy(copy, 20.0f);
        }
    } else {
        RaycastHit hit;
        if (Physics::Raycast(muzzle->Position(), muzzle->Forward(), hit, MaxRange, ValidLayers,
                             QueryTriggerInteraction::Ignore))
            OnRaycastHit(hit);
    }

    ApplyRecoil();

    // Must be cleared first, because ChamberRound refuses to load over a chambered round. With
    // MustChamberRounds, one round chambered and an empty magazine, the flag stays false
    // afterwards and the shot counts as the last.
    BulletInChamber = false;
    if (AutoChamberRounds)
        ChamberRound();
    else
        EmptyBulletInChamber = true;
    const bool lastShot = !AutoChamberRounds || !BulletInChamber;
    if (lastShot && ForceSlideBackOnLastShot && weaponSlide) weaponSlide->LockBack();

    // Listeners already see the chamber as the next shot will find it, but GetLastShotTime still
    // gives them the previous shot's time, since it is updated on the next line.
    onShootEvent.Invoke();
    lastShotTime.value = Time::GameTime();
    DoMuzzleFlash();

    if (AutoChamberRounds) {
        if (weaponSlide) weaponSlide->BlowbackSlide(0.1f);
        // The short delay lets the slide start moving before the casing appears.
        Invoke("EjectShell", 0.05f, [this] { EjectShell(); });
    }
}

// Effect, push and damage are independent: a surface without a body or a Damageable still gets the
// hit effect, and the hit event is raised last in every case.
void RaycastWeapon::OnRaycastHit(const RaycastHit& hit) {
    // Turns the effect's forward axis onto the surface normal, so that it faces out of the struck
    // surface.
    ApplyParticleFX(hit.point, Quat::FromToRotation(kForward, hit.normal), hit.collider);
    if (Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr) {
        const Transform* muzzle = GetMuzzlePointTransform();
        const Vector3 direction = muzzle ? muzzle->Forward() : transform().Forward();
        body->AddForceAtPosition(BulletImpactForce * direction, hit.point, ForceMode::Force);
    }
    // Looks on the struck collider's own object. The event that follows carries the configured
    // Damage, not what the target made of it.
    if (Damageable* target = hit.collider ? hit.collider->GetComponent<Damageable>() : nullptr) {
        target->DealDamage(Damage, hit.point, hit.normal, true, &gameObject(), &hit.collider->gameObject());
        onDealtDamageEvent.Invoke(Damage);
    }
    onRaycastHitEvent.Invoke(hit);
}

void RaycastWeapon::ApplyParticleFX(const Vector3& position, const Quaternion& rotation, Collider* attachTo) {
    if (!HitFXPrefab) return;
    GameObject* fx = Instantiate(*HitFXPrefab, position, rotation);
    if (BulletHole* hole = fx->GetComponent<BulletHole>()) hole->TryAttachTo(attachTo);
}

// Needs a muzzle: Shoot has already returned when there is none, and any other caller must make
// sure of the same.
void RaycastWeapon::ApplyRecoil() {
    const Vector3 force =
        grabbable && grabbable->BeingHeldWithTwoHands() ? RecoilForceTwoHanded : RecoilForce;
    // Compares the squared length, so a recoil shorter than 0.00001 counts as none and the grab's
    // spring is left alone.
    if (!weaponBody || glm::dot(force, force) < 1e-10f) return;
    if (grabbable) grabbable->RequestSpringTime(RecoilDuration);
    Transform* muzzle = GetMuzzlePointTransform();
    // The recoil is given in the muzzle's own axes and acts at the muzzle, so it can turn the gun
    // about its centre of mass as well as push it.
    weaponBody->AddForceAtPosition(muzzle->TransformDirection(force), muzzle->Position(),
                                   ForceMode::VelocityChange);
}

GameObject* RaycastWeapon::GetMuzzleFlashObject() const {
    if (IsSilenced && MuzzleFlashSilencedObject) return MuzzleFlashSilencedObject;
    return MuzzleFlashObject;
}

// A silenced gun without its own muzzle point falls back to the open one. The result may be null
// when that is not set either.
Transform* RaycastWeapon::GetMuzzlePointTransform() const {
    if (IsSilenced && MuzzlePointSilencedTransform) return MuzzlePointSilencedTransform;
    return MuzzlePointTransform;
}

void RaycastWeapon::DoMuzzleFlash() {
    if (!MuzzleFlashObject && !MuzzleFlashSilencedObject) return;
    if (activeMuzzleFlash.value.IsRunning()) {
        // The stopped routine will not reach its own hiding step, so its flash is hidden here. The
        // remembered object is used because the silencer may have been switched since, which
        // changes what GetMuzzleFlashObject returns. A flash lasts 0.15 seconds, so at the default
        // FiringRate of 0.2 it normally ends by itself, while a rate of 0.1 cuts it short.
        if (activeFlashObject.value) activeFlashObject.value->SetActive(false);
        StopCoroutine(activeMuzzleFlash.value);
    }
    activeMuzzleFlash.value = StartCoroutine(MuzzleFlashRoutine());
}

Routine RaycastWeapon::MuzzleFlashRoutine() {
    Ref<GameObject> flash = GetMuzzleFlashObject();
    // The chosen flash may be missing (only a silenced one set on an open gun): nothing to show.
    if (!flash) co_return;
    activeFlashObject.value = flash;
    flash->SetActive(true);
    co_await WaitForSeconds(0.075f);
    RandomizeMuzzleFlash();
    co_await WaitForSeconds(0.075f);
    // Tested again because the object may have been destroyed during the two waits.
    if (flash) flash->SetActive(false);
}

void RaycastWeapon::RandomizeMuzzleFlash() {
    GameObject* flash = GetMuzzleFlashObject();
    if (!flash) return;
    flash->transform().SetLocalScale(Vector3(Random::Range(0.75f, 1.5f)));
    flash->transform().SetLocalEulerAngles(Vector3(0.0f, 0.0f, Random::Range(0.0f, 90.0f)));
}

// Without a casing template it does nothing, silently; a template without an eject point is taken
// for a setup mistake and warned about once.
void RaycastWeapon::EjectCasing() {
    if (!BulletCasingPrefab) return;
    if (!EjectPointTransform) {
        WarnOnce(warnedNoEjectPoint, "The weapon has a casing but no eject point; no casing is thrown out");
        return;
    }
    GameObject* casing =
        Instantiate(*BulletCasingPrefab, EjectPointTransform->Position(), EjectPointTransform->Rotation());
    if (Rigidbody* body = casing->GetComponentInChildren<Rigidbody>())
        body->AddForce(casing->transform().Right() * BulletCasingForce, ForceMode::VelocityChange);
    Vibrate(0.1f);
    Destroy(casing, 5.0f);
}

void RaycastWeapon::PlayEmptyShotSound() {
    VRUtils::Instance()->PlaySpatialClipAt(EmptySound, transform().Position(), EmptySoundVolume, 0.5f);
    onPlayedEmptyShotEvent.Invoke();
}

// Ammunition.

int RaycastWeapon::GetBulletCount() {
    switch (ReloadMethod) {
        case ReloadType::InfiniteAmmo:
            return kInfiniteCount;
        case ReloadType::ManualClip:
            return static_cast<int>(GetComponentsInChildren<Bullet>().size()) + ChamberedCount();
        case ReloadType::InternalAmmo:
            return static_cast<int>(std::trunc(InternalAmmo));
        case ReloadType::Magazine:
            return (attachedMagazine ? attachedMagazine->CurrentBulletCount : 0) + ChamberedCount();
    }
    return 0;
}

// With no magazine attached, magazine guns fall through to the same count as manual clips: every
// Bullet below the gun. Inactive ones are included because RemoveBullet spends a round by
// deactivating it, and the capacity must not shrink with use.
int RaycastWeapon::GetMaxBulletCount() {
    switch (ReloadMethod) {
        case ReloadType::InfiniteAmmo:
            return kInfiniteCount;
        case ReloadType::InternalAmmo:
            return static_cast<int>(std::trunc(MaxInternalAmmo));
        case ReloadType::Magazine:
            if (attachedMagazine) return attachedMagazine->MaxBulletCount;
            break;
        case ReloadType::ManualClip:
            break;
    }
    return static_cast<int>(GetComponentsInChildren<Bullet>(/*includeInactive=*/true).size());
}

void RaycastWeapon::RemoveBullet() {
    switch (ReloadMethod) {
        case ReloadType::InfiniteAmmo:
            return;
        case ReloadType::ManualClip:
            if (Bullet* round = GetComponentInChildren<Bullet>()) round->gameObject().SetActive(false);
            break;
        case ReloadType::InternalAmmo:
            InternalAmmo -= 1;
            break;
        case ReloadType::Magazine:
            if (attachedMagazine) attachedMagazine->RemoveBullet();
            break;
    }
    UpdateChamberedBullet();
}

// Moves one round from supply to chamber. The chamber is empty when the count is taken, so the
// count covers the supply alone: a magazine of 7 goes to 6 with one chambered, and GetBulletCount
// still says 7 if chambering is required.
void RaycastWeapon::ChamberRound() {
    if (BulletInChamber) {
        Debug::Log("Already chambered!");
        return;
    }
    if (GetBulletCount() <= 0) {
        BulletInChamber = false;
        return;
    }
    RemoveBullet();
    BulletInChamber = true;
}

// Shows the round model for a live round and for a spent case alike. ChamberRound sets its flag
// after RemoveBullet has refreshed the model, so a new round appears at the next call, such as the
// one in OnTrigger.
void RaycastWeapon::UpdateChamberedBullet() {
    if (ChamberedBullet) ChamberedBullet->gameObject().SetActive(BulletInChamber || EmptyBulletInChamber);
}

// Racking a loaded gun throws the live round out and loads the next, so it costs a round. With
// ejection not allowed, a chambered round stays and nothing is loaded over it, but the event is
// still raised.
void RaycastWeapon::OnWeaponCharged(bool allowCasingEject) {
    if (allowCasingEject && BulletInChamber) {
        BulletInChamber = false;
        EjectCasing();
    } else if (allowCasingEject && EmptyBulletInChamber) {
        EjectCasing();
        EmptyBulletInChamber = false;
    }
    ChamberRound();
    onWeaponChargedEvent.Invoke();
}

void RaycastWeapon::Reload() {
    InternalAmmo = MaxInternalAmmo;
}

MagazineSlide* RaycastWeapon::GetMagazineSlide() {
    if (!cachedMagazineSlide) cachedMagazineSlide = GetComponentInChildren<MagazineSlide>();
    return cachedMagazineSlide.Get();
}

void RaycastWeapon::EjectMagazine() {
    if (MagazineSlide* well = GetMagazineSlide()) well->EjectMagazine();
    // Raised with or without a well.
    onEjectMagazineEvent.Invoke();
}

void RaycastWeapon::UnlockSlide() {
    if (weaponSlide) weaponSlide->UnlockBack();
}

void RaycastWeapon::OnAttachedAmmo(Magazine* magazine) {
    // Stored before the event goes out, so that listeners asking for the bullet count get the new
    // magazine's.
    attachedMagazine = magazine;
    OnAttachedAmmo();
}

void RaycastWeapon::OnAttachedAmmo() {
    UpdateChamberedBullet();
    onAttachedAmmoEvent.Invoke();
}

// A chambered round stays in the gun. The magazine is forgotten before the event, so listeners
// count without it.
void RaycastWeapon::OnDetachedAmmo() {
    UpdateChamberedBullet();
    if (ReloadMethod == ReloadType::Magazine) attachedMagazine = nullptr;
    onDetachedAmmoEvent.Invoke();
}

// An empty list gives false, which turns that input off. With nobody holding the gun, the hand
// passed on is None.
bool RaycastWeapon::AnyBindingActive(const std::vector<GrabbedControllerBinding>& bindings) const {
    const ControllerHand hand = holdingGrabber ? holdingGrabber->HandSide : ControllerHand::None;
    const InputBridge* bridge = input ? input.Get() : InputBridge::Instance();
    for (GrabbedControllerBinding binding : bindings)
        if (bridge->GetGrabbedControllerBinding(binding, hand)) return true;
    return false;
}

void RaycastWeapon::CheckSlideInput() {
    if (AnyBindingActive(ReleaseSlideInput)) UnlockSlide();
}

void RaycastWeapon::CheckEjectInput() {
    if (AnyBindingActive(EjectInput)) EjectMagazine();
}

void RaycastWeapon::CheckReloadInput() {
    if (ReloadMethod == ReloadType::InternalAmmo && AnyBindingActive(ReloadInput)) Reload();
}

}  // namespace Tarn
