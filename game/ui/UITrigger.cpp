#include "game/ui/UITrigger.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(UITrigger);

}  // namespace Tarn
