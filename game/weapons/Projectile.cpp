#include "game/weapons/Projectile.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(Projectile);

}  // namespace Tarn
