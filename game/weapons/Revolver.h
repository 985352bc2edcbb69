#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/physics/Collider.h"
#include "game/grab/GrabbableEvents.h"

namespace Tarn {

class MagazineSlide;
class RaycastWeapon;
class WeaponSpinner;

// Makes a RaycastWeapon on the same object a revolver: the cylinder swings out and in, its chambers
// are magazine wells that each hold one cartridge, a shot turns the cylinder a chamber on, and the
// trigger draws the hammer.
class Revolver : public GrabbableEvents {
public:
    engine::Ref<engine::Transform> CylinderArm;
    float CylinderArmOpenAngle = -90.0f;
    engine::Ref<engine::Transform> CylinderTransform;
    bool RotateCylinderOnFire = true;
    int chamberCount = 6;
    int currentChamber = 0;
    std::shared_ptr<engine::AudioClip> CylinderOpenSound;
    std::shared_ptr<engine::AudioClip> CylinderCloseSound;
    std::vector<engine::Ref<MagazineSlide>> BulletInserts;
    float OpenSpeed = 360.0f;
    float CloseSpeed = 720.0f;
    float FlickCloseMagnitude = 10.0f;
    bool UseAngularXForFlickClose = false;
    bool AutoEjectEmptyShells = false;
    bool DisableHandTriggerOnSpindleOpen = true;
    engine::Ref<engine::Collider> SecondHandTrigger;
    engine::Ref<engine::Transform> HammerTransform;
    float HammerOpenAngle = -45.0f;
    bool SpinOnButton1 = true;
    bool cylinderOpen = false;
    engine::Ref<RaycastWeapon> raycastWeapon;
    bool cylinderMoving = false;
    bool readyToShoot = false;
    engine::Vector3 startArmAngles{0.0f};
    engine::Ref<WeaponSpinner> spinner;
    float MagnitudeShower = 0.0f;

    void OnTrigger(float triggerValue) override;
    void OnButton1Down() override;
    void OnButton2Down() override;

    void ToggleSpindle();
    void EjectBullets();
    void CheckAutoEject();
    void EnableInserts();
    void DisableInserts();
    void OnShoot();
    void OnPlayedEmptyShot();
    engine::Routine OpenCylinderRoutine();
    engine::Routine CloseCylinderRoutine();

    void Start() override;

private:
    // The weapon and the arm are required: without them the revolver warns once and does nothing.
    bool Ready();
    void AdvanceChamber();
    void SetSecondHandTrigger(bool enabled);
    void SetArmZ(float z);

    engine::Fresh<bool> warnedMissing;
};

}  // namespace Tarn
