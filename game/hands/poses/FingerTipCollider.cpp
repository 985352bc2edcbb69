/*
 * Registers the component that gives a finger tip its touch radius.
 */
#include "game/hands/poses/FingerTipCollider.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(FingerTipCollider);

}  // namespace Tarn
