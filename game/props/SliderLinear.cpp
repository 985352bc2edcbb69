/*
 * Moves a knob along local Z and holds it between MinLocalZ and MaxLocalZ. When GrabPhysics is
 * None, Update steps it through UpdateHeldSlide toward the hand or back to the position recorded
 * in Start; in other modes it just applies the limits.
 */
#include "game/props/SliderLinear.h"

#include "engine/math/Vec3.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/props/WarnOnce.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(SliderLinear);

namespace {
// The hand drags the knob no faster than this, in metres per second.
constexpr float kDragSpeed = 5.0f;
}  // namespace

void SliderLinear::Start() {
    Run& r = run_.value;
    r.grabbable = GetComponent<Grabbable>();
    r.startLocalPosition = transform().LocalPosition();
    if (!r.grabbable)
        WarnOnce(warnedNoGrabbable, "The slider knob has no Grabbable: a hand cannot move it", this);
}

// At or past a limit the knob also gets its starting X and Y back; between the limits they are
// left alone.
void SliderLinear::ApplyLimits() {
    const Vector3& start = run_->startLocalPosition;
    const float z = transform().LocalPosition().z;
    if (z <= MinLocalZ)
        transform().SetLocalPosition(Vector3(start.x, start.y, MinLocalZ));
    else if (z >= MaxLocalZ)
        transform().SetLocalPosition(Vector3(start.x, start.y, MaxLocalZ));
}

void SliderLinear::UpdateHeldSlide() {
    Run& r = run_.value;
    Grabbable* g = r.grabbable.Get();
    Transform& t = transform();
    if (g && g->BeingHeld) {
        if (Grabber* hand = g->GetPrimaryGrabber()) {
            const Vector3 target = g->GetGrabberVector3(hand, false);
            t.SetPosition(Vec3::MoveTowards(t.Position(), target, kDragSpeed * Time::DeltaTime()));
            // The world-space move can go in any direction; restoring local X and Y keeps just the
            // part along the slide.
            t.SetLocalPosition(Vector3(r.startLocalPosition.x, r.startLocalPosition.y, t.LocalPosition().z));
        }
    } else {
        // With AnimateSlideReturn at 0 the step is 0 and the knob stays where it was released.
        t.SetLocalPosition(Vec3::MoveTowards(t.LocalPosition(), r.startLocalPosition,
                                             AnimateSlideReturn * Time::DeltaTime()));
    }
    ApplyLimits();
}

void SliderLinear::Update() {
    Grabbable* g = run_->grabbable.Get();
    if (g && g->GrabPhysics == GrabPhysicsMode::None) UpdateHeldSlide();
    ApplyLimits();
}

}  // namespace Tarn
