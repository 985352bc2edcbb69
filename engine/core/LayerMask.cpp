/*
 * Reads and writes the current world's layer names by index, and packs named layers into an int,
 * one bit each.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/World.h"

namespace engine {

int LayerMask::NameToLayer(const std::string& name) {
    const auto& names = World::Current().LayerNames();
    // An empty name never matches; of duplicates the lowest index wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (!name.empty() && names[i] == name) return static_cast<int>(i);
    return -1;
}
std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return World::Current().LayerNames()[static_cast<size_t>(layer)];
}
// Names found at 3 and 5 give 8 | 32 = 40; unknown names add nothing.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}
void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= 32) return;
    World::Current().LayerNames()[static_cast<size_t>(layer)] = name;
}

}  // namespace engine
