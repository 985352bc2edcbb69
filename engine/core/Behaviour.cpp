/*
 * Forwards a component's coroutines and delayed calls to the current World, passing `this` along
 * as the owner. The only state kept here is the list of named routine factories, so
 * RegisterCoroutine must have run before a start by name can find anything. While the game object
 * is inactive in the hierarchy, a start logs an error and gives back an empty handle.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/RoutineState.h"
#include "engine/core/World.h"

namespace engine {

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().ActiveInHierarchy()) {
        Debug::LogError(
            "Coroutine couldn't be started because the game object '" + gameObject().name + "' is inactive!",
            this);
        return {};
    }
    return Coroutine(World::Current().StartRoutine(this, std::move(routine), nullptr));
}

Coroutine Behaviour::StartCoroutine(const std::string& name) {
    // Entries are searched in the order they were registered, so the first of two with the same
    // name is the one started.
    for (const auto& [n, factory] : namedRoutines_) {
        if (n != name) continue;
        // The empty Routine is never run: the other overload meets the same inactive object, logs
        // the error and returns before using it. The factory is not called either.
        if (!gameObject().ActiveInHierarchy()) return StartCoroutine(Routine());
        auto state = World::Current().StartRoutine(this, factory(), nullptr, name);
        return Coroutine(state);
    }
    Debug::LogError("Coroutine '" + name + "' couldn't be started: no routine has that name.", this);
    return {};
}

void Behaviour::RegisterCoroutine(const std::string& name, std::function<Routine()> factory) {
    namedRoutines_.emplace_back(name, std::move(factory));
}

void Behaviour::StopCoroutine(const Coroutine& handle) {
    // The lock fails once the routine's state is gone, which makes stopping a finished routine or
    // an empty handle do nothing.
    if (auto s = handle.State().lock()) World::Current().StopRoutine(s.get());
}

void Behaviour::StopCoroutine(const std::string& name) {
    World::Current().StopRoutinesOf(this, &name);
}

void Behaviour::StopAllCoroutines() {
    World::Current().StopRoutinesOf(this);
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> call) {
    World::Current().Invoke(this, name, delay, 0.0f, std::move(call));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate,
                                std::function<void()> call) {
    World::Current().Invoke(this, name, delay, rate, std::move(call));
}

void Behaviour::CancelInvoke() {
    World::Current().CancelInvoke(this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& name) {
    World::Current().CancelInvoke(this, &name);
}
bool Behaviour::IsInvoking() const {
    return World::Current().IsInvoking(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& name) const {
    return World::Current().IsInvoking(this, &name);
}

}  // namespace engine
