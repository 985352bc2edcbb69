/*
 * Builds and tears down a world, tracks which world is current, and passes scene loads, focus,
 * pause and quit on to layers and components. Layer factories sit in a registry shared by all
 * worlds; the constructor runs them in order and files each result under its type's slot for
 * direct lookup. Scene and object work goes to the scene loader and lifecycle members, and the
 * free functions at the end forward to the current world.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Guarded.h"

namespace engine {

namespace {

World* g_current = nullptr;
// Live worlds, oldest first: the newest is current, whichever order they go in.
std::vector<World*>& LiveWorlds() {
    // A function-local static is built on first use, so the list exists however early it is asked
    // for.
    static std::vector<World*> worlds;
    return worlds;
}

struct SubsystemEntry {
    std::type_index type;
    int order;
    SubsystemFactory factory;
};
std::vector<SubsystemEntry>& SubsystemRegistry() {
    static std::vector<SubsystemEntry> entries;
    return entries;
}

}  // namespace

World::World() : previous_(g_current) {
    // Set before the factories run, so a layer that asks for World::Current() while being made
    // gets this world.
    g_current = this;
    LiveWorlds().push_back(this);
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    auto entries = SubsystemRegistry();
    // Stable, so layers of equal order keep their registration order. A factory can look up layers
    // made before it, but not later ones.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (auto& e : entries) {
        subsystems_.push_back(e.factory(*this));
        const size_t slot = SubsystemSlot(e.type);
        if (slot >= subsystemSlots_.size()) subsystemSlots_.resize(slot + 1, nullptr);
        subsystemSlots_[slot] = subsystems_.back().get();
    }
}

World::~World() {
    // Teardown callbacks reach the engine through World::Current(), which may be a newer world
    // until this line.
    g_current = this;
    // OnDestroy may spawn objects; they go through the same steps while the layers still exist.
    for (int round = 0; round < 8 && scenes_.TearDownAll(); ++round) {
    }
    routines_.Clear();
    scenes_.Clear();
    resources_.clear();
    // Last made, first gone; a layer going away is no longer found by those that outlive it.
    while (!subsystems_.empty()) {
        // The slot is emptied before the layer is destroyed, so a lookup during its destructor
        // yields null instead of a half-destroyed object.
        std::replace(subsystemSlots_.begin(), subsystemSlots_.end(), subsystems_.back().get(),
                     static_cast<Subsystem*>(nullptr));
        subsystems_.pop_back();
    }
    std::erase(LiveWorlds(), this);
    // The newest survivor takes over. With A, B and C alive, destroying B leaves C current.
    g_current = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

World& World::Current() {
    TARN_ASSERT(g_current != nullptr, "the engine is used with no world alive");
    return *g_current;
}
bool World::HasCurrent() {
    return g_current != nullptr;
}

size_t World::SubsystemSlot(std::type_index type) {
    static std::map<std::type_index, size_t> slots;
    // A new type gets the count so far as its number: 0, then 1, then 2. A known type keeps the
    // number it has.
    return slots.try_emplace(type, slots.size()).first->second;
}

bool World::RegisterSubsystem(std::type_index type, int order, SubsystemFactory factory) {
    SubsystemRegistry().push_back({type, order, std::move(factory)});
    // The result lets the registration macro run this as the initializer of a static. Only worlds
    // built afterwards get the layer.
    return true;
}

// ---- Scenes ----------------------------------------------------------------------------------

Scene& World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    Scene& scene = scenes_.Load(name, mode);
    // Layers hear of the scene before the event's listeners, so a listener finds them already
    // told.
    for (auto& s : subsystems_) s->SceneLoaded(scene);
    SceneLoadedEvent().Invoke(scene, mode);
    return scene;
}

void World::RequestSceneLoad(const std::string& name, LoadSceneMode mode) {
    scenes_.Request(name, mode);
}

void World::RunSceneLoad() {
    for (const auto& r : scenes_.TakeRequests()) LoadSceneNow(r.name, r.mode);
}

// ---- The program -----------------------------------------------------------------------------

void World::RunQuit() {
    if (!quitRequested_ || hasQuit_) return;
    // Every component, on inactive objects too, gets its quit call before any scene is torn down;
    // the persistent scene goes last.
    ForEachComponent([](Component& c) { Guarded(&c, [&c] { c.OnApplicationQuit(); }); });
    for (auto& s : scenes_.Loaded()) lifecycle_.TearDownScene(*s);
    lifecycle_.TearDownScene(scenes_.Persistent());
    hasQuit_ = true;
}

template <class F>
void World::ForEachComponent(F&& f) {
    // Gathers references first because a callback may create or destroy components. Those gone by
    // their turn are skipped, and those added meanwhile are not visited.
    std::vector<Ref<Component>> all;
    auto collect = [&](const Scene& s) {
        for (const auto& g : s.Objects())
            for (const auto& c : g->AllComponents()) all.emplace_back(c.get());
    };
    for (auto& s : scenes_.Loaded()) collect(*s);
    collect(scenes_.Persistent());
    for (auto& r : all)
        if (Component* c = r.Get()) f(*c);
}

void World::SetFocus(bool focused) {
    // Set first, so IsFocused() already agrees with the argument inside the callbacks.
    focused_ = focused;
    ForEachComponent([focused](Component& c) {
        if (c.gameObject().ActiveInHierarchy()) Guarded(&c, [&] { c.OnApplicationFocus(focused); });
    });
}

void World::SetPaused(bool paused) {
    ForEachComponent([paused](Component& c) {
        // Activity is checked at each component's turn, so an object switched off by an earlier
        // callback is passed over.
        if (c.gameObject().ActiveInHierarchy()) Guarded(&c, [&] { c.OnApplicationPause(paused); });
    });
}

void World::RegisterResource(std::type_index type, const std::string& name, std::shared_ptr<void> asset) {
    // Type and name together form the key; registering the same pair again replaces the asset.
    resources_[{type, name}] = std::move(asset);
}

void* World::FindResource(std::type_index type, const std::string& name) const {
    auto it = resources_.find({type, name});
    // The pointer is borrowed: the registry keeps its share of the asset, and the caller casts
    // back to the type it asked for.
    return it == resources_.end() ? nullptr : it->second.get();
}

// ---- Object lifetime, as game code calls it -----------------------------------------------------

GameObject* Instantiate(const GameObject& original) {
    return World::Current().Instantiate(original, nullptr, nullptr, nullptr, false);
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return World::Current().Instantiate(original, nullptr, nullptr, parent, worldPositionStays);
}
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    // Passing addresses marks the pose as given; the overloads above pass null for both.
    return World::Current().Instantiate(original, &position, &rotation, parent, false);
}
void Destroy(Object* object, float delay) {
    World::Current().Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
    World::Current().DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
    World::Current().DontDestroyOnLoad(object);
}

uint64_t NextHandlerToken() {
    static uint64_t next = 0;
    // Tokens start at 1 and are shared by all worlds; 0 is not handed out first.
    return ++next;
}

}  // namespace engine
