#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A component as a T, or null when it is not one. Whether a type is a T, and where its T part lies,
// depends on the type alone: looking that up spares the cast's walk through the type tree, which
// reads type records scattered through the program and costs most on every lookup that misses.
template <class T, class C>
T* ComponentAs(C* c) {
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;  // kNotA when the type is not a T
    };
    // Never destroyed: lookups may still run while the program's statics are torn down.
    static auto* seen = new std::vector<Seen>();
    const std::type_info* type = &typeid(*c);
    for (const Seen& e : *seen)
        if (e.type == type)
            return e.offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
    T* t = dynamic_cast<T*>(c);
    seen->push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA});
    return t;
}

// An object in a scene: a name, a tag, a layer, an active flag, a transform and components.
// The scene owns it; it owns its components.
class GameObject final : public Object {
public:
    // A new object in the scene being built, or else the active scene.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;
    bool isStatic = false;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }
    bool CompareTag(const std::string& t) const { return tag == t; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(new T(), ComponentRegistry::InfoFor<T>()));
    }
    Component* AddComponent(const std::string& typeName);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !IsGone(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Into the caller's list (cleared first), so a list kept between frames allocates nothing.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !IsGone(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const GameObject& g) {
            for (T* t : g.GetComponents<T>()) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t; t = t->Parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.ActiveInHierarchy()) continue;
            if (T* c = g.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Transform* t = transform_; t; t = t->Parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.ActiveInHierarchy()) continue;
            for (T* c : g.GetComponents<T>()) out.push_back(c);
        }
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components_; }
    // Components whose type takes contact or trigger callbacks, enabled or not (contacts reach disabled
    // components of active objects). Kept as components come and go, so dispatch can skip an object cheaply.
    int ContactListenerCount() const { return contactListeners_; }
    // Changes whenever any object's count does, so a cached answer can tell it is still good.
    static uint64_t ContactListenerEpoch() { return listenerEpoch_.load(std::memory_order_relaxed); }
    // Orders scene-wide lookups across scenes.
    uint64_t CreationSeq() const { return creationSeq_; }

    // Scene-wide lookups: active objects of the loaded scenes and the persistent one, in creation order.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Scene;
    friend class CoreAccess;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string objectName);
    GameObject(const GameObject&) = delete;

    Component* AttachComponent(Component* component, const ComponentTypeInfo& info);
    // Every component enters and leaves the list through these two, so the listener count stays exact.
    void Adopt(Component* component);
    std::unique_ptr<Component> Release(const Component* component);
    // Brings the active flags of this object and those below it up to date and tells whoever changed.
    void UpdateActiveTree();
    // Recomputes the cached hierarchy flag below this object; returns the objects whose flag changed.
    void RefreshActive(std::vector<GameObject*>& changed);
    void NotifyActiveChanged(const std::vector<GameObject*>& changed);
    // After its transform got a new parent: moves to the parent's scene and refreshes active flags.
    void ParentChanged();
    void MoveToScene(Scene* scene);
    static bool IsGone(const Component* c);
    // Visits this object then its descendants depth-first in sibling order; stops when visit says so.
    template <class F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !ActiveInHierarchy()) return false;
        if (visit(*this)) return true;
        for (const Transform* child : transform_->Children())
            if (child->gameObject().VisitDepthFirst(includeInactive, visit)) return true;
        return false;
    }

    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t creationSeq_ = 0;
    int contactListeners_ = 0;
    static std::atomic<uint64_t> listenerEpoch_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
