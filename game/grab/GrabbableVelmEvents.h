#pragma once

#include "game/grab/GrabbableEvents.h"
#include "game/util/FloatEvent.h"

namespace Tarn {

// Turns every grab callback into a scene-wired event list, so a scene can react to being held
// without code of its own. Each override runs the base first, then its list.
class GrabbableVelmEvents : public GrabbableEvents {
public:
    GrabberEvent onGrab;
    engine::EventList<> onRelease;
    engine::EventList<> onBecomesClosestGrabbable;
    engine::EventList<> onNoLongerClosestGrabbable;
    engine::EventList<> onBecomesClosestRemoteGrabbable;
    engine::EventList<> onNoLongerClosestRemoteGrabbable;
    FloatEvent onGrip;
    FloatEvent onTrigger;
    engine::EventList<> onTriggerDown;
    engine::EventList<> onTriggerUp;
    engine::EventList<> onButton1;
    engine::EventList<> onButton1Down;
    engine::EventList<> onButton1Up;
    engine::EventList<> onButton2;
    engine::EventList<> onButton2Down;
    engine::EventList<> onButton2Up;
    engine::EventList<> onSnapZoneEnter;
    engine::EventList<> onSnapZoneExit;

    // Only the hand variants of the closest callbacks invoke lists; the grabber variants stay the base's.
    using GrabbableEvents::OnBecomesClosestGrabbable;
    using GrabbableEvents::OnBecomesClosestRemoteGrabbable;
    using GrabbableEvents::OnNoLongerClosestGrabbable;
    using GrabbableEvents::OnNoLongerClosestRemoteGrabbable;

    void OnGrab(Grabber* grabber) override;
    void OnRelease() override;
    void OnBecomesClosestGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestGrabbable(ControllerHand touchingHand) override;
    void OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnGrip(float gripValue) override;
    void OnTrigger(float triggerValue) override;
    void OnTriggerDown() override;
    void OnTriggerUp() override;
    void OnButton1() override;
    void OnButton1Down() override;
    void OnButton1Up() override;
    void OnButton2() override;
    void OnButton2Down() override;
    void OnButton2Up() override;
    void OnSnapZoneEnter() override;
    void OnSnapZoneExit() override;
};

}  // namespace Tarn
