#pragma once

#include "engine/core/World.h"

namespace engine {

class BaseRaycaster;

// One hit of a UI raycast.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    float distance = 0.0f;  // along the ray from its origin, in world units
    float index = 0.0f;     // order in which it was found
    int depth = 0;          // draw order under its canvas; higher is drawn later, on top
    int sortingOrder = 0;
    Vector3 worldPosition{0.0f};
    Vector3 worldNormal{0.0f};
    Vector2 screenPosition{0.0f};

    bool isValid() const;
    void Clear() { *this = RaycastResult(); }
};

}  // namespace engine
