/*
 * Keeps the list of enabled trails and gives each live one a sample per LateFrame, all stamped
 * with the same clock reading. Trails add and remove themselves through Register and Unregister.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/TrailRenderer.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(RenderSystem, 600);

RenderSystem* RenderSystem::Current() {
    return World::HasCurrent() ? World::Current().GetSubsystem<RenderSystem>() : nullptr;
}

void RenderSystem::LateFrame() {
    std::erase_if(trails_, [](const Ref<TrailRenderer>& r) { return !r; });
    const double now = world_.Clock().time;
    for (const Ref<TrailRenderer>& r : trails_)
        if (TrailRenderer* trail = r.Get()) trail->Sample(now);
}

void RenderSystem::Register(TrailRenderer& trail) {
    // Removing first keeps a trail listed once, so registering it twice does not sample it twice a
    // frame.
    Unregister(trail);
    trails_.emplace_back(&trail);
}

void RenderSystem::Unregister(TrailRenderer& trail) {
    std::erase_if(trails_, [&](const Ref<TrailRenderer>& r) { return !r || r.Get() == &trail; });
}

}  // namespace engine
