/*
 * Declares the gun as tunable public fields, events for other components, and virtual steps that a
 * derived weapon can replace one at a time. A pull enters through OnTrigger and reaches Shoot,
 * which calls the recoil, hit, flash and casing steps. The chamber flags and the ammunition fields
 * are public and shared by the firing, charging and counting methods, so code that sets them
 * directly changes what the next pull does.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/GrabbableEvents.h"
#include "game/input/InputTypes.h"
#include "game/util/FloatEvent.h"
#include "game/util/RaycastHitEvent.h"

namespace Tarn {

class Magazine;
class MagazineSlide;
class WeaponSlide;

// FiringType decides whether the trigger must be released between shots.
enum class FiringType { Semi = 0, Automatic = 1 };
// Where rounds come from: no limit, Bullet children of the gun, the InternalAmmo number, or an
// attached magazine.
enum class ReloadType { InfiniteAmmo = 0, ManualClip = 1, InternalAmmo = 2, Magazine = 3 };

// The firearm of a held gun: the holding hand's trigger fires a ray from the muzzle, or a physical
// projectile while time runs slowed, with sound, haptics, recoil, flash, casing and slide.
class RaycastWeapon : public GrabbableEvents {
public:
    float MaxRange = 25;
    float Damage = 25;
    FiringType FiringMethod = FiringType::Semi;
    ReloadType ReloadMethod = ReloadType::InfiniteAmmo;
    // Shortest time between shots in seconds, so a larger value fires more slowly: 0.2 allows five
    // shots a second. SlowMoRateOfFire replaces it while the time scale is below 1.
    float FiringRate = 0.2f;
    float BulletImpactForce = 1000;
    // Spent one at a time and read with its fraction cut off, so 0.5 counts as empty.
    float InternalAmmo = 0;
    float MaxInternalAmmo = 10;
    // When on, a shot loads the next round and ejects its casing by itself. When off, the spent
    // case waits for OnWeaponCharged.
    bool AutoChamberRounds = true;
    bool MustChamberRounds = false;
    // Takes precedence over FireProjectileInSlowMo and fires projectiles at any time scale.
    bool AlwaysFireProjectile = false;
    bool FireProjectileInSlowMo = true;
    float SlowMoRateOfFire = 0.3f;
    // Applied as a change of velocity, so the projectile's mass does not alter its launch speed.
    float ShotForce = 10;
    float BulletCasingForce = 3;
    bool LaserGuided = false;
    engine::Ref<engine::Transform> LaserPoint;
    // While set, Shoot returns before anything else, without even a click. Revolver holds it on
    // while its cylinder is open.
    bool SafetyOn = false;
    // In the muzzle's local axes; the two-handed value below replaces it, not adds to it, while
    // both hands hold the gun.
    engine::Vector3 RecoilForce{0.0f};
    engine::Vector3 RecoilForceTwoHanded{0.0f};
    float RecoilDuration = 0.3f;
    int ValidLayers = 0;
    engine::Ref<engine::Transform> TriggerTransform;
    float TriggerRotateSpeed = 15;
    engine::Ref<engine::Transform> SlideTransform;
    engine::Ref<engine::Transform> MuzzlePointTransform;
    engine::Ref<engine::Transform> MuzzlePointSilencedTransform;
    engine::Ref<engine::Transform> EjectPointTransform;
    engine::Ref<engine::Transform> ChamberedBullet;
    engine::Ref<engine::GameObject> MuzzleFlashObject;
    engine::Ref<engine::GameObject> MuzzleFlashSilencedObject;
    engine::Ref<engine::GameObject> BulletCasingPrefab;
    engine::Ref<engine::GameObject> ProjectilePrefab;
    engine::Ref<engine::GameObject> HitFXPrefab;
    std::shared_ptr<engine::AudioClip> GunShotSound;
    float GunShotVolume = 0.75f;
    bool IsSilenced = false;
    std::shared_ptr<engine::AudioClip> GunShotSilencedSound;
    float GunShotSilencedVolume = 0.75f;
    std::shared_ptr<engine::AudioClip> EmptySound;
    float EmptySoundVolume = 1;
    float SlideDistance = -0.028f;
    bool ForceSlideBackOnLastShot = true;
    float slideSpeed = 1;
    // Eject and reload share a button by default. Reload acts only with internal ammo, so a
    // magazine gun just ejects.
    std::vector<GrabbedControllerBinding> EjectInput{GrabbedControllerBinding::Button2Down};
    std::vector<GrabbedControllerBinding> ReleaseSlideInput{GrabbedControllerBinding::Button1Down};
    std::vector<GrabbedControllerBinding> ReloadInput{GrabbedControllerBinding::Button2Down};
    bool BulletInChamber = false;
    // A spent case still sits in the chamber; it cannot be fired but keeps ChamberedBullet
    // visible.
    bool EmptyBulletInChamber = false;
    engine::EventList<> onShootEvent;
    engine::EventList<> onAttachedAmmoEvent;
    engine::EventList<> onDetachedAmmoEvent;
    engine::EventList<> onWeaponChargedEvent;
    FloatEvent onDealtDamageEvent;
    RaycastHitEvent onRaycastHitEvent;
    engine::EventList<> onPlayedEmptyShotEvent;
    engine::EventList<> onEjectMagazineEvent;

    void OnTrigger(float triggerValue) override;

    virtual engine::Routine MuzzleFlashRoutine();
    virtual void ApplyParticleFX(const engine::Vector3& position, const engine::Quaternion& rotation,
                                 engine::Collider* attachTo);
    virtual void ApplyRecoil();
    // Records the magazine and then runs the overload without arguments, which refreshes the model
    // and raises the event.
    virtual void OnAttachedAmmo(Magazine* magazine);
    virtual void UnlockSlide();
    virtual int GetMaxBulletCount();
    virtual void EjectCasing();
    virtual void Shoot();
    virtual int GetBulletCount();
    virtual void Reload();
    virtual void OnWeaponCharged(bool allowCasingEject);
    virtual void EjectMagazine();
    virtual void OnRaycastHit(const engine::RaycastHit& hit);
    virtual void CheckReloadInput();
    virtual void OnDetachedAmmo();
    virtual void OnAttachedAmmo();
    virtual void RemoveBullet();
    virtual void PlayEmptyShotSound();

    void DoMuzzleFlash();
    engine::GameObject* GetMuzzleFlashObject() const;
    engine::Transform* GetMuzzlePointTransform() const;
    // A fixed entry point for the delayed ejection in Shoot; it still reaches an overridden
    // EjectCasing.
    void EjectShell() { EjectCasing(); }
    void ToggleSilenced(bool isSilenced) { IsSilenced = isSilenced; }
    float GetLastShotTime() const { return lastShotTime.value; }
    // Tells only whether the trigger has been released since the last pull; ammunition, safety and
    // firing interval are not considered.
    bool GetReadyToShoot() const { return !disarmed.value; }

    void Start() override;

private:
    void RandomizeMuzzleFlash();
    // The gun's magazine well; the search repeats until one is found.
    MagazineSlide* GetMagazineSlide();
    void ChamberRound();
    void UpdateChamberedBullet();
    void CheckSlideInput();
    void CheckEjectInput();
    // The first binding of the list that is active on the holding hand.
    bool AnyBindingActive(const std::vector<GrabbedControllerBinding>& bindings) const;
    // Zero unless chambering is required, because otherwise the chamber flag plays no part in
    // whether the gun can fire.
    int ChamberedCount() const { return MustChamberRounds && BulletInChamber ? 1 : 0; }
    void Vibrate(float amplitude);
    void WarnOnce(engine::Fresh<bool>& warned, const char* message);

    engine::Fresh<float> lastShotTime;
    engine::Ref<engine::Rigidbody> weaponBody;
    engine::Ref<WeaponSlide> weaponSlide;
    engine::Ref<Magazine> attachedMagazine;
    engine::Ref<MagazineSlide> cachedMagazineSlide;
    // Stored inverted, so that a fresh copy starts armed.
    engine::Fresh<bool> disarmed;
    engine::Fresh<bool> playedEmptyShot;
    engine::Fresh<engine::Coroutine> activeMuzzleFlash;
    // The flash the running routine switched on, kept so that an interrupted one can be hidden.
    engine::Fresh<engine::Ref<engine::GameObject>> activeFlashObject;
    engine::Fresh<bool> warnedNoMuzzle, warnedNoEjectPoint;
    // The rotation and angle last written to the trigger. Until known is set, the angle is read
    // from the transform.
    struct TriggerPose {
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float angle = 0.0f;
        bool known = false;
    };
    engine::Fresh<TriggerPose> triggerPose;
};

}  // namespace Tarn
