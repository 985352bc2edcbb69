/*
 * Keeps the loaded scenes and fills new ones by running builders from a registry shared by the
 * whole process. Game code asks by name or index, and requests queue until TakeRequests hands them
 * over; Load then replaces or extends the scene list. Objects a builder makes get their creation
 * steps together, when the outermost build ends.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct SceneEntry {
    int buildIndex;
    SceneBuilder builder;
};
std::map<std::string, SceneEntry>& SceneRegistry() {
    // A local static is made on first use, so registrations run by static initializers in other
    // files work in whatever order those run.
    static std::map<std::string, SceneEntry> scenes;
    return scenes;
}
}  // namespace

Event<Scene&, LoadSceneMode>& SceneLoadedEvent() {
    static Event<Scene&, LoadSceneMode> event;
    return event;
}

SceneLoader::SceneLoader(FrameClock& clock, ObjectLifecycle& lifecycle)
    : clock_(clock),
      lifecycle_(lifecycle),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      templates_(std::make_unique<Scene>("Templates")) {
    // Active() indexes the list unchecked, so a scene must be there before the first load.
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
}

SceneLoader::~SceneLoader() = default;

Scene& SceneLoader::Load(const std::string& name, LoadSceneMode mode) {
    auto it = SceneRegistry().find(name);
    const int index = it == SceneRegistry().end() ? -1 : it->second.buildIndex;
    if (mode == LoadSceneMode::Single) {
        // Tears down while the scenes are still listed, so Active() stays valid for code run by
        // the teardown. The persistent scene is left alone.
        for (auto& s : scenes_) lifecycle_.TearDownScene(*s);
        scenes_.clear();
        scenes_.push_back(std::make_unique<Scene>(name, index));
        active_ = 0;
        clock_.sceneLoadTime = clock_.time;
    } else {
        scenes_.push_back(std::make_unique<Scene>(name, index));
    }
    // The scene lives on the heap, so this reference holds even if its builder loads more scenes
    // and the list moves.
    Scene& scene = *scenes_.back();
    if (it != SceneRegistry().end()) {
        BeginBuild(scene);
        // A throwing builder is caught here, so EndBuild still runs and the build depth stays
        // balanced.
        Guarded(nullptr, [&] { it->second.builder(scene); });
        EndBuild();
    }
    return scene;
}

bool SceneLoader::Request(const std::string& name, LoadSceneMode mode) {
    if (!SceneRegistry().count(name)) {
        Debug::LogError(
            Format("Scene '{0}' couldn't be loaded because it has not been added to the build.", name));
        return false;
    }
    requests_.push_back({name, mode});
    return true;
}

std::vector<SceneRequest> SceneLoader::TakeRequests() {
    std::vector<SceneRequest> taken = std::move(requests_);
    // A moved-from vector has unspecified contents; clearing makes it ready for requests made
    // while the taken ones are handled.
    requests_.clear();
    return taken;
}

void SceneLoader::BeginBuild(Scene& scene) {
    if (buildDepth_++ == 0) building_ = &scene;
}

void SceneLoader::EndBuild() {
    // With two builds open, the inner end takes the depth from 2 to 1 and returns; the outer
    // reaches 0 and goes on. An end without a begin does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    Scene* scene = building_;
    // Cleared first, so parentless objects made by the creation steps go to the active scene.
    building_ = nullptr;
    lifecycle_.AwakeTrees(scene->RootObjects());
}

bool SceneLoader::TearDownAll() {
    // Templates are neither counted nor torn down.
    bool any = !persistent_->Objects().empty();
    for (auto& s : scenes_) any = any || !s->Objects().empty();
    if (!any) return false;
    for (auto& s : scenes_) lifecycle_.TearDownScene(*s);
    lifecycle_.TearDownScene(*persistent_);
    return true;
}

void SceneLoader::Clear() {
    scenes_.clear();
    persistent_.reset();
    templates_.reset();
}

// ---- The build's scenes, as game code asks for them -------------------------------------------

bool SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    // Registering a name again replaces its entry. The constant result lets the registration macro
    // initialize a static with it.
    SceneRegistry()[name] = {buildIndex, std::move(builder)};
    return true;
}
bool SceneManager::HasScene(const std::string& name) {
    return SceneRegistry().count(name) > 0;
}
std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [name, e] : SceneRegistry()) sorted.emplace_back(e.buildIndex, name);
    // Pairs sort by index, then name: (2, B), (0, Menu), (0, Arena) gives Arena, Menu, B.
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> out;
    for (auto& [i, n] : sorted) out.push_back(n);
    return out;
}
std::string SceneManager::FirstSceneName() {
    const auto names = SceneNames();
    return names.empty() ? std::string() : names.front();
}
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    World::Current().RequestSceneLoad(name, mode);
}
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    // The registry is ordered by name, so when scenes share an index the alphabetically first is
    // loaded.
    for (const auto& [name, e] : SceneRegistry())
        if (e.buildIndex == buildIndex) return LoadScene(name, mode);
    Debug::LogError(
        Format("Scene with build index {0} couldn't be loaded because it is not in the build.", buildIndex));
}
Scene& SceneManager::GetActiveScene() {
    return World::Current().ActiveScene();
}
int SceneManager::SceneCount() {
    return static_cast<int>(World::Current().LoadedScenes().size());
}
Event<Scene&, LoadSceneMode>& SceneManager::SceneLoaded() {
    return SceneLoadedEvent();
}

}  // namespace engine
