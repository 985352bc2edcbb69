#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

#include <memory>

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class Grabbable;
class RaycastWeapon;

// The slide of a self-loading gun, on an object directly under the gun. Pulled fully back by a hand it
// charges the gun; released it springs forward; each shot blows it back; after the last round it can
// lock open until released by the gun's input or by grabbing it.
class WeaponSlide : public engine::Behaviour {
public:
    float MinLocalZ = -0.03f;
    float MaxLocalZ = 0.0f;
    bool slideForward = true;
    bool LockSlide = true;
    float AnimateSlideReturn = 10.0f;
    bool LockedBack = false;
    std::shared_ptr<engine::AudioClip> SlideReleaseSound;
    std::shared_ptr<engine::AudioClip> LockedBackSound;
    bool ZeroMassWhenNotHeld = true;
    engine::Ref<RaycastWeapon> parentWeapon;
    engine::Ref<Grabbable> parentGrabbable;
    engine::Vector3 startLocalPosition{0.0f};
    engine::Ref<Grabbable> grabbable;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Rigidbody> rigid;
    float initialMass = 0.0f;
    bool noRigidbody = false;
    engine::Vector3 lockedLocalPosition{0.0f};
    bool positionLocked = false;
    float blowbackStartTime = 0.0f;
    bool blowbackReturning = false;
    float fireSlideBackDuration = 0.1f;
    float BlowbackSpeed = 10.0f;
    float slideSpeedForward = 5.0f;
    bool doingBlowBack = false;

    void OnEnable() override;
    virtual void UnlockSlidePosition();
    virtual void UpdateHeldSlide();
    virtual void UpdateSlideAnimation();
    // Releases a locked slide, which charges the gun without throwing anything out.
    virtual void UnlockBack();
    void OnDisable() override;
    virtual void LockSlidePosition();
    // Locks the slide open.
    virtual void LockBack();

    // Starts the blowback of a shot; the amount is not used.
    void BlowbackSlide(float amount);
    engine::Routine UnlockSlideRoutine();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    // The slide's own and its parent's Grabbable are required: without them it warns once and rests.
    bool HasGrabbables();
    bool EitherHeld() const;
    bool SlideHeld() const;
    void SetLocalZ(float z);
    void OnPulledBack();
    void OnReturned();
    void Subscribe(bool subscribe);

    engine::Fresh<bool> subscribed;
    engine::Fresh<bool> warnedMissing;
};

}  // namespace Tarn
