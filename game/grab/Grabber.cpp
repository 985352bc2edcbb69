#include "game/grab/Grabber.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(Grabber);

}  // namespace Tarn
