/*
 * Registers the marker component, which adds no behaviour of its own.
 */
#include "game/rig/InvalidTeleportArea.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(InvalidTeleportArea);

}  // namespace Tarn
