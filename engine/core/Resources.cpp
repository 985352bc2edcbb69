#include "engine/core/Resources.h"

#include "engine/core/World.h"

namespace engine {

void Resources::AddAsset(std::type_index type, const std::string& name, std::shared_ptr<void> asset) {
    World::Current().RegisterResource(type, name, std::move(asset));
}

void* Resources::FindAsset(std::type_index type, const std::string& name) {
    return World::Current().FindResource(type, name);
}

GameObject* Resources::CreateTemplate(const std::string& name) {
    World& w = World::Current();
    // Scene builders make templates too: the template must not land in the scene being built.
    GameObject* g = w.NewTemplateObject(name);
    // Templates stay unawakened for good: they are never in the build scene, only in the template one.
    w.RegisterResource(std::type_index(typeid(GameObject)), name,
                       std::shared_ptr<void>(static_cast<void*>(g), [keep = g->Handle()](void*) {}));
    return g;
}

GameObject* Resources::LoadTemplate(const std::string& name) {
    auto* g = static_cast<GameObject*>(FindAsset(std::type_index(typeid(GameObject)), name));
    return g && g->Handle()->target ? g : nullptr;
}

}  // namespace engine
