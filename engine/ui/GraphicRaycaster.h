#pragma once

#include "engine/math/Ray.h"
#include "engine/ui/BaseRaycaster.h"

namespace engine {

class Canvas;

// Hits the raycast-target graphics of the canvas on its own object.
class GraphicRaycaster : public BaseRaycaster {
public:
    // Graphics seen from behind (the ray running against their forward axis) are not hit.
    bool ignoreReversedGraphics = true;

    // Casts from the canvas's event camera through the pointer's screen position. The camera need
    // not be enabled: a hidden caster camera is the usual event camera of a world-space canvas.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    // Casts a world ray, for pointers that are rays rather than screen points.
    void Raycast(const Ray& ray, std::vector<RaycastResult>& results);
    Camera* eventCamera() const override;

    // The ray from a camera's eye through a screen position; false without a usable camera.
    static bool ScreenPointToRay(const Camera& camera, const Vector2& screenPosition, Ray& ray);
};

}  // namespace engine
