#pragma once

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. World-space canvases are hit by rays from their event camera.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::WorldSpace;
    // The event camera. Only its transform and projection are used, so a disabled camera serves.
    Ref<Camera> worldCamera;
    int sortingOrder = 0;
    // A nested canvas uses its own sorting order only when it overrides its parent's.
    bool overrideSorting = false;

    void Awake() override;

    // The nearest enabled canvas on the object or its active parents.
    static Canvas* Of(const GameObject& object);
    Canvas* rootCanvas();
    bool isRootCanvas() const;
    // The order that the event system sorts by: the root's unless this canvas overrides it.
    int EffectiveSortingOrder() const;
};

}  // namespace engine
