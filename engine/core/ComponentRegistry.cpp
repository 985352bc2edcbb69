#include "engine/core/ComponentRegistry.h"

#include <memory>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
    std::unordered_map<std::type_index, std::unique_ptr<ComponentTypeInfo>> byType;
    std::map<std::string, ComponentTypeInfo*> byName;
};
Registry& Get() {
    static Registry registry;
    return registry;
}
}  // namespace

ComponentTypeInfo& ComponentRegistry::Slot(std::type_index type) {
    auto& slot = Get().byType[type];
    if (!slot) slot = std::make_unique<ComponentTypeInfo>();
    return *slot;
}

void ComponentRegistry::Name(std::type_index type, const std::string& name) {
    // Registered names drop their namespace: scenes and tests speak of "Rigidbody", "InputBridge".
    const size_t colon = name.rfind("::");
    const std::string shortName = colon == std::string::npos ? name : name.substr(colon + 2);
    ComponentTypeInfo& info = Slot(type);
    info.name = shortName;
    Get().byName[shortName] = &info;
}

const ComponentTypeInfo* ComponentRegistry::Find(const std::string& name) {
    auto it = Get().byName.find(name);
    return it == Get().byName.end() ? nullptr : it->second;
}

std::vector<const ComponentTypeInfo*> ComponentRegistry::All() {
    std::vector<const ComponentTypeInfo*> out;
    for (const auto& [name, info] : Get().byName) out.push_back(info);
    return out;
}

}  // namespace engine
