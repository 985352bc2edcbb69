#pragma once

#include <vector>

#include "engine/core/World.h"

namespace engine {
class Collider;
}

namespace Tarn {

// Builds the arena's navigation mesh from its floor, walls and pillars when the scene loads, before
// any enemy asks for a path.
class ArenaNavMesh : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Collider>> sources;

    void Awake() override;
};

}  // namespace Tarn
