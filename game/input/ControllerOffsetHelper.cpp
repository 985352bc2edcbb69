/*
 * Registers the ControllerOffsetHelper component, which only holds two offset vectors.
 */
#include "game/input/ControllerOffsetHelper.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(ControllerOffsetHelper);

}  // namespace Tarn
