#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class Collider;
}

namespace Tarn {

class GrabbablesInTrigger;

enum class PhysicsCheckKind : int32_t { Trigger = 0, Raycast = 1, Spherecast = 2 };

// Reports distant grabbables to a hand's candidate finder: whatever enters its own trigger, or the
// one object a ray or sphere sweep along its forward axis hits.
class RemoteGrabber : public engine::Behaviour {
public:
    PhysicsCheckKind PhysicsCheckType = PhysicsCheckKind::Trigger;
    bool TriggerRequiresRaycast = true;
    float RaycastLength = 20.0f;
    float SphereCastLength = 20.0f;
    float SphereCastRadius = 0.05f;
    int RemoteGrabLayers = ~0;
    engine::Ref<GrabbablesInTrigger> ParentGrabber;

    void Update() override;

    void ProcessHitObject(engine::Collider* c);
    void RemovePreviousHitObject();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Fresh<engine::Ref<engine::Collider>> lastHitCollider_;
};

}  // namespace Tarn
