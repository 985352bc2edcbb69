#include "game/weapons/WeaponSlide.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(WeaponSlide);

void WeaponSlide::LockBack() {
    LockedBack = true;
}

void WeaponSlide::BlowbackSlide(float /*amount*/) {}

}  // namespace Tarn
