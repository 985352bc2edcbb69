#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

// What a component header needs: Component, Behaviour, GameObject and Transform, Ref, events and
// routines, without the world and its services.
namespace engine {

// A component that can be enabled and disabled, and that runs routines and delayed calls.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

    bool IsBehaviour() const override { return true; }
    bool enabled() const { return Enabled(); }
    void SetEnabled(bool enabled) { SetEnabledInternal(enabled); }

    // Routines: the body runs synchronously up to its first wait.
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(const std::string& name);
    void StopCoroutine(const Coroutine& handle);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();
    // Routines that can be started by name.
    void RegisterCoroutine(const std::string& name, std::function<Routine()> factory);

    // Delayed calls by method name, in game time.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> call);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::function<Routine()>>> namedRoutines_;
};

}  // namespace engine
