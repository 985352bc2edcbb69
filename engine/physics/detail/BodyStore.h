#pragma once

class btRigidBody;
class btCollisionShape;

namespace engine {

// Simulated bodies live side by side in slabs of their own: the solver walks every body each step,
// and bodies spread among the objects made with them cost it a cache miss each.
struct BodyStore {
    struct Release {
        void operator()(btRigidBody* body) const;
    };
    // A body with Bullet's default construction and no shape yet.
    static btRigidBody* Make(float linearSleepingThreshold, float angularSleepingThreshold);
    // The shape of a body without colliders, shared by all of them.
    static btCollisionShape* Shapeless();
};

}  // namespace engine
