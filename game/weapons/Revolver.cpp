/*
 * Animates a revolver around the RaycastWeapon on the same object, which does the actual firing.
 * The weapon's shot and empty-shot events step currentChamber, and OnTrigger turns that and the
 * pull into hammer and cylinder angles. Button 2 or a flick of the hand starts the open or close
 * coroutine. cylinderMoving guards against starting a second swing, and the weapon's SafetyOn
 * blocks shots from the start of opening to the end of closing.
 */
#include "game/weapons/Revolver.h"

#include "engine/core/Debug.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/MagazineSlide.h"
#include "game/weapons/RaycastWeapon.h"
#include "game/weapons/WeaponSpinner.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Revolver);

namespace {
// The pull must drop below this before hammer and cylinder follow it again. It is stricter than
// the weapon's own release point of 0.5, which alone decides whether the gun can fire.
constexpr float kTriggerReset = 0.05f;
// Seconds after a shot during which the hammer is held down, whatever the trigger does.
constexpr float kAfterShot = 0.2f;
}  // namespace

void Revolver::Start() {
    raycastWeapon = GetComponent<RaycastWeapon>();
    spinner = GetComponent<WeaponSpinner>();
    if (raycastWeapon) {
        raycastWeapon->onShootEvent.AddListener(this, &Revolver::OnShoot);
        raycastWeapon->onPlayedEmptyShotEvent.AddListener(this, &Revolver::OnPlayedEmptyShot);
    }
    if (CylinderArm) cylinderOpen = CylinderArm->LocalEulerAngles().x == CylinderArmOpenAngle;
    // Wells assigned beforehand are kept in their order; the search fills the list only when it is
    // empty.
    if (BulletInserts.empty())
        for (MagazineSlide* holder : GetComponentsInChildren<MagazineSlide>())
            BulletInserts.emplace_back(holder);
    // Replaces any configured count, so the cylinder step follows the wells found.
    chamberCount = static_cast<int>(BulletInserts.size());
    // The closed pose: SetArmZ keeps its x and y, and closing restores it whole.
    if (CylinderArm) startArmAngles = CylinderArm->LocalEulerAngles();
}

bool Revolver::Ready() {
    if (raycastWeapon && CylinderArm) return true;
    if (!warnedMissing.value) {
        warnedMissing.value = true;
        Debug::LogWarning("The revolver needs its RaycastWeapon and its CylinderArm; it does nothing", this);
    }
    return false;
}

void Revolver::OnShoot() {
    AdvanceChamber();
}

void Revolver::OnPlayedEmptyShot() {
    AdvanceChamber();
}

// Chambers run from 1 after the first pull and wrap: with six, 5 goes to 6 and 6 goes back to 1.
// An empty pull advances as well.
void Revolver::AdvanceChamber() {
    readyToShoot = false;
    currentChamber = currentChamber + 1 > chamberCount ? 1 : currentChamber + 1;
}

void Revolver::OnTrigger(float triggerValue) {
    if (!Ready()) return;
    if (triggerValue < kTriggerReset) readyToShoot = true;
    const bool armed = raycastWeapon->GetReadyToShoot() && readyToShoot;
    const bool justShot = Time::GameTime() - raycastWeapon->GetLastShotTime() < kAfterShot;
    if (HammerTransform && !cylinderOpen) {
        // Follows the pull in proportion: half a pull with -45 gives -22.5 degrees. It drops to 0
        // right after a shot and until the trigger is released.
        const float angle = justShot || !armed ? 0.0f : HammerOpenAngle * triggerValue;
        HammerTransform->SetLocalEulerAngles(Vector3(angle, 0.0f, 0.0f));
    }
    if (RotateCylinderOnFire && !cylinderOpen && CylinderTransform) {
        const float step = chamberCount > 0 ? static_cast<float>(360 / chamberCount) : 0.0f;
        // With six chambers a step is 60 degrees, so half a pull at chamber 2 gives 30 + 120 =
        // 150.
        float angle = justShot ? step * currentChamber : step * triggerValue + step * currentChamber;
        if (!armed) angle = 0.0f;
        CylinderTransform->SetLocalEulerAngles(Vector3(0.0f, 0.0f, angle));
    }
    if (cylinderOpen && !cylinderMoving) {
        const InputBridge* bridge = input ? input.Get() : InputBridge::Instance();
        const ControllerHand hand = holdingGrabber ? holdingGrabber->HandSide : ControllerHand::None;
        const Vector3 spin = bridge->GetControllerAngularVelocity(hand);
        float component = spin.z;
        if (UseAngularXForFlickClose) {
            component = spin.x;
            MagnitudeShower = spin.x;
        }
        // A value that is not a number compares false and closes nothing.
        if (component <= FlickCloseMagnitude) ToggleSpindle();
    }
}

void Revolver::OnButton1Down() {
    if (!Ready()) return;
    // With the cylinder open the button empties the wells; closed, it spins the cylinder instead.
    // During a swing it does neither.
    if (cylinderOpen && !cylinderMoving) {
        EjectBullets();
    } else if (SpinOnButton1 && spinner && !spinner->IsSpinning() && !cylinderOpen && !cylinderMoving) {
        spinner->DoSpin();
    }
}

void Revolver::OnButton2Down() {
    if (!Ready()) return;
    if (!cylinderMoving) ToggleSpindle();
}

// Does not test cylinderMoving itself, so callers must: two routines at once would both write the
// arm's angle.
void Revolver::ToggleSpindle() {
    if (!Ready()) return;
    StartCoroutine(cylinderOpen ? CloseCylinderRoutine() : OpenCylinderRoutine());
}

void Revolver::SetArmZ(float z) {
    if (CylinderArm) CylinderArm->SetLocalEulerAngles(Vector3(startArmAngles.x, startArmAngles.y, z));
}

// With DisableHandTriggerOnSpindleOpen off, the collider is left as it is in both directions.
void Revolver::SetSecondHandTrigger(bool enabled) {
    if (DisableHandTriggerOnSpindleOpen && SecondHandTrigger) SecondHandTrigger->SetEnabled(enabled);
}

Routine Revolver::OpenCylinderRoutine() {
    cylinderMoving = true;
    VRUtils::Instance()->PlaySpatialClipAt(CylinderOpenSound, transform().Position(), 0.4f, 0.5f, 0.0f);
    // Set before the first wait, so that no shot can go off while the arm swings out.
    if (raycastWeapon) raycastWeapon->SafetyOn = true;
    float angle = CylinderArm ? CylinderArm->LocalEulerAngles().x : 0.0f;
    co_await WaitForEndOfFrame();
    while (angle >= CylinderArmOpenAngle) {
        angle -= Time::DeltaTime() * OpenSpeed;
        SetArmZ(angle);
        co_await WaitForEndOfFrame();
    }
    EnableInserts();
    SetSecondHandTrigger(false);
    // The loop steps past the open angle by up to one frame's turn, so the exact angle is written
    // at the end.
    SetArmZ(CylinderArmOpenAngle);
    cylinderOpen = true;
    cylinderMoving = false;
    // Runs last, once the wells are enabled and the cylinder counts as open.
    CheckAutoEject();
}

// The wells stop accepting cartridges before the arm moves, and the safety comes off only when it
// is home. From -90 at 720 degrees per second the swing takes about 0.125 seconds. An open angle
// of 0 or more skips the loop and snaps straight to the closed pose.
Routine Revolver::CloseCylinderRoutine() {
    cylinderMoving = true;
    DisableInserts();
    float angle = CylinderArmOpenAngle;
    while (angle < 0.0f) {
        angle += Time::DeltaTime() * CloseSpeed;
        SetArmZ(angle);
        co_await WaitForEndOfFrame();
    }
    if (CylinderArm) CylinderArm->SetLocalEulerAngles(startArmAngles);
    VRUtils::Instance()->PlaySpatialClipAt(CylinderCloseSound, transform().Position(), 0.35f, 0.0f, 0.0f);
    SetSecondHandTrigger(true);
    cylinderOpen = false;
    if (raycastWeapon) raycastWeapon->SafetyOn = false;
    cylinderMoving = false;
}

void Revolver::EjectBullets() {
    for (const Ref<MagazineSlide>& holder : BulletInserts)
        if (holder) holder->EjectMagazine();
}

void Revolver::EnableInserts() {
    for (const Ref<MagazineSlide>& holder : BulletInserts)
        if (holder) holder->CanGrabMagazine = true;
}

void Revolver::DisableInserts() {
    for (const Ref<MagazineSlide>& holder : BulletInserts)
        if (holder) holder->CanGrabMagazine = false;
}

// A well whose cartridge has no Bullet to be found below it counts as spent and is emptied; empty
// wells and live cartridges are left alone.
void Revolver::CheckAutoEject() {
    if (!AutoEjectEmptyShells) return;
    for (const Ref<MagazineSlide>& holder : BulletInserts) {
        if (!holder || !holder->HeldMagazine) continue;
        if (!holder->HeldMagazine->GetComponentInChildren<Bullet>()) holder->EjectMagazine();
    }
}

}  // namespace Tarn
