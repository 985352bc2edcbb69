/*
 * Registers the scaler as a component; it only carries settings.
 */
#include "engine/ui/CanvasScaler.h"

namespace engine {

TARN_REGISTER_COMPONENT(CanvasScaler);

}  // namespace engine
