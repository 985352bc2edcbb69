/*
 * Registers the landing spot, which holds data and no logic.
 */
#include "game/rig/TeleportDestination.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(TeleportDestination);

}  // namespace Tarn
