#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Guarded.h"
#include "engine/core/RoutineState.h"

namespace engine {

namespace {

World* g_current = nullptr;
// Live worlds, oldest first: the newest is current, whichever order they go in.
std::vector<World*>& LiveWorlds() {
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

bool IsTransform(const Component* c) {
    return dynamic_cast<const Transform*>(c) != nullptr;
}

}  // namespace

// Friend access to the private parts of objects and components.
class ObjectAccess {
public:
    static void SetHandle(Object& o, std::shared_ptr<ObjectHandle> h) {
        h->target = &o;
        o.handle_ = std::move(h);
    }
    static void ClearHandle(Object& o) { o.handle_->target = nullptr; }
    static void Mark(Object& o) { o.markedForDestroy_ = true; }
};

World::World() : previous_(g_current) {
    g_current = this;
    LiveWorlds().push_back(this);
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    templates_ = std::make_unique<Scene>("Templates");
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    auto entries = SubsystemRegistry();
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
    g_current = this;
    // OnDestroy may spawn objects; they go through the same steps while the layers still exist.
    for (int round = 0; round < 8; ++round) {
        bool any = !persistent_->objects_.empty();
        for (auto& s : scenes_) any = any || !s->objects_.empty();
        if (!any) break;
        for (auto& s : scenes_) TearDownScene(*s);
        TearDownScene(*persistent_);
    }
    routines_.clear();
    delayed_.clear();
    scenes_.clear();
    persistent_.reset();
    templates_.reset();
    resources_.clear();
    // Last made, first gone; a layer going away is no longer found by those that outlive it.
    while (!subsystems_.empty()) {
        std::replace(subsystemSlots_.begin(), subsystemSlots_.end(), subsystems_.back().get(),
                     static_cast<Subsystem*>(nullptr));
        subsystems_.pop_back();
    }
    std::erase(LiveWorlds(), this);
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
    return slots.try_emplace(type, slots.size()).first->second;
}

bool World::RegisterSubsystem(std::type_index type, int order, SubsystemFactory factory) {
    SubsystemRegistry().push_back({type, order, std::move(factory)});
    return true;
}

// ---- The frame -------------------------------------------------------------------------------

void World::Step(float frameSeconds) {
    if (hasQuit_) return;
    if (!std::isfinite(frameSeconds) || frameSeconds < 0) frameSeconds = 0;
    FrameClock& c = clock_;
    ++c.frameCount;
    c.unscaledDeltaTime = frameSeconds;
    c.unscaledTime += frameSeconds;
    c.realtime += frameSeconds;
    c.deltaTime = std::min(frameSeconds, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;

    for (auto& s : subsystems_) s->FrameBegin();
    RunStarts();                                                   // 1
    RunPhysicsSteps();                                             // 2
    for (auto& s : subsystems_) s->InputUpdate();                  // 3
    for (auto& s : subsystems_) s->NavigationUpdate(c.deltaTime);  // 4
    RunSlot(updateList_, &Component::Update);                      // 5
    ResumeRoutines(false, false);                                  // 6
    RunDelayedCalls();
    for (auto& s : subsystems_) s->AnimationUpdate(c.deltaTime);  // 7
    RunSlot(lateList_, &Component::LateUpdate);                   // 8
    for (auto& s : subsystems_) s->LateFrame();
    onBeforeRender_.Invoke();  // 9
    for (auto& s : subsystems_) s->Render();
    guiDrawn_.clear();  // immediate mode: only what this frame draws is on screen
    RunSlot(guiList_, &Component::OnGUI);
    ResumeRoutines(false, true);  // 10
    RunDestruction();             // 11
    RunSceneLoad();
    RunQuit();
    for (auto& s : subsystems_) s->FrameEnd();
}

void World::RunStarts() {
    // Refs: a Start may destroy or deactivate a component that is due later in the same round.
    std::vector<Ref<Component>> ready;
    std::erase_if(pendingStart_, [&](Component* c) {
        if (c->started_) return true;
        if (!c->IsActiveAndEnabled()) return false;
        ready.emplace_back(c);
        return true;
    });
    if (ready.empty()) return;
    std::stable_sort(ready.begin(), ready.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        if (a->typeInfo_->executionOrder != b->typeInfo_->executionOrder)
            return a->typeInfo_->executionOrder < b->typeInfo_->executionOrder;
        return a->creationSeq_ < b->creationSeq_;
    });
    auto& [fixed, update, late, gui] = starting_;
    for (const Ref<Component>& r : ready) {
        Component* c = r.Get();
        if (!c || c->started_) continue;
        if (!c->IsActiveAndEnabled()) {
            pendingStart_.push_back(c);
            continue;
        }
        c->started_ = true;
        Guarded(r, [c] { c->Start(); });
        if (!r) continue;
        const ComponentTypeInfo& info = *c->typeInfo_;
        const SlotEntry e{c, info.executionOrder, c->creationSeq_};
        if (info.hasFixedUpdate) fixed.push_back(e);
        if (info.hasUpdate) update.push_back(e);
        if (info.hasLateUpdate) late.push_back(e);
        if (info.hasGUI) gui.push_back(e);
        c->scheduled_ = true;
    }
    auto merge = [](std::vector<SlotEntry>& list, std::vector<SlotEntry>& add) {
        // A later Start of the round may have destroyed one that started before it.
        std::erase_if(add, [](const SlotEntry& e) { return e.component == nullptr; });
        if (add.empty()) return;
        auto less = [](const SlotEntry& a, const SlotEntry& b) {
            return a.order != b.order ? a.order < b.order : a.seq < b.seq;
        };
        std::stable_sort(add.begin(), add.end(), less);
        const auto mid = static_cast<std::ptrdiff_t>(list.size());
        list.insert(list.end(), add.begin(), add.end());
        std::inplace_merge(list.begin(), list.begin() + mid, list.end(), less);
        add.clear();
    };
    merge(fixedList_, fixed);
    merge(updateList_, update);
    merge(lateList_, late);
    merge(guiList_, gui);
}

void World::RunPhysicsSteps() {
    FrameClock& c = clock_;
    const double step = c.fixedDeltaTime;
    // Never more steps than the capped frame delta allows; a backlog beyond that is dropped. Counted in
    // double: a long cap over a short step must not overflow the count.
    const double cap = std::ceil(static_cast<double>(c.maximumDeltaTime) / step) + 1.0;
    const int maxSteps = cap < static_cast<double>(kMaxPhysicsStepsPerFrame) ? static_cast<int>(cap)
                                                                             : kMaxPhysicsStepsPerFrame;
    int steps = 0;
    const float frameDelta = c.deltaTime;
    while (c.fixedTime + step <= c.time + 1e-9) {
        if (++steps > maxSteps) {
            c.fixedTime = c.time;
            break;
        }
        c.fixedTime += step;
        c.inFixedStep = true;
        c.deltaTime = static_cast<float>(step);
        RunSlot(fixedList_, &Component::FixedUpdate);
        for (auto& s : subsystems_) s->PhysicsStep(static_cast<float>(step));
        ResumeRoutines(true, false);
        c.inFixedStep = false;
        c.deltaTime = frameDelta;
    }
}

void World::RunSlot(std::vector<SlotEntry>& list, void (Component::*call)()) {
    const size_t n = list.size();
    // Components and their objects lie apart on the heap; in a large scene each call would wait on
    // memory. Fetch the component a few entries ahead and its object a few more ahead.
    constexpr size_t kObjectAhead = 16, kComponentAhead = 32;
    for (size_t i = 0; i < n; ++i) {
        if (i + kComponentAhead < n) {
            if (Component* ahead = list[i + kComponentAhead].component) __builtin_prefetch(ahead);
        }
        if (i + kObjectAhead < n) {
            if (Component* ahead = list[i + kObjectAhead].component)
                __builtin_prefetch(&ahead->gameObject_->activeInHierarchy_);
        }
        Component* c = list[i].component;
        if (!c || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        // A call may destroy its own component: the entry, cleared then, tells whom to blame.
        Guarded([&list, i] { return list[i].component; }, [c, call] { (c->*call)(); });
    }
}

// ---- Routines --------------------------------------------------------------------------------

std::shared_ptr<RoutineState> World::StartRoutine(Behaviour* owner, Routine routine, RoutineState* parent,
                                                  const std::string& name) {
    if (!routine.handle) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = owner;
    state->name = name;
    if (parent) state->parent = parent->shared_from_this();
    state->Promise().state = state.get();
    routines_.push_back(state);
    Resume(state);
    return state;
}

void World::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    if (!state->owner) {
        StopRoutine(state.get());
        return;
    }
    state->Promise().wait = WaitKind::None;
    state->running = true;
    state->handle.resume();
    state->running = false;
    if (state->handle.done() || state->stopped) {
        Finish(state);
        return;
    }
    state->suspendedFrame = clock_.frameCount;
    state->suspendedPhase = static_cast<int>(phase_);
    const Routine::promise_type& p = state->Promise();
    state->wait = p.wait;
    state->resumeAt = p.resumeAt;
    if (p.wait == WaitKind::FixedStep) fixedStepWaiters_ = true;
    if (p.wait == WaitKind::EndOfFrame) endOfFrameWaiters_ = true;
}

void World::Finish(const std::shared_ptr<RoutineState>& state) {
    state->finished = true;
    routinesFinished_ = true;
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    std::shared_ptr<RoutineState> parent = std::move(state->parent);
    if (!parent || parent->finished || parent->stopped) return;
    if (parent->Promise().wait != WaitKind::Child) return;
    if (parent->running) {
        // The child ended inside the parent's own await: the parent simply goes on.
        parent->Promise().wait = WaitKind::None;
        return;
    }
    Resume(parent);
}

void World::StopRoutine(RoutineState* state) {
    if (!state || state->finished) return;
    state->stopped = true;
    // A routine awaited with co_await is part of its caller: it stops with it.
    if (auto nested = state->nested.lock()) StopRoutine(nested.get());
    if (state->running) return;  // it is finished when it next suspends
    state->finished = true;
    routinesFinished_ = true;
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    state->parent.reset();
}

void World::StopRoutinesOf(const Behaviour* owner, const std::string* name) {
    const auto snapshot = routines_;
    for (const auto& s : snapshot)
        if (s->owner.Get() == owner && (!name || s->name == *name)) StopRoutine(s.get());
}

void World::StopRoutinesOfTree(GameObject& root) {
    if (routines_.empty()) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::unordered_set<const Object*> owners;
    for (GameObject* g : tree)
        for (auto& c : g->components_) owners.insert(c.get());
    const auto snapshot = routines_;
    for (const auto& s : snapshot)
        if (owners.count(s->owner.Get())) StopRoutine(s.get());
}

void World::ResumeRoutines(bool fixedStep, bool endOfFrame) {
    if (routines_.empty()) return;
    const uint64_t phase = ++phase_;
    const int frame = clock_.frameCount;
    // A pass for one wait kind runs only while some routine waits for it; the look below keeps the
    // flag up for those that go on waiting.
    if (fixedStep && !std::exchange(fixedStepWaiters_, false)) return;
    if (endOfFrame && !std::exchange(endOfFrameWaiters_, false)) return;
    // Routines started while this runs have already taken their first step, so only the ones that
    // were waiting before count.
    const size_t n = routines_.size();
    constexpr size_t kAhead = 16;  // states lie apart on the heap: fetch a few ahead of the look
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(routines_[i + kAhead].get());
        // Look first, share only what resumes: most routines in a pass are not due.
        RoutineState* s = routines_[i].get();
        if (s->finished || s->running) continue;
        if (!s->owner) {
            StopRoutine(s);
            continue;
        }
        bool due = false;
        if (fixedStep) {
            due = s->wait == WaitKind::FixedStep && static_cast<uint64_t>(s->suspendedPhase) < phase;
        } else if (endOfFrame) {
            due = s->wait == WaitKind::EndOfFrame && static_cast<uint64_t>(s->suspendedPhase) < phase;
        } else if (s->suspendedFrame < frame) {
            switch (s->wait) {
                case WaitKind::NextFrame:
                    due = true;
                    break;
                case WaitKind::Seconds:
                    due = clock_.time + 1e-7 >= s->resumeAt;
                    break;
                case WaitKind::RealSeconds:
                    due = clock_.unscaledTime + 1e-7 >= s->resumeAt;
                    break;
                case WaitKind::Until: {
                    const Routine::promise_type& p = s->Promise();
                    // A predicate that throws ends its routine, as a throwing body does.
                    if (!Guarded(s->owner, [&] { due = p.until && p.until(); })) StopRoutine(s);
                    break;
                }
                default:
                    break;
            }
        }
        if (due) {
            const std::shared_ptr<RoutineState> keep = routines_[i];
            Resume(keep);
        } else if (s->wait == WaitKind::FixedStep) {
            fixedStepWaiters_ = true;
        } else if (s->wait == WaitKind::EndOfFrame) {
            endOfFrameWaiters_ = true;
        }
    }
    if (std::exchange(routinesFinished_, false))
        std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

size_t World::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

void Routine::promise_type::unhandled_exception() {
    LogCaughtException(state ? state->owner.Get() : nullptr, "routine");
}

bool Routine::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    parent.promise().wait = WaitKind::Child;
    Behaviour* owner = ps ? ps->owner.Get() : nullptr;
    auto child = World::Current().StartRoutine(owner, std::move(*this), ps);
    if (ps && child) ps->nested = child;
    // Stopped by its child (its owner destroyed, say): suspend so the world finishes it here.
    if (ps && ps->stopped) return true;
    // Suspend only while the child still runs.
    return child && !child->finished && parent.promise().wait == WaitKind::Child;
}

bool Coroutine::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void Coroutine::await_suspend(Routine::Handle parent) const {
    auto s = state_.lock();
    parent.promise().wait = WaitKind::Child;
    if (s && parent.promise().state) s->parent = parent.promise().state->shared_from_this();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = kind;
    const FrameClock& c = World::Current().Clock();
    if (kind == WaitKind::Seconds) p.resumeAt = c.time + amount;
    if (kind == WaitKind::RealSeconds) p.resumeAt = c.unscaledTime + amount;
}

void PredicateAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Until;
    h.promise().until = done;
}

// ---- Delayed calls ---------------------------------------------------------------------------

void World::Invoke(Behaviour* owner, const std::string& name, float delay, float rate,
                   std::function<void()> call) {
    delayed_.push_back({Ref<Behaviour>(owner), name, clock_.time + std::max(0.0f, delay), rate,
                        std::move(call), ++nextDelayedId_});
}

void World::CancelInvoke(const Behaviour* owner, const std::string* name) {
    for (auto& d : delayed_)
        if (d.owner.Get() == owner && (!name || d.name == *name)) d.call = nullptr;
}

bool World::IsInvoking(const Behaviour* owner, const std::string* name) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
        return d.call && d.owner.Get() == owner && (!name || d.name == *name);
    });
}

void World::RunDelayedCalls() {
    const size_t n = delayed_.size();
    for (size_t i = 0; i < n && i < delayed_.size(); ++i) {
        if (!delayed_[i].call || !delayed_[i].owner || delayed_[i].due > clock_.time + 1e-7) continue;
        std::function<void()> call = delayed_[i].call;
        const Ref<Behaviour> owner = delayed_[i].owner;
        if (delayed_[i].rate > 0)
            delayed_[i].due += delayed_[i].rate;
        else
            delayed_[i].call = nullptr;
        Guarded(owner, call);
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return !d.call || !d.owner; });
}

// ---- Creation and activation -----------------------------------------------------------------

bool World::IsDeferred(const GameObject& g) const {
    return g.scene_ == templates_.get() || (buildScene_ && g.scene_ == buildScene_);
}

GameObject* World::NewGameObject(const std::string& name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene_ : (buildScene_ ? buildScene_ : &ActiveScene());
    auto owned = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* g = owned.get();
    g->scene_ = scene;
    g->creationSeq_ = NextCreationSeq();
    auto* t = new Transform();
    t->gameObject_ = g;
    t->typeInfo_ = &ComponentRegistry::InfoFor<Transform>();
    t->creationSeq_ = NextCreationSeq();
    t->awoken_ = true;
    t->started_ = true;
    g->transform_ = t;
    g->Adopt(t);
    scene->objects_.push_back(std::move(owned));
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        t->Invalidate();
        g->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    return g;
}

GameObject* World::NewTemplateObject(const std::string& name) {
    Scene* building = buildScene_;
    buildScene_ = templates_.get();
    GameObject* g = NewGameObject(name, nullptr);
    buildScene_ = building;
    return g;
}

void World::ComponentAdded(Component& c) {
    c.creationSeq_ = NextCreationSeq();
    if (IsDeferred(*c.gameObject_)) return;
    const WalkScope walk(*this);
    AwakeComponent(c);
    if (c.IsActiveAndEnabled() && !c.IsMarkedForDestroy()) EnableComponent(c);
}

void World::AwakeComponent(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    if (!IsTransform(&c)) pendingStart_.push_back(&c);
    Guarded(&c, [&c] { c.Awake(); });
}

void World::EnableComponent(Component& c) {
    if (c.enableNotified_ || !c.awoken_) return;
    c.enableNotified_ = true;
    Guarded(&c, [&c] { c.OnEnable(); });
}

void World::DisableComponent(Component& c) {
    if (!c.enableNotified_) return;
    c.enableNotified_ = false;
    Guarded(&c, [&c] { c.OnDisable(); });
}

void World::ComponentEnabledChanged(Component& c, bool enabled) {
    if (!c.awoken_ || c.Handle()->target == nullptr) return;
    if (enabled && c.gameObject_->activeInHierarchy_) {
        if (IsBeingDestroyed(c) || IsBeingDestroyed(*c.gameObject_)) {
            Debug::LogWarning(
                "Component " + c.TypeName() + " is being destroyed: it cannot be enabled again.", &c);
            return;
        }
        EnableComponent(c);
    } else if (!enabled)
        DisableComponent(c);
}

void World::ObjectActiveChanged(GameObject& g, bool wasActive) {
    if (IsDeferred(g) || g.Handle()->target == nullptr) return;
    const bool now = g.activeInHierarchy_;
    if (now == wasActive) return;
    // Refs: a callback may add components, or destroy them and the object at once.
    const Ref<GameObject> self(&g);
    std::vector<Ref<Component>> comps;
    for (auto& c : g.components_) comps.emplace_back(c.get());
    if (now) {
        if (IsBeingDestroyed(g)) {
            Debug::LogWarning("GameObject '" + g.name + "' is being destroyed: it cannot be activated again.",
                              &g);
            return;
        }
        for (const Ref<Component>& r : comps) {
            Component* c = r.Get();
            if (!c || !self) continue;
            if (!c->awoken_) AwakeComponent(*c);
            if (r && c->enabled_ && g.activeInHierarchy_) EnableComponent(*c);
        }
    } else {
        for (const Ref<Component>& r : comps)
            if (Component* c = r.Get()) DisableComponent(*c);
        if (!routines_.empty()) {
            std::unordered_set<const Object*> owners;
            for (const Ref<Component>& r : comps)
                if (r) owners.insert(r.Get());
            const auto snapshot = routines_;
            for (const auto& s : snapshot)
                if (owners.count(s->owner.Get())) StopRoutine(s.get());
        }
    }
}

void World::CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform_->children_) CollectTree(child->gameObject(), out);
}

void World::AwakeTree(GameObject& root) {
    const WalkScope walk(*this);
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* g : tree) {
        if (!g->activeInHierarchy_ || g->Handle()->target == nullptr) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : g->components_) comps.emplace_back(c.get());
        for (const Ref<Component>& r : comps) {
            if (Component* c = r.Get()) AwakeComponent(*c);
            if (Component* c = r.Get(); c && c->enabled_ && g->activeInHierarchy_) EnableComponent(*c);
        }
    }
}

void World::BeginBuild(Scene& scene) {
    if (buildDepth_++ == 0) buildScene_ = &scene;
}

void World::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    Scene* scene = buildScene_;
    buildScene_ = nullptr;
    const WalkScope walk(*this);
    const std::vector<GameObject*> roots = scene->RootObjects();
    const std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (const Ref<GameObject>& root : refs)
        if (root) AwakeTree(*root);
}

// ---- Instantiate -----------------------------------------------------------------------------

GameObject* World::Instantiate(const GameObject& original, const Vector3* position,
                               const Quaternion* rotation, Transform* parent, bool worldPositionStays) {
    std::vector<GameObject*> source;
    CollectTree(const_cast<GameObject&>(original), source);
    CloneRemap remap;
    for (GameObject* g : source) {
        remap.handles[g->Handle().get()] = std::make_shared<ObjectHandle>();
        for (auto& c : g->components_) remap.handles[c->Handle().get()] = std::make_shared<ObjectHandle>();
    }
    Scene* scene = parent ? parent->gameObject().scene_ : (buildScene_ ? buildScene_ : &ActiveScene());

    std::unordered_map<const GameObject*, GameObject*> copies;
    std::vector<GameObject*> made;
    CloneRemap::Active() = &remap;
    for (GameObject* src : source) {
        auto owned = std::unique_ptr<GameObject>(
            new GameObject(src == &original ? src->name + " (Clone)" : src->name));
        GameObject* g = owned.get();
        ObjectAccess::SetHandle(*g, remap.handles[src->Handle().get()]);
        g->tag = src->tag;
        g->layer = src->layer;
        g->isStatic = src->isStatic;
        g->activeSelf_ = src->activeSelf_;
        g->scene_ = scene;
        g->creationSeq_ = NextCreationSeq();
        for (auto& sc : src->components_) {
            const ComponentTypeInfo& info = *sc->typeInfo_;
            if (!info.clone) {
                Debug::LogWarning("Component " + info.name + " cannot be copied; the copy goes without it.",
                                  src);
                continue;
            }
            Component* c = info.clone(*sc);
            ObjectAccess::SetHandle(*c, remap.handles[sc->Handle().get()]);
            c->gameObject_ = g;
            c->typeInfo_ = &info;
            c->creationSeq_ = NextCreationSeq();
            g->Adopt(c);
            if (auto* t = dynamic_cast<Transform*>(c)) {
                g->transform_ = t;
                t->awoken_ = true;
                t->started_ = true;
            }
        }
        if (src != &original) {
            const auto parentCopy = copies.find(&src->transform_->Parent()->gameObject());
            TARN_ASSERT(parentCopy != copies.end(), "a tree is collected parents first");
            Transform* p = &parentCopy->second->transform();
            g->transform_->parent_ = p;
            p->children_.push_back(g->transform_);
        }
        copies[src] = g;
        made.push_back(g);
        scene->objects_.push_back(std::move(owned));
    }
    CloneRemap::Active() = nullptr;

    GameObject* root = made.front();
    Transform& rt = root->transform();
    if (parent) {
        rt.parent_ = parent;
        parent->children_.push_back(&rt);
        if (worldPositionStays && !position) {
            rt.Invalidate();
            rt.SetRotation(original.transform().Rotation());
            rt.SetPosition(original.transform().Position());
            const Vector3 ps = parent->LossyScale(), ws = original.transform().LossyScale();
            auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
            rt.SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
        }
    } else if (!position) {
        rt.localPosition_ = original.transform().Position();
        rt.localRotation_ = original.transform().Rotation();
        rt.localScale_ = original.transform().LossyScale();
    }
    rt.Invalidate();
    if (position) rt.SetPosition(*position);
    if (rotation) rt.SetRotation(*rotation);
    std::vector<GameObject*> ignored;
    root->activeInHierarchy_ = !root->activeSelf_;  // force a refresh
    root->RefreshActive(ignored);
    for (GameObject* g : made)
        if (g != root)
            g->activeInHierarchy_ = g->activeSelf_ && g->transform_->parent_->gameObject().activeInHierarchy_;
    // The copy's own Awake may destroy it (a second singleton, say).
    const Ref<GameObject> copy(root);
    if (!IsDeferred(*root)) AwakeTree(*root);
    return copy.Get();
}

// ---- Destruction -----------------------------------------------------------------------------

void World::Destroy(Object* object, float delay) {
    if (!object || object->Handle()->target == nullptr) return;
    if (dynamic_cast<Transform*>(object)) {
        Debug::LogError(
            "Destroying the Transform component is not permitted. Destroy the GameObject instead.", object);
        return;
    }
    if (delay > 0) {
        destroyQueue_.push_back({Ref<Object>(object), clock_.time + delay});
        return;
    }
    ObjectAccess::Mark(*object);
    destroyNow_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object || object->Handle()->target == nullptr) return;
    if (dynamic_cast<Transform*>(object)) {
        Debug::LogError(
            "Destroying the Transform component is not permitted. Destroy the GameObject instead.", object);
        return;
    }
    if (walkDepth_ > 0) {
        // Inside a lifecycle walk: at once for the caller, freed when the walk ends.
        ObjectAccess::Mark(*object);
        deferredImmediate_.emplace_back(object);
        return;
    }
    DestroyNow(*object);
}

void World::FlushDeferredDestroys() {
    if (flushingDeferred_) return;
    flushingDeferred_ = true;
    while (!deferredImmediate_.empty()) {
        std::vector<Ref<Object>> batch = std::move(deferredImmediate_);
        deferredImmediate_.clear();
        DestroyBatch(batch);
    }
    flushingDeferred_ = false;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = &object->transform().Root().gameObject();
    root->MoveToScene(persistent_.get());
}

void World::RunDestruction() {
    std::erase_if(destroyQueue_, [this](PendingDestroy& p) {
        if (!p.object) return true;
        if (p.due > clock_.time + 1e-7) return false;
        ObjectAccess::Mark(*p.object.Get());
        destroyNow_.push_back(p.object);
        return true;
    });
    // Destruction can mark more; a bounded number of rounds keeps a runaway chain from hanging a frame.
    for (int round = 0; round < 16 && !destroyNow_.empty(); ++round) {
        // Refs: what was marked may have gone already (DestroyImmediate, a parent's destruction).
        std::vector<Ref<Object>> batch = std::move(destroyNow_);
        destroyNow_.clear();
        DestroyBatch(batch);
    }
    if (slotsDirty_) {
        auto gone = [](const SlotEntry& e) { return e.component == nullptr; };
        std::erase_if(fixedList_, gone);
        std::erase_if(updateList_, gone);
        std::erase_if(lateList_, gone);
        std::erase_if(guiList_, gone);
        slotsDirty_ = false;
    }
}

void World::DestroyBatch(const std::vector<Ref<Object>>& batch) {
    // In order; runs of objects go together, so a thousand destroyed at once cost a thousand, not a
    // million.
    std::vector<GameObject*> run;
    auto flush = [&] {
        if (!run.empty()) DestroyTrees(run);
        run.clear();
    };
    for (const Ref<Object>& r : batch) {
        Object* o = r.Get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            run.push_back(g);
            continue;
        }
        flush();
        if (r) DestroyNow(*o);
    }
    flush();
}

void World::DestroyNow(Object& object) {
    if (auto* g = dynamic_cast<GameObject*>(&object)) {
        DestroyTree(*g);
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c || !c->gameObject_) return;
    if (c->Handle()->target == nullptr || c->gameObject_->dying_ || c->dying_) return;
    const WalkScope walk(*this);
    c->dying_ = true;
    DisableComponent(*c);
    if (c->awoken_) Guarded(c, [c] { c->OnDestroy(); });
    StopRoutinesOf(dynamic_cast<Behaviour*>(c));
    ObjectAccess::ClearHandle(*c);
    Unschedule({c});
    c->dying_ = false;
    // Freed here, after it has left the list.
    const std::unique_ptr<Component> owned = c->gameObject_->Release(c);
}

void World::DestroyTree(GameObject& root) {
    GameObject* const roots[] = {&root};
    DestroyTrees(roots);
}

// Each tree runs its callbacks and is cut off (its handles cleared) in turn, as if alone; the memory and
// the list entries of the whole batch go in one pass at the end, so a batch costs what its objects do.
void World::DestroyTrees(std::span<GameObject* const> roots) {
    const WalkScope walk(*this);
    std::vector<Ref<GameObject>> pending(roots.begin(), roots.end());
    // Membership lives in flags on the objects themselves (dying: marked by this walk; doomed: freed at
    // its end), so tearing down a scene stays linear in its objects.
    std::vector<GameObject*> doomed;
    std::vector<Component*> comps;
    std::unordered_set<const ObjectHandle*> owners;  // routines to stop: their owners' handles
    std::vector<Scene*> scenes;
    std::vector<GameObject*> tree, fresh, seen;
    auto finish = [this](const std::vector<GameObject*>& batch) {
        // By index: a callback may add components to the object it runs on.
        for (GameObject* g : batch)
            for (size_t i = 0; i < g->components_.size(); ++i) DisableComponent(*g->components_[i]);
        for (GameObject* g : batch)
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (c->awoken_ && c->Handle()->target) Guarded(c, [c] { c->OnDestroy(); });
            }
    };
    for (const Ref<GameObject>& ref : pending) {
        GameObject* root = ref.Get();
        if (!root || root->dying_) continue;
        tree.clear();
        seen.clear();
        CollectTree(*root, tree);
        // Callbacks below may destroy parts of this tree again: those calls wait for this one.
        for (GameObject* g : tree) {
            g->dying_ = true;
            seen.push_back(g);
        }
        finish(tree);
        // Objects made under the tree by those callbacks, or moved into it, go with it through the same
        // steps, so nothing they registered outlives them.
        for (int round = 0; round < 8; ++round) {
            tree.clear();
            CollectTree(*root, tree);
            fresh.clear();
            for (GameObject* g : tree)
                if (!g->dying_) {
                    g->dying_ = true;
                    seen.push_back(g);
                    fresh.push_back(g);
                }
            if (fresh.empty()) break;
            finish(fresh);
        }
        tree.clear();
        CollectTree(*root, tree);
        for (GameObject* g : tree) {
            if (g->doomed_) continue;
            g->doomed_ = true;
            doomed.push_back(g);
            if (!routines_.empty())
                for (auto& c : g->components_) owners.insert(c->Handle().get());
            ObjectAccess::ClearHandle(*g);
            for (auto& c : g->components_) {
                ObjectAccess::ClearHandle(*c);
                c->doomed_ = true;
                comps.push_back(c.get());
            }
        }
        for (GameObject* g : seen) g->dying_ = false;  // those moved out of the tree live on
        if (Transform* p = root->transform_->parent_) {
            p->RemoveChild(root->transform_);
            root->transform_->parent_ = nullptr;
        }
        if (std::find(scenes.begin(), scenes.end(), root->scene_) == scenes.end())
            scenes.push_back(root->scene_);
    }
    if (doomed.empty()) return;
    if (!owners.empty()) {
        const auto snapshot = routines_;
        for (const auto& r : snapshot)
            if (owners.count(r->owner.RawHandle().get())) StopRoutine(r.get());
    }
    UnscheduleDoomed();
    for (Scene* scene : scenes) {
        std::vector<std::unique_ptr<GameObject>> freed;
        std::erase_if(scene->objects_, [&](std::unique_ptr<GameObject>& p) {
            if (!p->doomed_) return false;
            freed.push_back(std::move(p));
            return true;
        });
        // Children go before their parents, and each object's components before its transform.
        for (auto it = freed.rbegin(); it != freed.rend(); ++it) {
            auto& list = (*it)->components_;
            while (!list.empty()) list.pop_back();
        }
    }
}

void World::Unschedule(const std::vector<Component*>& gone) {
    if (gone.empty()) return;
    const std::unordered_set<const Component*> set(gone.begin(), gone.end());
    auto clear = [&](std::vector<SlotEntry>& list) {
        for (auto& e : list)
            if (e.component && set.count(e.component)) e.component = nullptr;
    };
    clear(fixedList_);
    clear(updateList_);
    clear(lateList_);
    clear(guiList_);
    for (auto& list : starting_) clear(list);
    slotsDirty_ = true;
    std::erase_if(pendingStart_, [&](Component* c) { return set.count(c) > 0; });
}

void World::UnscheduleDoomed() {
    auto doomed = [](const Component* c) { return c && c->doomed_; };
    auto clear = [&](std::vector<SlotEntry>& list) {
        for (auto& e : list)
            if (doomed(e.component)) e.component = nullptr;
    };
    clear(fixedList_);
    clear(updateList_);
    clear(lateList_);
    clear(guiList_);
    for (auto& list : starting_) clear(list);
    slotsDirty_ = true;
    std::erase_if(pendingStart_, doomed);
}

void World::TearDownScene(Scene& scene) {
    const std::vector<GameObject*> roots = scene.RootObjects();
    DestroyTrees(roots);
}

// ---- Scenes ----------------------------------------------------------------------------------

namespace {
struct SceneEntry {
    int buildIndex;
    SceneBuilder builder;
};
std::map<std::string, SceneEntry>& SceneRegistry() {
    static std::map<std::string, SceneEntry> scenes;
    return scenes;
}
Event<Scene&, LoadSceneMode>& SceneLoadedEvent() {
    static Event<Scene&, LoadSceneMode> event;
    return event;
}
}  // namespace

void World::BuildScene(Scene& scene, const SceneBuilder& builder) {
    BeginBuild(scene);
    Guarded(nullptr, [&] { builder(scene); });
    EndBuild();
}

Scene& World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    auto it = SceneRegistry().find(name);
    const int index = it == SceneRegistry().end() ? -1 : it->second.buildIndex;
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_) TearDownScene(*s);
        scenes_.clear();
        scenes_.push_back(std::make_unique<Scene>(name, index));
        activeScene_ = 0;
        clock_.sceneLoadTime = clock_.time;
    } else {
        scenes_.push_back(std::make_unique<Scene>(name, index));
    }
    Scene& scene = *scenes_.back();
    if (it != SceneRegistry().end()) BuildScene(scene, it->second.builder);
    for (auto& s : subsystems_) s->SceneLoaded(scene);
    SceneLoadedEvent().Invoke(scene, mode);
    return scene;
}

void World::RequestSceneLoad(const std::string& name, LoadSceneMode mode) {
    if (!SceneRegistry().count(name)) {
        Debug::LogError(
            Format("Scene '{0}' couldn't be loaded because it has not been added to the build.", name));
        return;
    }
    sceneRequests_.push_back({name, mode});
}

void World::RunSceneLoad() {
    if (sceneRequests_.empty()) return;
    const auto requests = std::move(sceneRequests_);
    sceneRequests_.clear();
    for (const auto& r : requests) LoadSceneNow(r.name, r.mode);
}

void World::RunQuit() {
    if (!quitRequested_ || hasQuit_) return;
    ForEachComponent([](Component& c) { Guarded(&c, [&c] { c.OnApplicationQuit(); }); });
    for (auto& s : scenes_) TearDownScene(*s);
    TearDownScene(*persistent_);
    hasQuit_ = true;
}

template <class F>
void World::ForEachComponent(F&& f) {
    std::vector<Ref<Component>> all;
    auto collect = [&](Scene& s) {
        for (const auto& g : s.objects_)
            for (const auto& c : g->components_) all.emplace_back(c.get());
    };
    for (auto& s : scenes_) collect(*s);
    collect(*persistent_);
    for (auto& r : all)
        if (Component* c = r.Get()) f(*c);
}

void World::SetFocus(bool focused) {
    focused_ = focused;
    ForEachComponent([focused](Component& c) {
        if (c.gameObject().ActiveInHierarchy()) Guarded(&c, [&] { c.OnApplicationFocus(focused); });
    });
}

void World::SetPaused(bool paused) {
    ForEachComponent([paused](Component& c) {
        if (c.gameObject().ActiveInHierarchy()) Guarded(&c, [&] { c.OnApplicationPause(paused); });
    });
}

void World::RegisterResource(std::type_index type, const std::string& name, std::shared_ptr<void> asset) {
    resources_[{type, name}] = std::move(asset);
}

void* World::FindResource(std::type_index type, const std::string& name) const {
    auto it = resources_.find({type, name});
    return it == resources_.end() ? nullptr : it->second.get();
}

bool SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    SceneRegistry()[name] = {buildIndex, std::move(builder)};
    return true;
}
bool SceneManager::HasScene(const std::string& name) {
    return SceneRegistry().count(name) > 0;
}
std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [name, e] : SceneRegistry()) sorted.emplace_back(e.buildIndex, name);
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

// ---- Static facades --------------------------------------------------------------------------

namespace {
FrameClock& Clk() {
    return World::Current().Clock();
}
bool PositiveFinite(float v) {
    return std::isfinite(v) && v > 0;
}
}  // namespace

float Time::DeltaTime() {
    return Clk().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Clk().inFixedStep ? FixedUnscaledDeltaTime() : Clk().unscaledDeltaTime;
}
float Time::TimeScale() {
    return Clk().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Debug::LogWarning(
            Format("Time scale {0} refused: it must be zero or more; keeping {1}.", scale, Clk().timeScale));
        return;
    }
    Clk().timeScale = scale;
}
float Time::FixedDeltaTime() {
    return Clk().fixedDeltaTime;
}
float Time::FixedUnscaledDeltaTime() {
    const FrameClock& c = Clk();
    return c.timeScale > 0 ? c.fixedDeltaTime / c.timeScale : c.fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Shorter steps than the floor only freeze the frame under their own count.
    if (!PositiveFinite(seconds) || seconds < kMinPhysicsStep) {
        Debug::LogWarning(Format("Physics step {0} refused: it must be positive and finite; keeping {1}.",
                                 seconds, Clk().fixedDeltaTime));
        return;
    }
    Clk().fixedDeltaTime = seconds;
}
float Time::MaximumDeltaTime() {
    return Clk().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (!PositiveFinite(seconds)) {
        Debug::LogWarning(
            Format("Maximum frame delta {0} refused; keeping {1}.", seconds, Clk().maximumDeltaTime));
        return;
    }
    Clk().maximumDeltaTime = seconds;
}
float Time::GameTime() {
    return static_cast<float>(Clk().inFixedStep ? Clk().fixedTime : Clk().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(Clk().unscaledTime);
}
float Time::FixedTime() {
    return static_cast<float>(Clk().fixedTime);
}
float Time::TimeSinceLevelLoad() {
    return static_cast<float>(Clk().time - Clk().sceneLoadTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(Clk().realtime);
}
int Time::FrameCount() {
    return Clk().frameCount;
}
bool Time::InFixedTimeStep() {
    return Clk().inFixedStep;
}
float Time::DisplayRefreshRate() {
    return Clk().displayRefreshRate;
}
void Time::SetDisplayRefreshRate(float hz) {
    Clk().displayRefreshRate = hz;
}

void Application::Quit() {
    World::Current().RequestQuit();
}
bool Application::IsEditor() {
    return World::HasCurrent() && World::Current().IsEditor();
}
void Application::SetIsEditor(bool editor) {
    World::Current().SetIsEditor(editor);
}
bool Application::IsFocused() {
    return World::Current().IsFocused();
}
Event<>& Application::OnBeforeRender() {
    return World::Current().OnBeforeRender();
}

int LayerMask::NameToLayer(const std::string& name) {
    const auto& names = World::Current().LayerNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (!name.empty() && names[i] == name) return static_cast<int>(i);
    return -1;
}
std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return World::Current().LayerNames()[static_cast<size_t>(layer)];
}
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
    return mask;
}
void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= 32) return;
    World::Current().LayerNames()[static_cast<size_t>(layer)] = name;
}

GameObject* Resources::CreateTemplate(const std::string& name) {
    World& w = World::Current();
    // Scene builders make templates too: the template must not land in the scene being built.
    GameObject* g = w.NewTemplateObject(name);
    // Templates stay unawakened for good: they are never in the build scene, only in the template one.
    w.RegisterResource(std::type_index(typeid(GameObject)), name,
                       std::shared_ptr<void>(g->Handle(), static_cast<void*>(g)));
    return g;
}

GameObject* Resources::LoadTemplate(const std::string& name) {
    auto* g =
        static_cast<GameObject*>(World::Current().FindResource(std::type_index(typeid(GameObject)), name));
    return g && g->Handle()->target ? g : nullptr;
}

void Random::InitState(uint32_t seed) {
    World::Current().Rng().Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    return World::Current().Rng().Range(minInclusive, maxExclusive);
}
int Random::RangeInclusive(int a, int b) {
    return World::Current().Rng().RangeInclusive(a, b);
}
float Random::Range(float a, float b) {
    return World::Current().Rng().Range(a, b);
}
float Random::Value() {
    return World::Current().Rng().Value();
}
Vector3 Random::InsideUnitSphere() {
    return World::Current().Rng().InsideUnitSphere();
}
Vector2 Random::InsideUnitCircle() {
    return World::Current().Rng().InsideUnitCircle();
}
Vector3 Random::OnUnitSphere() {
    return World::Current().Rng().OnUnitSphere();
}

GameObject* Instantiate(const GameObject& original) {
    return World::Current().Instantiate(original, nullptr, nullptr, nullptr, false);
}
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return World::Current().Instantiate(original, nullptr, nullptr, parent, worldPositionStays);
}
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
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
    return ++next;
}

}  // namespace engine
