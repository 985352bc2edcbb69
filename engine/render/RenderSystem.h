#pragma once

#include <vector>

#include "engine/core/World.h"

namespace engine {

class TrailRenderer;

// The rendering layer of a world: the screen size and the trails that sample their path each frame.
class RenderSystem final : public Subsystem {
public:
    explicit RenderSystem(World& world) : world_(world) {}
    static RenderSystem* Current();

    int screenWidth = 1920;
    int screenHeight = 1080;

    void LateFrame() override;
    void Register(TrailRenderer& trail);
    void Unregister(TrailRenderer& trail);

private:
    World& world_;
    std::vector<Ref<TrailRenderer>> trails_;
};

}  // namespace engine
