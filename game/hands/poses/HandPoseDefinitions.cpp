/*
 * Registers the HandPoseDefinitions component with the engine; it adds no behaviour.
 */
#include "game/hands/poses/HandPoseDefinitions.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(HandPoseDefinitions);

}  // namespace Tarn
