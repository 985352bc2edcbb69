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

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GUI.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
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

// The shortest physics step accepted, and the most steps one frame runs whatever the frame cap.
inline constexpr float kMinPhysicsStep = 1e-4f;
inline constexpr int kMaxPhysicsStepsPerFrame = 100000;

struct FrameClock {
    double time = 0;  // game time at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;  // game time of the last physics step
    double realtime = 0;   // real time since start-up
    double sceneLoadTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float displayRefreshRate = 90;
    int frameCount = 0;
    bool inFixedStep = false;
};

// Everything that changes while the game runs lives here: scenes, objects, time, routines,
// delayed calls and the engine layers. World::Step runs one frame.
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
    Scene& ActiveScene() { return *scenes_[activeScene_]; }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return scenes_; }
    Scene& PersistentScene() { return *persistent_; }
    Scene& TemplateScene() { return *templates_; }
    // Builds a scene at once (tests, the first scene); runs creation steps before returning.
    Scene& LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void RequestSceneLoad(const std::string& name, LoadSceneMode mode);
    bool IsBuilding() const { return buildScene_ != nullptr; }

    // Build mode: objects and components created inside only run Awake/OnEnable once it ends,
    // object by object in hierarchy order.
    void BeginBuild(Scene& scene);
    void EndBuild();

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
    GameObject* NewGameObject(const std::string& name, Transform* parent);
    // A root object of the template scene, whatever scene is being built.
    GameObject* NewTemplateObject(const std::string& name);
    GameObject* Instantiate(const GameObject& original, const Vector3* position, const Quaternion* rotation,
                            Transform* parent, bool worldPositionStays);
    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);

    // Routines and delayed calls (used by Behaviour).
    std::shared_ptr<RoutineState> StartRoutine(Behaviour* owner, Routine routine, RoutineState* parent,
                                               const std::string& name = {});
    void StopRoutine(RoutineState* state);
    void StopRoutinesOf(const Behaviour* owner, const std::string* name = nullptr);
    void StopRoutinesOfTree(GameObject& root);
    void Park(RoutineState& state);
    void Invoke(Behaviour* owner, const std::string& name, float delay, float rate,
                std::function<void()> call);
    void CancelInvoke(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string* name) const;
    size_t RoutineCount() const;

    // Engine internals used by GameObject and Component.
    void ComponentAdded(Component& c);
    void ComponentEnabledChanged(Component& c, bool enabled);
    void ObjectActiveChanged(GameObject& g, bool wasActive);
    uint64_t NextCreationSeq() { return ++creationSeq_; }
    // Inside its own destruction (its OnDisable or OnDestroy, or its object's): it can be neither
    // revived nor extended.
    bool IsBeingDestroyed(const Object& object) const { return object.dying_; }

private:
    struct SlotEntry {
        Component* component;
        int order;
        uint64_t seq;
    };
    struct DelayedCall {
        Ref<Behaviour> owner;
        std::string name;
        double due;
        float rate;
        std::function<void()> call;
        uint64_t id;
    };
    struct PendingDestroy {
        Ref<Object> object;
        double due;
    };

    void RunStarts();
    void RunPhysicsSteps();
    void RunSlot(std::vector<SlotEntry>& list, void (Component::*call)());
    // Resumes every live routine waiting for one of the given kinds whose wait is over.
    void ResumeRoutines(bool fixedStep, bool endOfFrame);
    void RunDelayedCalls();
    void RunDestruction();
    void RunSceneLoad();
    void RunQuit();
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);

    void AwakeTree(GameObject& root);
    void CollectTree(GameObject& root, std::vector<GameObject*>& out);
    bool IsDeferred(const GameObject& g) const;
    template <class F>
    void ForEachComponent(F&& f);
    void AwakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(Object& object);
    void DestroyBatch(const std::vector<Ref<Object>>& batch);
    void DestroyTree(GameObject& root);
    void DestroyTrees(std::span<GameObject* const> roots);
    void TearDownScene(Scene& scene);
    void Unschedule(const std::vector<Component*>& gone);
    // Takes every component marked doomed off the frame lists.
    void UnscheduleDoomed();
    void BuildScene(Scene& scene, const SceneBuilder& builder);
    // A lifecycle walk in progress: DestroyImmediate inside it waits for the outermost one to end, so
    // no walk goes on over what a callback freed.
    class WalkScope {
    public:
        explicit WalkScope(World& world) : world_(world) { ++world_.walkDepth_; }
        ~WalkScope() {
            if (--world_.walkDepth_ == 0) world_.FlushDeferredDestroys();
        }
        WalkScope(const WalkScope&) = delete;

    private:
        World& world_;
    };
    void FlushDeferredDestroys();

    FrameClock clock_;
    RandomSource rng_{12345};
    std::vector<std::unique_ptr<Scene>> scenes_;
    size_t activeScene_ = 0;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    Scene* buildScene_ = nullptr;
    int buildDepth_ = 0;
    std::vector<GameObject*> buildRoots_;

    std::vector<Component*> pendingStart_;
    std::vector<SlotEntry> fixedList_, updateList_, lateList_, guiList_;
    bool slotsDirty_ = false;

    std::vector<std::shared_ptr<RoutineState>> routines_;  // in start order
    // Set when a routine ends (the next pass sweeps the list) or starts waiting for a physics step or
    // the frame's end (the next pass of that kind runs); passes with nothing to do skip the list.
    bool routinesFinished_ = false;
    bool fixedStepWaiters_ = false;
    bool endOfFrameWaiters_ = false;
    uint64_t phase_ = 0;
    std::vector<DelayedCall> delayed_;
    uint64_t nextDelayedId_ = 0;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Object>> destroyNow_;
    int walkDepth_ = 0;
    bool flushingDeferred_ = false;
    std::vector<Ref<Object>> deferredImmediate_;
    // What the Start round in progress will add to the per-frame lists: unscheduled like them.
    std::array<std::vector<SlotEntry>, 4> starting_;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> subsystemSlots_;  // by SubsystemSlot
    Event<> onBeforeRender_;
    std::array<std::string, 32> layerNames_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> resources_;

    struct SceneRequest {
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<SceneRequest> sceneRequests_;
    bool quitRequested_ = false;
    bool hasQuit_ = false;
    bool focused_ = true;
    bool isEditor_ = false;
    std::vector<GuiDraw> guiDrawn_;
    uint64_t creationSeq_ = 0;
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
    cursors.reserve(scenes_.size() + 1);
    for (const auto& s : scenes_)
        if (!s->objects_.empty()) cursors.push_back({&s->objects_, 0});
    if (!persistent_->objects_.empty()) cursors.push_back({&persistent_->objects_, 0});
    for (;;) {
        Cursor* best = nullptr;
        for (Cursor& c : cursors) {
            if (c.next >= c.list->size()) continue;
            if (!best || (*c.list)[c.next]->creationSeq_ < (*best->list)[best->next]->creationSeq_) best = &c;
        }
        if (!best) return nullptr;
        GameObject* g = (*best->list)[best->next++].get();
        if (g->Handle()->target == nullptr) continue;  // cut off by a destruction still in progress
        if (visit(*g)) return g;
    }
}

// Static facades over the current world, as game code reads them.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    // The real time one physics step stands for: the step over the time scale (the step itself when paused).
    static float FixedUnscaledDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // below kMinPhysicsStep or non-finite: refused
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float GameTime();  // seconds of game time since start
    static float UnscaledTime();
    static float FixedTime();
    static float TimeSinceLevelLoad();
    static float RealtimeSinceStartup();
    static int FrameCount();
    static bool InFixedTimeStep();
    static float DisplayRefreshRate();
    static void SetDisplayRefreshRate(float hz);
};

class Application {
public:
    static void Quit();
    static bool IsEditor();
    static void SetIsEditor(bool editor);
    static bool IsFocused();
    static Event<>& OnBeforeRender();
};

class LayerMask {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = ~0;
    static int NameToLayer(const std::string& name);  // -1 when no layer has that name
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string> names);
    static void SetLayerName(int layer, const std::string& name);
};

class Resources {
public:
    template <class T>
    static void Add(const std::string& name, std::shared_ptr<T> asset) {
        World::Current().RegisterResource(std::type_index(typeid(T)), name, std::move(asset));
    }
    // Templates (prefabs) live outside every scene: never stepped, never found by searches.
    static GameObject* CreateTemplate(const std::string& name);
    template <class T>
    static T* Load(const std::string& name) {
        if constexpr (std::is_same_v<T, GameObject>)
            return LoadTemplate(name);
        else
            return static_cast<T*>(World::Current().FindResource(std::type_index(typeid(T)), name));
    }
    static GameObject* LoadTemplate(const std::string& name);
};

// The seeded random source of the current world.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static int RangeInclusive(int minInclusive, int maxInclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static Vector3 InsideUnitSphere();
    static Vector2 InsideUnitCircle();
    static Vector3 OnUnitSphere();
};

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
