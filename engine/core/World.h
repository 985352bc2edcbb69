#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/GUI.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Routines.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace engine {

class World;

// An engine layer (physics, input, audio, …) that takes part in the frame. Layers register a factory
// at start-up, and every world makes one of each.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void FrameBegin() {}               // top of the frame, before Start
    virtual void PhysicsStep(float /*dt*/) {}  // after FixedUpdate: simulate, then contacts
    virtual void InputUpdate() {}
    virtual void NavigationUpdate(float /*dt*/) {}
    virtual void AnimationUpdate(float /*dt*/) {}
    virtual void LateFrame() {}  // after LateUpdate
    virtual void Render() {}     // after the before-render callbacks
    virtual void FrameEnd() {}   // after destruction and scene loads
    virtual void SceneLoaded(Scene& /*scene*/) {}
};

using SubsystemFactory = std::function<std::unique_ptr<Subsystem>(World&)>;

// Everything that changes while the game runs lives here: the clock, the engine layers and the
// services that hold the rest (the frame scheduler, routines and delayed calls, object lifecycle,
// scenes). World::Step runs one frame.
class World {
public:
    World();
    World(const World&) = delete;
    ~World();

    static World& Current();
    static bool HasCurrent();

    // One frame, in the engine's fixed order.
    void Step(float frameSeconds);
    void StepFrames(int frames, float frameSeconds) {
        for (int i = 0; i < frames; ++i) Step(frameSeconds);
    }

    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }
    RandomSource& Rng() { return rng_; }

    // Scenes.
    Scene& ActiveScene() { return scenes_.Active(); }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return scenes_.Loaded(); }
    Scene& PersistentScene() { return scenes_.Persistent(); }
    Scene& TemplateScene() { return scenes_.Templates(); }
    // Builds a scene at once (tests, the first scene); runs creation steps before returning.
    Scene& LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void RequestSceneLoad(const std::string& name, LoadSceneMode mode);
    bool IsBuilding() const { return scenes_.Building() != nullptr; }

    // Build mode: objects and components created inside only run Awake/OnEnable once it ends,
    // object by object in hierarchy order.
    void BeginBuild(Scene& scene) { scenes_.BeginBuild(scene); }
    void EndBuild() { scenes_.EndBuild(); }

    // Engine layers.
    // A direct lookup: every layer type has a slot number of its own, the same in every world.
    template <class T>
    T* GetSubsystem() const {
        static const size_t slot = SubsystemSlot(std::type_index(typeid(T)));
        return slot < subsystemSlots_.size() ? static_cast<T*>(subsystemSlots_[slot]) : nullptr;
    }
    static bool RegisterSubsystem(std::type_index type, int order, SubsystemFactory factory);
    static size_t SubsystemSlot(std::type_index type);

    // Before-render callbacks.
    Event<>& OnBeforeRender() { return onBeforeRender_; }

    // Quit: OnApplicationQuit on every component, then the scenes are torn down.
    void RequestQuit() { quitRequested_ = true; }
    bool HasQuit() const { return hasQuit_; }
    void SetFocus(bool focused);
    bool IsFocused() const { return focused_; }
    void SetPaused(bool paused);
    // Lets tests take the editor-only branches.
    void SetIsEditor(bool editor) { isEditor_ = editor; }
    bool IsEditor() const { return isEditor_; }

    // What the immediate-mode GUI drew in this frame's GUI call.
    std::vector<GuiDraw>& GuiDrawn() { return guiDrawn_; }

    // Visits the objects of the loaded scenes and of the persistent scene together in creation order,
    // until visit returns true; returns that object. Visitors must not create or destroy objects.
    template <class F>
    GameObject* VisitObjectsInCreationOrder(F&& visit) const;

    // Layers' names (32).
    std::array<std::string, 32>& LayerNames() { return layerNames_; }

    // Named resources: templates and assets that scenes register.
    void RegisterResource(std::type_index type, const std::string& name, std::shared_ptr<void> asset);
    void* FindResource(std::type_index type, const std::string& name) const;

    // Object lifetime.
    GameObject* NewGameObject(const std::string& name, Transform* parent) {
        return lifecycle_.NewGameObject(name, parent);
    }
    // A root object of the template scene, whatever scene is being built.
    GameObject* NewTemplateObject(const std::string& name) {
        return lifecycle_.NewObjectIn(scenes_.Templates(), name, nullptr);
    }
    GameObject* Instantiate(const GameObject& original, const Vector3* position, const Quaternion* rotation,
                            Transform* parent, bool worldPositionStays) {
        return lifecycle_.Instantiate(original, position, rotation, parent, worldPositionStays);
    }
    void Destroy(Object* object, float delay) { lifecycle_.Destroy(object, delay); }
    void DestroyImmediate(Object* object) { lifecycle_.DestroyImmediate(object); }
    void DontDestroyOnLoad(GameObject* object) { lifecycle_.DontDestroyOnLoad(object, scenes_.Persistent()); }

    // Routines and delayed calls (used by Behaviour).
    std::shared_ptr<RoutineState> StartRoutine(Behaviour* owner, Routine routine, RoutineState* parent,
                                               const std::string& name = {}) {
        return routines_.Start(owner, std::move(routine), parent, name);
    }
    void StopRoutine(RoutineState* state) { routines_.Stop(state); }
    void StopRoutinesOf(const Behaviour* owner, const std::string* name = nullptr) {
        routines_.StopOf(owner, name);
    }
    void StopRoutinesOfTree(GameObject& root) { lifecycle_.StopRoutinesOfTree(root); }
    void Invoke(Behaviour* owner, const std::string& name, float delay, float rate,
                std::function<void()> call) {
        routines_.Invoke(owner, name, delay, rate, std::move(call));
    }
    void CancelInvoke(const Behaviour* owner, const std::string* name) {
        routines_.CancelInvoke(owner, name);
    }
    bool IsInvoking(const Behaviour* owner, const std::string* name) const {
        return routines_.IsInvoking(owner, name);
    }
    size_t RoutineCount() const { return routines_.Count(); }

    // Engine internals used by GameObject and Component.
    void ComponentAdded(Component& c) { lifecycle_.ComponentAdded(c); }
    void ComponentEnabledChanged(Component& c, bool enabled) {
        lifecycle_.ComponentEnabledChanged(c, enabled);
    }
    void ObjectActiveChanged(GameObject& g, bool wasActive) { lifecycle_.ObjectActiveChanged(g, wasActive); }
    uint64_t NextCreationSeq() { return lifecycle_.NextCreationSeq(); }
    // Inside its own destruction (its OnDisable or OnDestroy, or its object's): it can be neither
    // revived nor extended.
    bool IsBeingDestroyed(const Object& object) const { return lifecycle_.IsBeingDestroyed(object); }

    // The services, for their own tests.
    const FrameScheduler& Scheduler() const { return scheduler_; }

private:
    void RunPhysicsSteps();
    void RunSceneLoad();
    void RunQuit();
    template <class F>
    void ForEachComponent(F&& f);

    FrameClock clock_;
    RandomSource rng_{12345};
    FrameScheduler scheduler_;
    RoutineRunner routines_{clock_};
    // Scenes and lifecycle call on each other; neither uses the other while they are being made.
    SceneLoader scenes_{clock_, lifecycle_};
    ObjectLifecycle lifecycle_{clock_, scheduler_, routines_, scenes_};

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> subsystemSlots_;  // by SubsystemSlot
    Event<> onBeforeRender_;
    std::array<std::string, 32> layerNames_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> resources_;

    bool quitRequested_ = false;
    bool hasQuit_ = false;
    bool focused_ = true;
    bool isEditor_ = false;
    std::vector<GuiDraw> guiDrawn_;
    World* previous_ = nullptr;
};

template <class F>
GameObject* World::VisitObjectsInCreationOrder(F&& visit) const {
    using List = std::vector<std::unique_ptr<GameObject>>;
    struct Cursor {
        const List* list;
        size_t next;
    };
    // Each scene keeps its objects in creation order, so a merge by sequence is enough.
    std::vector<Cursor> cursors;
    cursors.reserve(scenes_.Loaded().size() + 1);
    for (const auto& s : scenes_.Loaded())
        if (!s->Objects().empty()) cursors.push_back({&s->Objects(), 0});
    if (!scenes_.Persistent().Objects().empty()) cursors.push_back({&scenes_.Persistent().Objects(), 0});
    for (;;) {
        Cursor* best = nullptr;
        for (Cursor& c : cursors) {
            if (c.next >= c.list->size()) continue;
            if (!best || (*c.list)[c.next]->CreationSeq() < (*best->list)[best->next]->CreationSeq())
                best = &c;
        }
        if (!best) return nullptr;
        GameObject* g = (*best->list)[best->next++].get();
        if (g->Handle()->target == nullptr) continue;  // cut off by a destruction still in progress
        if (visit(*g)) return g;
    }
}

// Object lifetime, as game code calls it.
GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    GameObject* copy = Instantiate(original.gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
void Destroy(Object* object, float delay = 0.0f);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);
// Scene-wide searches: active objects of the loaded scenes and the persistent one, in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    World::Current().VisitObjectsInCreationOrder([&](const GameObject& g) {
        if (!includeInactive && !g.ActiveInHierarchy()) return false;
        for (T* c : g.GetComponents<T>()) out.push_back(c);
        return false;
    });
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    World::Current().VisitObjectsInCreationOrder([&](const GameObject& g) {
        if (includeInactive || g.ActiveInHierarchy()) found = g.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

}  // namespace engine

#define TARN_REGISTER_SUBSYSTEM(T, order)                                                         \
    static const bool TARN_CONCAT(tarnSubsystem_, __LINE__) = ::engine::World::RegisterSubsystem( \
        std::type_index(typeid(T)), order, [](::engine::World& w) { return std::make_unique<T>(w); })
