#pragma once

#include "game/grab/GrabbableEvents.h"

namespace Tarn {

// Spins a held gun's graphics one full turn about their local x axis, the way the wrist turns.
class WeaponSpinner : public GrabbableEvents {
public:
    engine::Ref<engine::Transform> GraphicsTransform;
    bool SpinOnButton1 = true;
    float SpinSpeed = 720.0f;
    bool isSpinning = false;

    bool IsSpinning() const { return isSpinning; }
    // Starts a spin at once, even while one runs; callers check IsSpinning first.
    void DoSpin();
    engine::Routine SpinGunRoutine();

    void OnButton1Down() override;
};

}  // namespace Tarn
