/*
 * Forwards grab, release, closest, input and snap zone callbacks to event lists wired in the
 * scene. Control comes in through the virtual callbacks, the base version runs, and the matching
 * list is invoked in the same call. Listeners to input therefore run in the middle of the relay,
 * before the callbacks that follow.
 */
#include "game/grab/GrabbableVelmEvents.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(GrabbableVelmEvents);

// The base stores the grabber in holdingGrabber first, so a listener on this list already finds
// the new holder there.
void GrabbableVelmEvents::OnGrab(Grabber* grabber) {
    GrabbableEvents::OnGrab(grabber);
    onGrab.Invoke(grabber);
}

void GrabbableVelmEvents::OnRelease() {
    GrabbableEvents::OnRelease();
    onRelease.Invoke();
}

// The list carries no hand: left and right invoke the same one, and a listener cannot tell them
// apart from the call.
void GrabbableVelmEvents::OnBecomesClosestGrabbable(ControllerHand touchingHand) {
    GrabbableEvents::OnBecomesClosestGrabbable(touchingHand);
    onBecomesClosestGrabbable.Invoke();
}

void GrabbableVelmEvents::OnNoLongerClosestGrabbable(ControllerHand touchingHand) {
    GrabbableEvents::OnNoLongerClosestGrabbable(touchingHand);
    onNoLongerClosestGrabbable.Invoke();
}

void GrabbableVelmEvents::OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) {
    GrabbableEvents::OnBecomesClosestRemoteGrabbable(touchingHand);
    onBecomesClosestRemoteGrabbable.Invoke();
}

void GrabbableVelmEvents::OnNoLongerClosestRemoteGrabbable(ControllerHand touchingHand) {
    GrabbableEvents::OnNoLongerClosestRemoteGrabbable(touchingHand);
    onNoLongerClosestRemoteGrabbable.Invoke();
}

// The relay calls this also with a value of 0, so a listener that wants a press has to compare
// with a threshold of its own.
void GrabbableVelmEvents::OnGrip(float gripValue) {
    GrabbableEvents::OnGrip(gripValue);
    onGrip.Invoke(gripValue);
}

void GrabbableVelmEvents::OnTrigger(float triggerValue) {
    GrabbableEvents::OnTrigger(triggerValue);
    onTrigger.Invoke(triggerValue);
}

void GrabbableVelmEvents::OnTriggerDown() {
    GrabbableEvents::OnTriggerDown();
    onTriggerDown.Invoke();
}

void GrabbableVelmEvents::OnTriggerUp() {
    GrabbableEvents::OnTriggerUp();
    onTriggerUp.Invoke();
}

// Follows the held flag, so it repeats for as long as the relay finds that set; if the down flag
// is set too, this list runs before onButton1Down.
void GrabbableVelmEvents::OnButton1() {
    GrabbableEvents::OnButton1();
    onButton1.Invoke();
}

void GrabbableVelmEvents::OnButton1Down() {
    GrabbableEvents::OnButton1Down();
    onButton1Down.Invoke();
}

void GrabbableVelmEvents::OnButton1Up() {
    GrabbableEvents::OnButton1Up();
    onButton1Up.Invoke();
}

void GrabbableVelmEvents::OnButton2() {
    GrabbableEvents::OnButton2();
    onButton2.Invoke();
}

void GrabbableVelmEvents::OnButton2Down() {
    GrabbableEvents::OnButton2Down();
    onButton2Down.Invoke();
}

void GrabbableVelmEvents::OnButton2Up() {
    GrabbableEvents::OnButton2Up();
    onButton2Up.Invoke();
}

void GrabbableVelmEvents::OnSnapZoneEnter() {
    GrabbableEvents::OnSnapZoneEnter();
    onSnapZoneEnter.Invoke();
}

void GrabbableVelmEvents::OnSnapZoneExit() {
    GrabbableEvents::OnSnapZoneExit();
    onSnapZoneExit.Invoke();
}

}  // namespace Tarn
