/*
 * Points the stick at the holding hand, or eases it back to centre, and reports the tilt as
 * percentages and as a vector from -1 to 1. Update sets the kinematic state, turns the stick, pins
 * its position and roll, limits the angles and then sends both events, in that order, since each
 * step reads what the one before left. The events go out every frame, changed or not.
 */
#include "game/props/JoystickControl.h"

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/props/WarnOnce.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(JoystickControl);

namespace {
// Maps 0 to 360 onto signed whole degrees so the limits can be compared: 350.5 becomes -10 and
// 20.7 becomes 20.
float SignedWholeDegrees(float euler) {
    const float whole = Mathf::Floor(euler);
    return whole > 180.0f ? whole - 360.0f : whole;
}
}  // namespace

void JoystickControl::Start() {
    Run& r = run_.value;
    r.grabbable = GetComponent<Grabbable>();
    r.rigid = GetComponent<Rigidbody>();
    if (!r.grabbable)
        WarnOnce(warnedNoGrabbable, "The joystick has no Grabbable: a hand cannot move it", this);
    if (!r.rigid) WarnOnce(warnedNoBody, "The joystick has no rigid body; nothing holds it still", this);
}

void JoystickControl::OnJoystickChange(Vector2 joystickVector) {
    onJoystickVectorChange.Invoke(joystickVector);
}

void JoystickControl::OnJoystickChange(float leverX, float leverY) {
    onJoystickChange.Invoke(leverX, leverY);
}

void JoystickControl::StopBody() {
    if (Rigidbody* body = run_->rigid.Get()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
}

void JoystickControl::UpdateJoystickRotation() {
    Run& r = run_.value;
    Grabbable* g = r.grabbable.Get();
    if (!g) return;
    Transform& t = transform();
    if (g->BeingHeld) {
        Grabber* hand = g->GetPrimaryGrabber();
        if (!hand) return;
        StopBody();
        // LookAt overwrites the rotation at once, so the old one is saved first to blend from it
        // towards the new aim.
        const Quaternion r0 = t.Rotation();
        t.LookAt(hand->transform().Position(), t.Up());
        if (UseSmoothLook) {
            const Quaternion aim = t.Rotation();
            // The physics step length, though this runs in the frame.
            t.SetRotation(Quat::Lerp(r0, aim, Mathf::Clamp01(Time::FixedDeltaTime() * SmoothLookSpeed)));
        }
    } else if (const Rigidbody* body = r.rigid.Get(); body && body->isKinematic) {
        // Only a kinematic stick is eased back to centre here; a released one that is not
        // kinematic is left to physics.
        t.SetLocalRotation(Quat::Lerp(t.LocalRotation(), Quat::Identity(),
                                      Mathf::Clamp01(Time::DeltaTime() * SmoothLookSpeed)));
        StopBody();
    }
}

void JoystickControl::Update() {
    Run& r = run_.value;
    const bool held = r.grabbable && r.grabbable->BeingHeld;
    // Must come before the rotation step, which reads isKinematic to decide whether to recentre.
    if (Rigidbody* body = r.rigid.Get()) body->isKinematic = KinematicWhileInactive && !held;

    UpdateJoystickRotation();

    Transform& t = transform();
    // The stick may only tilt: its position is put back on the parent's origin and its roll
    // removed before the angles are read.
    t.SetLocalPosition(Vector3(0.0f));
    const Vector3 tilt = t.LocalEulerAngles();
    t.SetLocalEulerAngles(Vector3(tilt.x, tilt.y, 0.0f));

    r.lastLocalAngles = t.LocalEulerAngles();
    r.angleX = SignedWholeDegrees(r.lastLocalAngles.x);
    r.angleY = SignedWholeDegrees(r.lastLocalAngles.y);

    if (r.angleX > MaxDegrees)
        t.SetLocalEulerAngles(Vector3(MaxDegrees, r.lastLocalAngles.y, r.lastLocalAngles.z));
    else if (r.angleX < MinDegrees)
        t.SetLocalEulerAngles(Vector3(MinDegrees, r.lastLocalAngles.y, r.lastLocalAngles.z));
    // X is read afresh because the limit above may just have changed it; the saved angle would
    // undo that.
    if (r.angleY > MaxDegrees)
        t.SetLocalEulerAngles(Vector3(t.LocalEulerAngles().x, MaxDegrees, r.lastLocalAngles.z));
    else if (r.angleY < MinDegrees)
        t.SetLocalEulerAngles(Vector3(t.LocalEulerAngles().x, MinDegrees, r.lastLocalAngles.z));

    const float range = MaxDegrees - MinDegrees;
    // Limits of no width leave no position to report: the stick reads centred.
    const bool noRange = range == 0.0f || !std::isfinite(range);
    if (noRange) WarnOnce(warnedZeroRange, "The joystick's limits have no range; it reads centred", this);
    // Turning about Y gives the X percentage and turning about X the Y one. With limits of -45 and
    // 45, an angle of 18 gives 70 percent, which becomes 0.4 in the vector. The angles date from
    // before the limiting, so a percentage can leave 0 to 100; the vector is clamped.
    LeverPercentageX = noRange ? 50.0f : (r.angleY - MinDegrees) / range * 100.0f;
    LeverPercentageY = noRange ? 50.0f : (r.angleX - MinDegrees) / range * 100.0f;
    OnJoystickChange(LeverPercentageX, LeverPercentageY);

    float x = Mathf::Clamp01(LeverPercentageX / 100.0f) * 2.0f - 1.0f;
    float y = Mathf::Clamp01(LeverPercentageY / 100.0f) * 2.0f - 1.0f;
    // Each axis is zeroed on its own and not rescaled: with a zone of 0.1, 0.05 reads 0 while 0.12
    // stays 0.12.
    if (DeadZone > 0.0f) {
        if (Mathf::Abs(x) < DeadZone) x = 0.0f;
        if (Mathf::Abs(y) < DeadZone) y = 0.0f;
    }
    LeverVector = Vector2(x, y);
    OnJoystickChange(LeverVector);
}

void JoystickControl::FixedUpdate() {
    // Runs on every physics step, held or not, so the body gathers no momentum of its own between
    // frames.
    StopBody();
}

}  // namespace Tarn
