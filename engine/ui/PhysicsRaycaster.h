#pragma once

#include "engine/math/Ray.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {

// Hits the colliders seen by the camera on its own object, so 3D objects take pointer events.
class PhysicsRaycaster : public BaseRaycaster {
public:
    int eventMask = ~0;           // layers that take events, further limited by the camera's culling mask
    int maxRayIntersections = 0;  // nearest hits kept; 0 or less keeps every hit

    // Casts from the camera's eye through the pointer's screen position, up to its far plane.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    // Casts a world ray, for pointers that are rays rather than screen points.
    void Raycast(const Ray& ray, std::vector<RaycastResult>& results);
    Camera* eventCamera() const override;
    int finalEventMask() const;
};

}  // namespace engine
