#pragma once

#include <string>

#include "engine/core/World.h"

namespace engine {

// Which instance keeps the slot when a second one is created.
enum class SingletonRule {
    FirstStays,       // a later instance is refused (its creation step removes it)
    LastCreatedWins,  // each new instance takes the slot
};

// The static instance of a scene singleton. The slot is a Ref, so a destroyed instance reads as none
// and nothing needs clearing by hand.
//
//   void Awake() override { if (!SceneSingleton<VRFoo>::Claim(*this, SingletonRule::LastCreatedWins)) ...; }
//   static VRFoo* Instance() { return SceneSingleton<VRFoo>::Instance(); }
template <class T>
class SceneSingleton {
public:
    // The live instance, or none.
    static T* Instance() { return slot_.Get(); }

    // The live instance; else the first one in the scene; else a new object of that name carrying one.
    static T* FindOrCreate(const std::string& objectName) {
        if (T* live = slot_.Get()) return live;
        if (T* found = FindObjectOfType<T>()) {
            slot_ = found;
            return found;
        }
        GameObject* holder = GameObject::Create(objectName);
        T* made = holder->template AddComponent<T>();
        if (!slot_) slot_ = made;
        return slot_.Get();
    }

    // Called from the creation step. Returns false when the rule refuses this instance (FirstStays with
    // another live one): the caller then removes itself.
    static bool Claim(T& self, SingletonRule rule) {
        T* live = slot_.Get();
        if (live && live != &self && rule == SingletonRule::FirstStays) return false;
        slot_ = &self;
        return true;
    }

    // Lets the slot go if self holds it (for a component that stops serving before it is destroyed).
    static void Release(const T& self) {
        if (slot_.Get() == &self) slot_ = nullptr;
    }

private:
    static inline Ref<T> slot_;
};

}  // namespace engine
