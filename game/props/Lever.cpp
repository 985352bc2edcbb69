/*
 * Turns a grabbed lever toward the hand and derives a percentage and up or down switching from its
 * angle. FixedUpdate moves the transform through UpdateHeldRotation; Update reads the resulting
 * local X angle, reports it, and calls OnLeverUp or OnLeverDown when the percentage nears an end.
 * The two share heldRotationOffset, which Update resets while the lever is free and
 * UpdateHeldRotation fills on a new grab. The percentage takes its range from the joint, while
 * MinimumXRotation and MaximumXRotation bound SetLeverAngle.
 */
#include "game/props/Lever.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/math/Quat.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/props/WarnOnce.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Lever);

namespace {
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return Quat::Dot(a, b) > 1.0f - 0.000001f;
}
}  // namespace

void Lever::Awake() {
    transform().SetLocalEulerAngles(Vector3(InitialXRotation, 0.0f, 0.0f));
}

void Lever::Start() {
    Run& r = run_.value;
    r.grabbable = GetComponent<Grabbable>();
    r.rigid = GetComponent<Rigidbody>();
    r.hinge = GetComponent<HingeJoint>();
    r.limitJoint = GetComponent<ConfigurableJoint>();
    r.audioSource = GetComponent<AudioSource>();
    if (!r.audioSource && (SwitchOnSound || SwitchOffSound))
        r.audioSource = gameObject().AddComponent<AudioSource>();
    if (!r.grabbable) WarnOnce(warnedNoGrabbable, "The lever has no Grabbable: a hand cannot move it", this);
}

bool Lever::Held() const {
    const Grabbable* g = run_->grabbable.Get();
    return g && g->BeingHeld;
}

// A hinge takes precedence over a ConfigurableJoint and is measured from its lower limit: with
// limits -45 and 45, an angle of 0 gives 45 / 90 * 100 = 50. With neither joint the lever reads 0.
float Lever::GetAnglePercentage(float currentAngle) {
    const Run& r = run_.value;
    float range = 0.0f, offset = 0.0f;
    if (const HingeJoint* hinge = r.hinge.Get()) {
        offset = hinge->limits.min;
        range = hinge->limits.max - hinge->limits.min;
    } else if (const ConfigurableJoint* joint = r.limitJoint.Get()) {
        range = joint->linearLimit.limit;
    } else {
        return 0.0f;
    }
    // A range of no width has no percentage; 0 keeps the lever from switching on noise.
    if (range == 0.0f || !std::isfinite(range)) {
        WarnOnce(warnedZeroRange, "The lever's joint limits have no range; it reads 0 percent", this);
        return 0.0f;
    }
    return (currentAngle - offset) / range * 100.0f;
}

// Sets the Y and Z angles to 0 and raises no event itself; the next Update reports the new angle.
void Lever::SetLeverAngle(float angle) {
    transform().SetLocalEulerAngles(
        Vector3(Mathf::Clamp(angle, MinimumXRotation, MaximumXRotation), 0.0f, 0.0f));
}

void Lever::OnLeverChange(float percentage) {
    onLeverChange.Invoke(percentage);
}

void Lever::Switch(bool up) {
    Run& r = run_.value;
    const std::shared_ptr<AudioClip>& clip = up ? SwitchOnSound : SwitchOffSound;
    if (AudioSource* source = r.audioSource.Get(); source && clip) {
        source->clip = clip;
        source->Play();
    }
    (up ? onLeverUp : onLeverDown).Invoke();
    // Set after the event, so listeners that read SwitchedUp() still see the old state. An
    // override of OnLeverUp or OnLeverDown that skips Switch leaves the flag unchanged, and Update
    // calls it again while the lever stays at that end.
    r.switchedUp = up;
    if (Grabbable* g = r.grabbable.Get(); DropLeverOnActivation && g) g->DropItem(false, false);
}

void Lever::OnLeverUp() {
    Switch(true);
}

void Lever::OnLeverDown() {
    Switch(false);
}

void Lever::Update() {
    Run& r = run_.value;
    const bool held = Held();
    if (Rigidbody* body = r.rigid.Get()) body->isKinematic = !AllowPhysicsForces && !held;
    if (!held) r.heldRotationOffset = Quat::Identity();

    float angle = Mathf::Round(transform().LocalEulerAngles().x);
    if (angle > 180.0f) angle -= 360.0f;
    LeverPercentage = GetAnglePercentage(angle);
    OnLeverChange(LeverPercentage);

    // With a tolerance of 1.25 and hinge limits of -45 and 45, up triggers from 43 degrees (97.78
    // + 1.25 = 99.03) and down from -43 (2.22 - 1.25 = 0.97). The switchedUp test keeps a lever
    // resting at an end from firing again.
    const float p = LeverPercentage, t = SwitchTolerance;
    if (p + t > 99.0f && !r.switchedUp)
        OnLeverUp();
    else if (p - t < 1.0f && r.switchedUp)
        OnLeverDown();

    r.lastLocalAngles = transform().LocalEulerAngles();
}

void Lever::FixedUpdate() {
    UpdateHeldRotation();
}

void Lever::UpdateHeldRotation() {
    Run& r = run_.value;
    Grabbable* g = r.grabbable.Get();
    // Without a Grabbable the return to centre is skipped as well.
    if (!g) return;
    Transform& t = transform();
    if (g->BeingHeld) {
        Grabber* hand = g->GetPrimaryGrabber();
        if (!hand) return;
        // Saved before LookAt changes the rotation; it is needed for the offset and as the start
        // of the smoothing.
        const Quaternion r0 = t.Rotation();
        // The hand projected onto the swing plane, through the pivot and normal to local X.
        Vector3 local = t.InverseTransformPoint(hand->transform().Position());
        local.x = 0.0f;
        const Vector3 target = t.TransformPoint(local);
        t.LookAt(target, t.Up());
        const Quaternion r1 = t.Rotation();
        // Kept in the handle's own frame, so that R1 x offset gives back R0 however the lever's base is
        // turned; taken in world axes it would throw a turned lever out of its swing plane.
        if (SameRotation(r.heldRotationOffset, Quat::Identity()))
            r.heldRotationOffset = Quat::Inverse(r1) * r0;
        // The offset keeps the lever from jumping to the hand at the moment of the grab;
        // SnapToGrabber leaves it out.
        if (!SnapToGrabber) t.SetRotation(r1 * r.heldRotationOffset);
        if (UseSmoothLook) {
            const Quaternion aim = t.Rotation();
            t.SetRotation(Quat::Lerp(r0, aim, Mathf::Clamp01(Time::DeltaTime() * SmoothLookSpeed)));
        }
    } else if (ReturnToCenter && !AllowPhysicsForces) {
        t.SetLocalRotation(Quat::Lerp(t.LocalRotation(), Quat::Identity(),
                                      Mathf::Clamp01(Time::DeltaTime() * ReturnLookSpeed)));
    }
}

}  // namespace Tarn
