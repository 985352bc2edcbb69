#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

// The few engine-side changes the core's services make to objects, components, transforms and scenes.
// Each is a named step with its own rule; nothing else of those classes is open to the services.
class CoreAccess {
public:
    // Objects.
    static void BindHandle(Object& o, HandlePtr h) {
        h->target = &o;
        o.handle_ = std::move(h);
    }
    // Refs read as empty from now on; the memory goes later.
    static void CutOff(Object& o) { o.handle_->target = nullptr; }
    static void MarkForDestroy(Object& o) { o.markedForDestroy_ = true; }

    // Components.
    static void Attach(Component& c, GameObject& g, const ComponentTypeInfo& info) {
        c.gameObject_ = &g;
        c.typeInfo_ = &info;
    }
    static bool HasObject(const Component& c) { return c.gameObject_ != nullptr; }
    static void SetCreationSeq(Component& c, uint64_t seq) { c.creationSeq_ = seq; }
    static bool Awoken(const Component& c) { return c.awoken_; }
    // Destruction marks, kept on the objects so that tearing down a scene needs no lookup tables.
    static bool Dying(const Object& o) { return o.dying_; }
    static void SetDying(Object& o, bool dying) { o.dying_ = dying; }
    static bool Doomed(const Object& o) { return o.doomed_; }
    static void SetDoomed(Object& o) { o.doomed_ = true; }
    // False when it had already awoken.
    static bool MarkAwoken(Component& c) { return !std::exchange(c.awoken_, true); }
    static void MarkStarted(Component& c) { c.started_ = true; }
    // Whether an OnEnable has run without its OnDisable; false when the flag was already so.
    static bool SetEnableNotified(Component& c, bool notified) {
        return std::exchange(c.enableNotified_, notified) != notified;
    }

    // Objects in scenes.
    static std::unique_ptr<GameObject> MakeGameObject(std::string name) {
        return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    }
    static void Place(GameObject& g, Scene* scene, uint64_t seq) {
        g.scene_ = scene;
        g.creationSeq_ = seq;
    }
    static void SetTransform(GameObject& g, Transform& t) { g.transform_ = &t; }
    static void Adopt(GameObject& g, Component* c) { g.Adopt(c); }
    static void ReserveComponents(GameObject& g, size_t n) { g.components_.reserve(n); }
    static std::unique_ptr<Component> Release(GameObject& g, const Component* c) { return g.Release(c); }
    // Children go before their parents, and each object's components before its transform.
    static void DropComponents(GameObject& g) {
        while (!g.components_.empty()) g.components_.pop_back();
    }
    // Where the flag the per-frame lists test lies, to fetch it ahead.
    static const void* ActiveFlag(const GameObject& g) { return &g.activeInHierarchy_; }
    static void SetActiveSelf(GameObject& g, bool active) { g.activeSelf_ = active; }
    static void SetActiveInHierarchy(GameObject& g, bool active) { g.activeInHierarchy_ = active; }
    static void RefreshActive(GameObject& g, std::vector<GameObject*>& changed) { g.RefreshActive(changed); }
    static void MoveToScene(GameObject& g, Scene* scene) { g.MoveToScene(scene); }

    // Hierarchy, for objects that are being made or cut off (no callbacks, no scene moves).
    static void AttachChild(Transform& parent, Transform& child) {
        child.parent_ = &parent;
        parent.children_.push_back(&child);
    }
    static void DetachFromParent(Transform& t) {
        if (!t.parent_) return;
        t.parent_->RemoveChild(&t);
        t.parent_ = nullptr;
    }
    static void SetLocalPose(Transform& t, const Vector3& position, const Quaternion& rotation,
                             const Vector3& scale) {
        t.localPosition_ = position;
        t.localRotation_ = rotation;
        t.localScale_ = scale;
    }
    static void Invalidate(Transform& t) { t.Invalidate(); }

    // Scenes keep their objects in creation order.
    static void AddObject(Scene& scene, std::unique_ptr<GameObject> g) {
        scene.objects_.push_back(std::move(g));
    }
    // Takes the scene's objects marked doomed out of its list.
    static std::vector<std::unique_ptr<GameObject>> TakeDoomed(Scene& scene) {
        std::vector<std::unique_ptr<GameObject>> taken;
        std::erase_if(scene.objects_, [&](std::unique_ptr<GameObject>& p) {
            if (!p->doomed_) return false;
            taken.push_back(std::move(p));
            return true;
        });
        return taken;
    }
};

}  // namespace engine
