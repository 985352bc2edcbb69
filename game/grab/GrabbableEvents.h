#pragma once

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "game/input/InputTypes.h"

namespace Tarn {

class Grabbable;
class Grabber;
class InputBridge;

// Scene-wired event lists that carry a held object or a hand.
class GrabbableEvent : public engine::EventList<Grabbable*> {};
class GrabberEvent : public engine::EventList<Grabber*> {};

// Base of every component that reacts to its object being held. The object's Grabbable, the hands'
// Grabbers and snap zones raise the callbacks; a subclass overrides the ones it needs. Only the
// creation step and OnGrab do anything here.
class GrabbableEvents : public engine::Behaviour {
public:
    engine::Ref<Grabbable> grabbable;
    // The grabber of the last OnGrab; kept after the release, so it names the last holder.
    engine::Ref<Grabber> holdingGrabber;
    engine::Ref<InputBridge> input;

    void Awake() override;
    virtual void OnGrab(Grabber* grabber);
    virtual void OnRelease() {}
    virtual void OnBecomesClosestGrabbable(ControllerHand /*touchingHand*/) {}
    virtual void OnBecomesClosestGrabbable(Grabber* /*touchingGrabber*/) {}
    virtual void OnNoLongerClosestGrabbable(ControllerHand /*touchingHand*/) {}
    virtual void OnNoLongerClosestGrabbable(Grabber* /*touchingGrabber*/) {}
    virtual void OnBecomesClosestRemoteGrabbable(ControllerHand /*touchingHand*/) {}
    virtual void OnBecomesClosestRemoteGrabbable(Grabber* /*theGrabber*/) {}
    virtual void OnNoLongerClosestRemoteGrabbable(ControllerHand /*touchingHand*/) {}
    virtual void OnNoLongerClosestRemoteGrabbable(Grabber* /*theGrabber*/) {}
    virtual void OnGrip(float /*gripValue*/) {}
    virtual void OnTrigger(float /*triggerValue*/) {}
    virtual void OnTriggerDown() {}
    virtual void OnTriggerUp() {}
    virtual void OnButton1() {}
    virtual void OnButton1Down() {}
    virtual void OnButton1Up() {}
    virtual void OnButton2() {}
    virtual void OnButton2Down() {}
    virtual void OnButton2Up() {}
    virtual void OnSnapZoneEnter() {}
    virtual void OnSnapZoneExit() {}
};

// Hands one holding hand's input of this frame to every receiver, all ten callbacks of one receiver
// before the next: grip, trigger, trigger up, trigger down, then buttons 1 and 2 held, down and up
// (A and B on the right hand, X and Y on the left; nothing for a hand of side None). A receiver may
// drop the object: the relay stops as soon as `stillHeld` answers false.
void RelayHandInput(const std::vector<engine::Ref<GrabbableEvents>>& receivers, ControllerHand hand,
                    const InputBridge& input, const std::function<bool()>& stillHeld = {});

}  // namespace Tarn
