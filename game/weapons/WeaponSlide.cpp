#include "game/weapons/WeaponSlide.h"

#include "game/weapons/RaycastWeapon.h"

namespace Tarn {

TARN_REGISTER_COMPONENT(WeaponSlide);

void WeaponSlide::LockBack() {
    LockedBack = true;
}

void WeaponSlide::UnlockBack() {
    if (!LockedBack) return;
    LockedBack = false;
    if (engine::Transform* parent = transform().Parent())
        if (auto* weapon = parent->GetComponent<RaycastWeapon>()) weapon->OnWeaponCharged(false);
}

void WeaponSlide::BlowbackSlide(float /*amount*/) {}

}  // namespace Tarn
