/*
 * Binds the constraints of a list of rigs once, then solves them on each Evaluate. Enabling builds
 * if needed and registers with the AnimationSystem; disabling only unregisters, so the collected
 * constraints and the built flag survive until the next enable.
 */
#include "engine/anim/RigBuilder.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIKConstraint.h"

namespace engine {

TARN_REGISTER_COMPONENT(RigBuilder);

bool RigBuilder::Build() {
    // The rigs found are stored in layers, so a later Build reuses this list and does not search
    // again.
    if (layers.empty())
        for (Rig* rig : GetComponentsInChildren<Rig>()) layers.push_back({rig, true});
    for (const RigLayer& layer : layers) {
        if (!layer.rig) continue;
        layer.rig->Collect();
        for (const Ref<TwoBoneIKConstraint>& c : layer.rig->Constraints())
            if (c) c->Bind();
    }
    built_.value = true;
    return true;
}

void RigBuilder::Clear() {
    // Stops Evaluate until the next Build; layers and the rigs' lists stay filled.
    built_.value = false;
}

void RigBuilder::Evaluate() {
    if (!built_.value) return;
    // An object without an Animator is solved as usual.
    if (const Animator* animator = GetComponent<Animator>(); animator && !animator->IsActiveAndEnabled())
        return;
    for (const RigLayer& layer : layers) {
        // Activity is tested here and not in Build, so rigs and constraints can be switched
        // without rebuilding.
        Rig* rig = layer.rig.Get();
        if (!layer.active || !rig || !rig->IsActiveAndEnabled()) continue;
        for (const Ref<TwoBoneIKConstraint>& c : rig->Constraints())
            if (c && c->IsActiveAndEnabled()) c->Evaluate(rig->weight, *this);
    }
}

void RigBuilder::OnEnable() {
    if (!built_.value) Build();
    if (AnimationSystem* system = AnimationSystem::Find()) system->Register(*this);
}

void RigBuilder::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Find()) system->Unregister(*this);
}

void RigBuilder::OnDestroy() {
    if (AnimationSystem* system = AnimationSystem::Find()) system->Unregister(*this);
}

}  // namespace engine
