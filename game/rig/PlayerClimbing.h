#pragma once

#include "engine/core/World.h"

namespace Tarn {

// The climbing companion of the player rig. Only what the player controller reads lives here so far;
// the hands, holds and body movement come with the climbing work.
class PlayerClimbing : public engine::Behaviour {
public:
    // Capsule height and centre the player controller uses while the player hangs on a hold.
    float ClimbingCapsuleHeight = 0.5f;
    float ClimbingCapsuleCenter = -0.25f;
    bool GrippingClimbable = false;

    // Whether a registered hand holds a climbable; nothing registers hands yet.
    virtual bool GrippingAtLeastOneClimbable();
};

}  // namespace Tarn
