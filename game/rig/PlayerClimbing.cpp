/*
 * Reports that no climbable is gripped, whatever GrippingClimbable holds.
 */
#include "game/rig/PlayerClimbing.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(PlayerClimbing);

bool PlayerClimbing::GrippingAtLeastOneClimbable() {
    return false;
}

}  // namespace Tarn
