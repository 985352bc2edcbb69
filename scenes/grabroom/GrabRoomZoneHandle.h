#pragma once

#include "game/grab/GrabbableEvents.h"

namespace Tarn {
class SnapZone;
}

// Sits on a snap zone's own Grabbable: a hand that grabs the zone takes the zone's item out instead.
class GrabRoomZoneHandle : public Tarn::GrabbableEvents {
public:
    engine::Ref<Tarn::SnapZone> Zone;

    void OnGrab(Tarn::Grabber* grabber) override;
};
