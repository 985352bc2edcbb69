#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

namespace engine {

class GameObject;

// Named resources of the current world: templates and assets that scenes register.
class Resources {
public:
    template <class T>
    static void Add(const std::string& name, std::shared_ptr<T> asset) {
        AddAsset(std::type_index(typeid(T)), name, std::move(asset));
    }
    // Templates (prefabs) live outside every scene: never stepped, never found by searches.
    static GameObject* CreateTemplate(const std::string& name);
    template <class T>
    static T* Load(const std::string& name) {
        if constexpr (std::is_same_v<T, GameObject>)
            return LoadTemplate(name);
        else
            return static_cast<T*>(FindAsset(std::type_index(typeid(T)), name));
    }
    static GameObject* LoadTemplate(const std::string& name);

private:
    static void AddAsset(std::type_index type, const std::string& name, std::shared_ptr<void> asset);
    static void* FindAsset(std::type_index type, const std::string& name);
};

}  // namespace engine
