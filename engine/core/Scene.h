#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: it owns its objects, kept in creation order.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    bool IsValid() const { return true; }

private:
    friend class CoreAccess;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

using SceneBuilder = std::function<void(Scene&)>;

// Scenes are built in code by functions registered under their scene name.
class SceneManager {
public:
    // Registers a builder; the build index orders the scenes of the build (the lowest is the first).
    static bool RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();  // in build order
    static std::string FirstSceneName();

    // Carried out at the end of the frame. An unknown name logs an error and keeps the current scene.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static Scene& GetActiveScene();
    static int SceneCount();

    // Raised after the new scene's objects have run their creation and enable steps.
    static Event<Scene&, LoadSceneMode>& SceneLoaded();
};

}  // namespace engine

#define TARN_REGISTER_SCENE(name, buildIndex, builder)          \
    static const bool TARN_SCENE_CONCAT(tarnScene_, __LINE__) = \
        ::engine::SceneManager::RegisterScene(name, buildIndex, builder)
#define TARN_SCENE_CONCAT_INNER(a, b) a##b
#define TARN_SCENE_CONCAT(a, b) TARN_SCENE_CONCAT_INNER(a, b)
