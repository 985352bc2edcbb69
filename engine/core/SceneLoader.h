#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class ObjectLifecycle;

struct SceneRequest {
    std::string name;
    LoadSceneMode mode;
};

// A world's scenes: the loaded ones, the persistent and template scenes, builds in progress and the
// loads asked for during the frame. Scene builders come from the registry that SceneManager fills.
class SceneLoader {
public:
    SceneLoader(FrameClock& clock, ObjectLifecycle& lifecycle);
    SceneLoader(const SceneLoader&) = delete;
    ~SceneLoader();

    Scene& Active() { return *scenes_[active_]; }
    const std::vector<std::unique_ptr<Scene>>& Loaded() const { return scenes_; }
    Scene& Persistent() { return *persistent_; }
    const Scene& Persistent() const { return *persistent_; }
    Scene& Templates() { return *templates_; }
    const Scene& Templates() const { return *templates_; }
    // The scene being built, if any.
    Scene* Building() const { return building_; }
    // Where an object made with no parent goes: the scene being built, or else the active one.
    Scene* NewObjectScene() { return building_ ? building_ : &Active(); }

    // Builds the named scene at once (its creation steps run before this returns). Single mode tears
    // down the loaded scenes first. An unregistered name loads an empty scene.
    Scene& Load(const std::string& name, LoadSceneMode mode);
    // False (with an error logged) for a name that is not in the build.
    bool Request(const std::string& name, LoadSceneMode mode);
    std::vector<SceneRequest> TakeRequests();

    // Nested builds are one build: the outermost end runs the creation steps.
    void BeginBuild(Scene& scene);
    void EndBuild();

    // Tears down every loaded scene and the persistent one; true if any had objects.
    bool TearDownAll();
    void Clear();

private:
    FrameClock& clock_;
    ObjectLifecycle& lifecycle_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    size_t active_ = 0;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> templates_;
    Scene* building_ = nullptr;
    int buildDepth_ = 0;
    std::vector<SceneRequest> requests_;
};

// The event SceneManager::SceneLoaded hands out.
Event<Scene&, LoadSceneMode>& SceneLoadedEvent();

}  // namespace engine
