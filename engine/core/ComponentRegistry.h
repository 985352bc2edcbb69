#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Component;

// What the world needs to know of a component type: its name, its execution order, which per-frame
// calls it overrides (only those are scheduled), and how to make and copy one.
struct ComponentTypeInfo {
    std::string name;  // qualified: "engine::Button", "Tarn::InputBridge", "VRGameManager"
    int executionOrder = 0;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    bool hasFixedUpdate = false;
    bool hasGUI = false;
    bool listensToContacts = false;                     // overrides a collision or trigger callback
    size_t size = 0;                                    // of the whole component, in bytes
    std::function<Component*()> create;                 // empty when not default-constructible
    std::function<Component*(const Component&)> clone;  // copies public fields (and the rest)
};

class ComponentRegistry {
public:
    template <class T>
    static const ComponentTypeInfo& InfoFor();
    // Registers T under its qualified name, with an execution order (lower runs first). A second type
    // under a name already taken stops the program: one name, one type.
    template <class T>
    static bool Register(int executionOrder = 0);

    // By qualified name. A name without a namespace also finds the one type whose name ends so, as long
    // as only one does.
    static const ComponentTypeInfo* Find(const std::string& name);
    // Every registered type whose name ends in this plain name ("Button": engine::Button, Tarn::Button).
    static std::vector<const ComponentTypeInfo*> WithPlainName(const std::string& plainName);
    // Every registered type, in name order.
    static std::vector<const ComponentTypeInfo*> All();

    // A type's name with its namespaces; anonymous namespaces are left out, as they name nothing.
    static std::string QualifiedName(const std::type_info& type);

private:
    static ComponentTypeInfo& Slot(std::type_index type);
    static void Name(std::type_index type, const std::string& name);
    template <class T>
    static void Fill(ComponentTypeInfo& info);
};

namespace detail {
// An override of a lifecycle call shows as a member pointer of a different class than the base's.
#define TARN_OVERRIDES(T, fn) (!std::is_same_v<decltype(&T::fn), decltype(&::engine::Component::fn)>)
}  // namespace detail

template <class T>
void ComponentRegistry::Fill(ComponentTypeInfo& info) {
    info.size = sizeof(T);
    info.hasUpdate = TARN_OVERRIDES(T, Update);
    info.hasLateUpdate = TARN_OVERRIDES(T, LateUpdate);
    info.hasFixedUpdate = TARN_OVERRIDES(T, FixedUpdate);
    info.hasGUI = TARN_OVERRIDES(T, OnGUI);
    info.listensToContacts = TARN_OVERRIDES(T, OnCollisionEnter) || TARN_OVERRIDES(T, OnCollisionStay) ||
                             TARN_OVERRIDES(T, OnCollisionExit) || TARN_OVERRIDES(T, OnTriggerEnter) ||
                             TARN_OVERRIDES(T, OnTriggerStay) || TARN_OVERRIDES(T, OnTriggerExit);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return static_cast<Component*>(new T()); };
    if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
        info.clone = [](const Component& c) {
            return static_cast<Component*>(new T(static_cast<const T&>(c)));
        };
    else if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.clone = [](const Component&) { return static_cast<Component*>(new T()); };
}

template <class T>
const ComponentTypeInfo& ComponentRegistry::InfoFor() {
    static ComponentTypeInfo& info = []() -> ComponentTypeInfo& {
        ComponentTypeInfo& slot = Slot(std::type_index(typeid(T)));
        Fill<T>(slot);
        if (slot.name.empty()) slot.name = QualifiedName(typeid(T));
        return slot;
    }();
    return info;
}

template <class T>
bool ComponentRegistry::Register(int executionOrder) {
    ComponentTypeInfo& slot = Slot(std::type_index(typeid(T)));
    Fill<T>(slot);
    slot.executionOrder = executionOrder;
    Name(std::type_index(typeid(T)), QualifiedName(typeid(T)));
    return true;
}

}  // namespace engine

// Registers a component type by its qualified name, at start-up; works inside a namespace too.
#define TARN_CONCAT_INNER(a, b) a##b
#define TARN_CONCAT(a, b) TARN_CONCAT_INNER(a, b)
#define TARN_REGISTER_COMPONENT(T) \
    static const bool TARN_CONCAT(tarnRegistered_, __LINE__) = ::engine::ComponentRegistry::Register<T>()
#define TARN_REGISTER_COMPONENT_ORDER(T, order) \
    static const bool TARN_CONCAT(tarnRegistered_, __LINE__) = ::engine::ComponentRegistry::Register<T>(order)
