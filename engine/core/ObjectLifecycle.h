#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class FrameScheduler;
class RoutineRunner;
class SceneLoader;
class Scene;

// Creation, activation, copying and destruction of a world's objects and components: every creation
// and enable step, and every disable and destroy step, runs here.
class ObjectLifecycle {
public:
    ObjectLifecycle(const FrameClock& clock, FrameScheduler& scheduler, RoutineRunner& routines,
                    SceneLoader& scenes)
        : clock_(clock), scheduler_(scheduler), routines_(routines), scenes_(scenes) {}
    ObjectLifecycle(const ObjectLifecycle&) = delete;

    // Creation. Objects made under a parent join its scene; others the scene being built or the active one.
    GameObject* NewGameObject(const std::string& name, Transform* parent);
    GameObject* NewObjectIn(Scene& scene, const std::string& name, Transform* parent);
    GameObject* Instantiate(const GameObject& original, const Vector3* position, const Quaternion* rotation,
                            Transform* parent, bool worldPositionStays);
    uint64_t NextCreationSeq() { return ++creationSeq_; }

    // Activation: Awake and OnEnable as components come, are enabled and their objects activated.
    void ComponentAdded(Component& c);
    void ComponentEnabledChanged(Component& c, bool enabled);
    void ObjectActiveChanged(GameObject& g, bool wasActive);
    // Runs the creation steps of whole trees, in hierarchy order (the end of a build).
    void AwakeTrees(const std::vector<GameObject*>& roots);

    // Destruction.
    void Destroy(Object* object, float delay);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object, Scene& persistent);
    void RunDestruction();  // end of frame: what is due, in the order it was asked for
    void TearDownScene(Scene& scene);
    bool IsBeingDestroyed(const Object& object) const;
    void StopRoutinesOfTree(GameObject& root);

private:
    // A lifecycle walk in progress: DestroyImmediate inside it waits for the outermost one to end, so
    // no walk goes on over what a callback freed.
    class WalkScope {
    public:
        explicit WalkScope(ObjectLifecycle& life) : life_(life) { ++life_.walkDepth_; }
        ~WalkScope() {
            if (--life_.walkDepth_ == 0) life_.FlushDeferredDestroys();
        }
        WalkScope(const WalkScope&) = delete;

    private:
        ObjectLifecycle& life_;
    };
    struct PendingDestroy {
        Ref<Object> object;
        double due;
    };
    // Instantiate's working lists, kept for the next copy; a copy made from inside another's Awake
    // finds none spare and makes its own.
    struct CopyLists {
        std::vector<std::pair<const GameObject*, int>> source;  // parents first, with the parent's index
        std::vector<GameObject*> made;
        CloneRemap remap;
    };

    bool IsDeferred(const GameObject& g) const;
    void AwakeTree(GameObject& root);
    // The same over a tree already collected parents first.
    void AwakeObjects(const std::vector<GameObject*>& tree);
    void AwakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(Object& object);
    void DestroyBatch(const std::vector<Ref<Object>>& batch);
    void DestroyTree(GameObject& root);
    void DestroyTrees(std::span<GameObject* const> roots);
    void FlushDeferredDestroys();

    const FrameClock& clock_;
    FrameScheduler& scheduler_;
    RoutineRunner& routines_;
    SceneLoader& scenes_;
    uint64_t creationSeq_ = 0;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Ref<Object>> destroyNow_;
    int walkDepth_ = 0;
    bool flushingDeferred_ = false;
    std::vector<Ref<Object>> deferredImmediate_;
    std::vector<std::unique_ptr<CopyLists>> spareCopyLists_;
};

// Appends root and its descendants, parents first, in sibling order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out);

}  // namespace engine
