#pragma once

#include <initializer_list>
#include <string>

namespace engine {

// The 32 named layers of the current world.
class LayerMask {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = ~0;
    static int NameToLayer(const std::string& name);  // -1 when no layer has that name
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string> names);
    static void SetLayerName(int layer, const std::string& name);
};

}  // namespace engine
