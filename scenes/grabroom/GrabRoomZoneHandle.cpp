/*
 * Forwards a grab of the zone's handle to the zone, after base handling.
 */
#include "scenes/grabroom/GrabRoomZoneHandle.h"

#include "game/grab/SnapZone.h"

TARN_REGISTER_COMPONENT(GrabRoomZoneHandle);

void GrabRoomZoneHandle::OnGrab(Tarn::Grabber* grabber) {
    GrabbableEvents::OnGrab(grabber);
    if (Zone) Zone->GrabEquipped(grabber);
}
