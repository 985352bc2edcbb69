#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace Tarn {

class Bow;

// A limb of the bow model that bends as the draw passes BowPercentStart and snaps back at 5 % or less.
class BowArm : public engine::Behaviour {
public:
    engine::Ref<Bow> BowItem;
    float BowPercentStart = 50;
    float RotateDegrees = 10;
    // Degrees per second.
    float Speed = 50;
    bool RotateX = true;
    // Wins over RotateX when both are set.
    bool RotateZ = false;

    void Start() override;
    void Update() override;

private:
    engine::Fresh<engine::Quaternion> restRotation;
    engine::Fresh<engine::Quaternion> bentRotation;
};

}  // namespace Tarn
