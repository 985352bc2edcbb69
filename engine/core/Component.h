#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collision;
class ControllerColliderHit;
class Joint;
struct ComponentTypeInfo;

// Something attached to a GameObject. The lifecycle calls are virtual and empty; the world only
// schedules the per-frame ones for types that override them.
//
// Copies (Instantiate) go through the type's copy constructor, so one rule holds for every component:
// public settings are copied as they are now; state wrapped in Fresh<T> starts new; a Ref that points
// into the copied tree is remapped to the copy, one that points outside keeps its target. Mark run-time
// state with Fresh rather than writing a copy constructor.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const ComponentTypeInfo& TypeInfo() const { return *typeInfo_; }
    const std::string& TypeName() const;

    // Convenience lookups that read as the component's own.
    bool CompareTag(const std::string& tag) const;
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Behaviours can be switched off; plain components are always enabled.
    virtual bool IsBehaviour() const { return false; }
    bool Enabled() const { return enabled_; }
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    // Orders components made in one frame: their Start calls and their places in the per-frame lists.
    uint64_t CreationSeq() const { return creationSeq_; }

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTransformParentChanged() {}

    // Physics callbacks, delivered by the physics layer.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    virtual void OnJointBreak(float /*breakForce*/) {}

protected:
    void SetEnabledInternal(bool enabled);

private:
    friend class GameObject;
    friend class CoreAccess;
    GameObject* gameObject_ = nullptr;
    const ComponentTypeInfo* typeInfo_ = nullptr;
    uint64_t creationSeq_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace engine
