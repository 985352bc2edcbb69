#include "engine/core/FrameScheduler.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/core/World.h"
#include "engine/core/detail/CoreAccess.h"

namespace engine {

namespace {
constexpr size_t Index(FrameSlot slot) {
    return static_cast<size_t>(slot);
}
}  // namespace

void FrameScheduler::RunStarts() {
    // Refs: a Start may destroy or deactivate a component that is due later in the same round.
    std::vector<Ref<Component>> ready;
    std::erase_if(pendingStart_, [&](Component* c) {
        if (c->HasStarted()) return true;
        if (!c->IsActiveAndEnabled()) return false;
        ready.emplace_back(c);
        return true;
    });
    if (ready.empty()) return;
    std::stable_sort(ready.begin(), ready.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        if (a->TypeInfo().executionOrder != b->TypeInfo().executionOrder)
            return a->TypeInfo().executionOrder < b->TypeInfo().executionOrder;
        return a->CreationSeq() < b->CreationSeq();
    });
    for (const Ref<Component>& r : ready) {
        Component* c = r.Get();
        if (!c || c->HasStarted()) continue;
        if (!c->IsActiveAndEnabled()) {
            pendingStart_.push_back(c);
            continue;
        }
        CoreAccess::MarkStarted(*c);
        Guarded(r, [c] { c->Start(); });
        if (!r) continue;
        const ComponentTypeInfo& info = c->TypeInfo();
        const SlotEntry e{c, info.executionOrder, c->CreationSeq()};
        if (info.hasFixedUpdate) starting_[Index(FrameSlot::Fixed)].push_back(e);
        if (info.hasUpdate) starting_[Index(FrameSlot::Update)].push_back(e);
        if (info.hasLateUpdate) starting_[Index(FrameSlot::Late)].push_back(e);
        if (info.hasGUI) starting_[Index(FrameSlot::Gui)].push_back(e);
    }
    auto less = [](const SlotEntry& a, const SlotEntry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    };
    for (size_t i = 0; i < lists_.size(); ++i) {
        List& list = lists_[i];
        List& add = starting_[i];
        // A later Start of the round may have destroyed one that started before it.
        std::erase_if(add, [](const SlotEntry& e) { return e.component == nullptr; });
        if (add.empty()) continue;
        std::stable_sort(add.begin(), add.end(), less);
        const auto mid = static_cast<std::ptrdiff_t>(list.size());
        list.insert(list.end(), add.begin(), add.end());
        std::inplace_merge(list.begin(), list.begin() + mid, list.end(), less);
        add.clear();
    }
}

void FrameScheduler::Run(FrameSlot slot) {
    static constexpr void (Component::*kCalls[])() = {&Component::FixedUpdate, &Component::Update,
                                                      &Component::LateUpdate, &Component::OnGUI};
    const auto call = kCalls[Index(slot)];
    List& list = lists_[Index(slot)];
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
                __builtin_prefetch(CoreAccess::ActiveFlag(ahead->gameObject()));
        }
        Component* c = list[i].component;
        if (!c || !c->Enabled() || !c->gameObject().ActiveInHierarchy()) continue;
        // A call may destroy its own component: the entry, cleared then, tells whom to blame.
        Guarded([&list, i] { return list[i].component; }, [c, call] { (c->*call)(); });
    }
}

void FrameScheduler::Unschedule(const std::vector<Component*>& gone) {
    if (gone.empty()) return;
    const std::unordered_set<const Component*> set(gone.begin(), gone.end());
    auto clear = [&](List& list) {
        for (auto& e : list)
            if (e.component && set.count(e.component)) e.component = nullptr;
    };
    for (auto& list : lists_) clear(list);
    for (auto& list : starting_) clear(list);
    dirty_ = true;
    std::erase_if(pendingStart_, [&](Component* c) { return set.count(c) > 0; });
}

void FrameScheduler::UnscheduleDoomed() {
    auto doomed = [](const Component* c) { return c && CoreAccess::Doomed(*c); };
    auto clear = [&](List& list) {
        for (auto& e : list)
            if (doomed(e.component)) e.component = nullptr;
    };
    for (auto& list : lists_) clear(list);
    for (auto& list : starting_) clear(list);
    dirty_ = true;
    std::erase_if(pendingStart_, doomed);
}

void FrameScheduler::Compact() {
    if (!dirty_) return;
    for (auto& list : lists_) std::erase_if(list, [](const SlotEntry& e) { return e.component == nullptr; });
    dirty_ = false;
}

size_t FrameScheduler::ScheduledCount(FrameSlot slot) const {
    const List& list = lists_[Index(slot)];
    return static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [](const SlotEntry& e) { return e.component != nullptr; }));
}

// ---- The frame: World::Step runs the services in the engine's fixed order ----------------------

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
    scheduler_.RunStarts();                                        // 1
    RunPhysicsSteps();                                             // 2
    for (auto& s : subsystems_) s->InputUpdate();                  // 3
    for (auto& s : subsystems_) s->NavigationUpdate(c.deltaTime);  // 4
    scheduler_.Run(FrameSlot::Update);                             // 5
    routines_.Resume(RoutineRunner::Pass::Frame);                  // 6
    routines_.RunDelayedCalls();
    for (auto& s : subsystems_) s->AnimationUpdate(c.deltaTime);  // 7
    scheduler_.Run(FrameSlot::Late);                              // 8
    for (auto& s : subsystems_) s->LateFrame();
    onBeforeRender_.Invoke();  // 9
    for (auto& s : subsystems_) s->Render();
    guiDrawn_.clear();  // immediate mode: only what this frame draws is on screen
    scheduler_.Run(FrameSlot::Gui);
    routines_.Resume(RoutineRunner::Pass::EndOfFrame);  // 10
    lifecycle_.RunDestruction();                        // 11
    scheduler_.Compact();
    RunSceneLoad();
    RunQuit();
    for (auto& s : subsystems_) s->FrameEnd();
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
        scheduler_.Run(FrameSlot::Fixed);
        for (auto& s : subsystems_) s->PhysicsStep(static_cast<float>(step));
        routines_.Resume(RoutineRunner::Pass::FixedStep);
        c.inFixedStep = false;
        c.deltaTime = frameDelta;
    }
}

}  // namespace engine
