#pragma once

#include "engine/core/World.h"

namespace engine {

// Alpha, interaction and ray blocking for an element and everything below it.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one no longer count.
    bool ignoreParentGroups = false;

    // What the groups on the object and its parents make of it: alpha is the product, interaction
    // and ray blocking need every group to allow them. Disabled groups do not count.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
};

}  // namespace engine
