#pragma once

#include "engine/core/World.h"

namespace engine {

// Every active object of the loaded scenes and the persistent one, scene by scene in creation order.
// Unlike the scene-wide searches it keeps no list, so a frame that walks the scene allocates nothing.
template <class F>
void ForEachActiveObject(World& world, F&& visit) {
    auto walk = [&](const Scene& scene) {
        for (const auto& object : scene.Objects())
            if (object->ActiveInHierarchy()) visit(*object);
    };
    for (const auto& scene : world.LoadedScenes()) walk(*scene);
    walk(world.PersistentScene());
}

}  // namespace engine
