#include "game/rig/PlayerTeleport.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(PlayerTeleport);

// Without a screen fader yet, the hooks only announce the fade.
void PlayerTeleport::BeforeTeleportFade() {
    OnBeforeTeleportFade.Invoke();
}

void PlayerTeleport::AfterTeleportFade() {}

}  // namespace Tarn
