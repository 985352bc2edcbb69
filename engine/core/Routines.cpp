/*
 * Runs coroutines and delayed calls against a frame clock. Start wraps a coroutine in a shared
 * state and runs it to its first wait; the awaitables at the end record in the promise what is
 * awaited, and the state keeps a copy for the passes to read. A pass walks the list and resumes
 * what is due. An awaited child points to its parent, which Finish resumes. Ended routines and
 * cancelled calls are only marked where they stand and swept after a walk, so indexes hold while
 * callbacks run.
 */
#include "engine/core/Routines.h"

#include <algorithm>
#include <utility>

#include "engine/core/Guarded.h"
#include "engine/core/RoutineState.h"
#include "engine/core/World.h"

namespace engine {

std::shared_ptr<RoutineState> RoutineRunner::Start(Behaviour* owner, Routine routine, RoutineState* parent,
                                                   const std::string& name) {
    if (!routine.handle) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = owner;
    state->name = name;
    // The child owns its parent, while the parent refers back only weakly through nested, so the
    // pair forms no ownership cycle.
    if (parent) state->parent = parent->shared_from_this();
    // Both this link and the list entry must exist before the first step: awaits in the body read
    // the state, and a StopOf from the body finds it in the list.
    state->Promise().state = state.get();
    routines_.push_back(state);
    Resume(state);
    return state;
}

void RoutineRunner::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    if (!state->owner) {
        Stop(state.get());
        return;
    }
    // Clears the last wait, so that only an await reached in this step can set a new kind.
    state->Promise().wait = WaitKind::None;
    state->running = true;
    state->handle.resume();
    state->running = false;
    // A routine stopped from within its own step could not be destroyed while executing; Stop only
    // marked it, and it ends here.
    if (state->handle.done() || state->stopped) {
        Finish(state);
        return;
    }
    // Frame and pass number of this suspension keep a new wait from ending in the same frame or
    // pass that began it.
    state->suspendedFrame = clock_.frameCount;
    state->suspendedPhase = static_cast<int>(phase_);
    const Routine::promise_type& p = state->Promise();
    state->wait = p.wait;
    state->resumeAt = p.resumeAt;
    if (p.wait == WaitKind::FixedStep) fixedStepWaiters_ = true;
    if (p.wait == WaitKind::EndOfFrame) endOfFrameWaiters_ = true;
}

void RoutineRunner::Finish(const std::shared_ptr<RoutineState>& state) {
    // Set before the frame is destroyed: destructors of its locals may call Stop, which then
    // returns at once.
    state->finished = true;
    routinesFinished_ = true;
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    std::shared_ptr<RoutineState> parent = std::move(state->parent);
    // A finished parent has no coroutine handle left, so this check must come before Promise() is
    // used.
    if (!parent || parent->finished || parent->stopped) return;
    if (parent->Promise().wait != WaitKind::Child) return;
    if (parent->running) {
        // The child ended inside the parent's own await: the parent simply goes on.
        parent->Promise().wait = WaitKind::None;
        return;
    }
    Resume(parent);
}

void RoutineRunner::Stop(RoutineState* state) {
    if (!state || state->finished) return;
    // Marked before the nested routine is stopped. If that one is running now, it ends later
    // through Finish, which sees the mark and leaves this routine alone.
    state->stopped = true;
    // A routine awaited with co_await is part of its caller: it stops with it.
    if (auto nested = state->nested.lock()) Stop(nested.get());
    if (state->running) return;  // it is finished when it next suspends
    state->finished = true;
    routinesFinished_ = true;
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    // A waiting routine that is stopped lets its parent go without resuming it.
    state->parent.reset();
}

void RoutineRunner::StopOf(const Behaviour* owner, const std::string* name) {
    // Stopping destroys coroutine frames, and destructors there may start routines and grow the
    // list; the copy stays steady and keeps the states alive.
    const auto snapshot = routines_;
    for (const auto& s : snapshot)
        if (s->owner.Get() == owner && (!name || s->name == *name)) Stop(s.get());
}

void RoutineRunner::StopOwnedBy(const std::unordered_set<const Object*>& owners) {
    if (owners.empty()) return;
    const auto snapshot = routines_;
    for (const auto& s : snapshot)
        if (owners.count(s->owner.Get())) Stop(s.get());
}

void RoutineRunner::StopOwnedByHandles(const std::unordered_set<const ObjectHandle*>& owners) {
    if (owners.empty()) return;
    const auto snapshot = routines_;
    for (const auto& s : snapshot)
        if (owners.count(s->owner.RawHandle().get())) Stop(s.get());
}

void RoutineRunner::Resume(Pass pass) {
    if (routines_.empty()) return;
    // Numbers the passes. A routine resumed in pass 8 that waits for another fixed step is stamped
    // 8; as 8 < 8 is false, it stays for a later pass.
    const uint64_t phase = ++phase_;
    const int frame = clock_.frameCount;
    // A pass for one wait kind runs only while some routine waits for it; the look below keeps the
    // flag up for those that go on waiting.
    if (pass == Pass::FixedStep && !std::exchange(fixedStepWaiters_, false)) return;
    if (pass == Pass::EndOfFrame && !std::exchange(endOfFrameWaiters_, false)) return;
    // Routines started while this runs have already taken their first step, so only the ones that
    // were waiting before count.
    const size_t n = routines_.size();
    constexpr size_t kAhead = 16;  // states lie apart on the heap: fetch a few ahead of the look
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(routines_[i + kAhead].get());
        // Look first, share only what resumes: most routines in a pass are not due.
        RoutineState* s = routines_[i].get();
        // A pass can be run from inside a routine's body; resuming a coroutine that is already
        // executing is undefined.
        if (s->finished || s->running) continue;
        if (!s->owner) {
            Stop(s);
            continue;
        }
        bool due = false;
        if (pass == Pass::FixedStep) {
            due = s->wait == WaitKind::FixedStep && static_cast<uint64_t>(s->suspendedPhase) < phase;
        } else if (pass == Pass::EndOfFrame) {
            // Frame-end waits go by pass number, not frame, so one asked for during Update can
            // still end in the same frame.
            due = s->wait == WaitKind::EndOfFrame && static_cast<uint64_t>(s->suspendedPhase) < phase;
        } else if (s->suspendedFrame < frame) {
            switch (s->wait) {
                case WaitKind::NextFrame:
                    due = true;
                    break;
                case WaitKind::Seconds:
                    // The margin absorbs rounding: 0.1f asked for at time 0 gives a resumeAt of
                    // about 0.1000000015, and a clock reading 0.1 still counts as due.
                    due = clock_.time + 1e-7 >= s->resumeAt;
                    break;
                case WaitKind::RealSeconds:
                    due = clock_.unscaledTime + 1e-7 >= s->resumeAt;
                    break;
                case WaitKind::Until: {
                    const Routine::promise_type& p = s->Promise();
                    // A predicate that throws ends its routine, as a throwing body does.
                    if (!Guarded(s->owner, [&] { due = p.until && p.until(); })) Stop(s);
                    break;
                }
                // Child waits are not due in any pass; the end of the child resumes them.
                default:
                    break;
            }
        }
        if (due) {
            // A copy, not a reference to the element: the resumed body may start routines and
            // reallocate the list.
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

// Leaves out ended routines not yet swept, so this can be 0 while Empty() is still false.
size_t RoutineRunner::Count() const {
    return static_cast<size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

void RoutineRunner::Invoke(Behaviour* owner, const std::string& name, float delay, float rate,
                           std::function<void()> call) {
    // At time 5, a delay of 2 and a rate of 1 give runs due at 7, 8, 9. A negative delay counts as
    // 0, and a rate of 0 or less means a single run.
    delayed_.push_back({Ref<Behaviour>(owner), name, clock_.time + std::max(0.0f, delay), rate,
                        std::move(call), ++nextDelayedId_});
}

void RoutineRunner::CancelInvoke(const Behaviour* owner, const std::string* name) {
    // Empties the call instead of erasing the entry, since this may be called from a running
    // delayed call.
    for (auto& d : delayed_)
        if (d.owner.Get() == owner && (!name || d.name == *name)) d.call = nullptr;
}

bool RoutineRunner::IsInvoking(const Behaviour* owner, const std::string* name) const {
    return std::any_of(delayed_.begin(), delayed_.end(), [&](const DelayedCall& d) {
        return d.call && d.owner.Get() == owner && (!name || d.name == *name);
    });
}

void RoutineRunner::RunDelayedCalls() {
    // Calls added by the ones run here wait for the next run; the second bound covers a list
    // cleared meanwhile.
    const size_t n = delayed_.size();
    for (size_t i = 0; i < n && i < delayed_.size(); ++i) {
        if (!delayed_[i].call || !delayed_[i].owner || delayed_[i].due > clock_.time + 1e-7) continue;
        // Copied because the call may cancel itself or add entries that move the list.
        std::function<void()> call = delayed_[i].call;
        const Ref<Behaviour> owner = delayed_[i].owner;
        // Rescheduled before the call runs, so that cancelling from inside it sticks. The next
        // time builds on the last due time, not the clock: due at 1.0 with rate 0.5 and run at
        // 1.2, it is next due at 1.5.
        if (delayed_[i].rate > 0)
            delayed_[i].due += delayed_[i].rate;
        else
            delayed_[i].call = nullptr;
        Guarded(owner, call);
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return !d.call || !d.owner; });
}

void RoutineRunner::Clear() {
    routines_.clear();
    delayed_.clear();
}

// ---- The awaitables: they reach the routines of the current world ------------------------------

void Routine::promise_type::unhandled_exception() {
    // Nothing is rethrown, so the coroutine goes on to its final suspend and ends like one that
    // returned; a waiting parent resumes.
    LogCaughtException(state ? state->owner.Get() : nullptr, "routine");
}

bool Routine::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    // Set before the child starts, as its first step runs inside StartRoutine. If it ends there,
    // Finish sees the running parent and sets None, and the return below lets the parent go on
    // without suspending.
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
    // Sets only the parent link, not nested: stopping the waiting routine leaves the awaited one
    // running.
    if (s && parent.promise().state) s->parent = parent.promise().state->shared_from_this();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = kind;
    const FrameClock& c = World::Current().Clock();
    // The end is fixed when the wait is asked for: 3 seconds at time 12 gives 15.
    if (kind == WaitKind::Seconds) p.resumeAt = c.time + amount;
    if (kind == WaitKind::RealSeconds) p.resumeAt = c.unscaledTime + amount;
}

void PredicateAwaiter::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Until;
    h.promise().until = done;
}

}  // namespace engine
