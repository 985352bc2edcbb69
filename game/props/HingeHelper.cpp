/*
 * Compares the local Y rotation with the last frame's and raises events only on a change. Update
 * reports the raw angle first, then the snapped one, then writes the label. Both remembered angles
 * start at 0, so a hinge that begins elsewhere reports in its first Update.
 */
#include "game/props/HingeHelper.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/props/WarnOnce.h"
#include "game/util/VRUtils.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(HingeHelper);

namespace {
// Keeps one value for one pose: with a step of 5, an angle of 358 rounds to 360, which must count
// as 0 or the hinge would snap twice there.
float FullTurnIsZero(float degrees) {
    return degrees == 360.0f ? 0.0f : degrees;
}
}  // namespace

void HingeHelper::Start() {
    run_->rigid = GetComponent<Rigidbody>();
    if (!run_->rigid) WarnOnce(warnedNoBody, "The hinge has no rigid body; letting go cannot stop it", this);
    if (!grabbable)
        WarnOnce(warnedNoGrabbable, "The hinge has no Grabbable; its snaps give no haptic tick", this);
}

void HingeHelper::OnHingeChange(float hingeAngle) {
    onHingeChange.Invoke(hingeAngle);
}

void HingeHelper::OnSnapChange(float snappedAngle) {
    if (Transform* graphics = SnapGraphics.Get()) {
        const Vector3 e = graphics->LocalEulerAngles();
        graphics->SetLocalEulerAngles(Vector3(e.x, snappedAngle, e.z));
    }
    if (SnapSound)
        VRUtils::Instance()->PlaySpatialClipAt(SnapSound, transform().Position(), 1.0f, 1.0f, RandomizePitch);
    // The tick goes to the hand that holds the hinge, so it needs a current holder as well as the
    // input bridge.
    if (Grabbable* g = grabbable.Get(); g && g->BeingHeld && SnapHaptics > 0.0f && input && holdingGrabber)
        input->VibrateController(0.5f, SnapHaptics, 0.01f, holdingGrabber->HandSide);
    onHingeSnapChange.Invoke(snappedAngle);
}

void HingeHelper::OnRelease() {
    if (Rigidbody* body = run_->rigid.Get()) {
        // Clears both velocities before the base class handles the release, so the hinge does not
        // swing on with the hand's momentum.
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    GrabbableEvents::OnRelease();
}

void HingeHelper::Update() {
    Run& r = run_.value;
    const float angle = FullTurnIsZero(transform().LocalEulerAngles().y);
    if (angle != r.lastAngle) OnHingeChange(angle);
    r.lastAngle = angle;

    // A step of 0 snaps nowhere: without this every frame would click to NaN.
    const bool canSnap = SnapDegrees != 0.0f && std::isfinite(SnapDegrees);
    if (SnapToDegrees && !canSnap)
        WarnOnce(warnedNoStep, "The hinge's snap step is 0; it does not snap", this);
    // Rounds to the nearest multiple of the step: with 5, an angle of 12 becomes 10 and 13 becomes
    // 15.
    const float snapped = canSnap ? FullTurnIsZero(Mathf::Round(angle / SnapDegrees) * SnapDegrees) : angle;
    if (SnapToDegrees && canSnap) {
        if (snapped != r.lastSnapAngle) OnSnapChange(snapped);
        r.lastSnapAngle = snapped;
    }

    if (Text* label = LabelToUpdate.Get()) label->text = Format("{0:n0}", SnapToDegrees ? snapped : angle);
}

}  // namespace Tarn
