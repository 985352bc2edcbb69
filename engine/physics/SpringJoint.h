#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Pulls the two anchors together with a spring once they are further apart than maxDistance
// (or closer than minDistance).
class SpringJoint : public Joint {
public:
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float tolerance = 0.025f;

    void ApplyForces(PhysicsWorld& world, float dt) override;

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

}  // namespace engine
