#pragma once

#include "engine/core/World.h"

namespace Tarn {

// The slide of a self-loading gun: driven back by each shot and locked open after the last one.
class WeaponSlide : public engine::Behaviour {
public:
    bool LockedBack = false;

    // Locks the slide open.
    void LockBack();
    // Releases a locked slide, which charges the gun.
    void UnlockBack();
    // Starts the blowback motion of a shot.
    void BlowbackSlide(float amount);
};

}  // namespace Tarn
