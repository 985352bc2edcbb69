/*
 * Holds weak references to the registered particle systems and steps each live one in LateFrame,
 * handing it both scaled and real frame time.
 */
#include "engine/particles/ParticleSimulation.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(ParticleSimulation, 700);

ParticleSimulation* ParticleSimulation::Current() {
    return World::HasCurrent() ? World::Current().GetSubsystem<ParticleSimulation>() : nullptr;
}

void ParticleSimulation::LateFrame() {
    std::erase_if(systems_, [](const Ref<ParticleSystem>& r) { return !r; });
    // Stop actions may disable or destroy systems while we walk: walk a copy.
    const std::vector<Ref<ParticleSystem>> systems = systems_;
    const FrameClock& clock = world_.Clock();
    // A system destroyed by an earlier one's stop action reads as null here; one registered during
    // the walk is first stepped next frame.
    for (const Ref<ParticleSystem>& r : systems)
        if (ParticleSystem* s = r.Get()) s->Simulate(clock.deltaTime, clock.unscaledDeltaTime);
}

void ParticleSimulation::Register(ParticleSystem& system) {
    // Removing first keeps a system from being listed, and so stepped, twice.
    Unregister(system);
    systems_.emplace_back(&system);
}

void ParticleSimulation::Unregister(ParticleSystem& system) {
    std::erase_if(systems_, [&](const Ref<ParticleSystem>& r) { return !r || r.Get() == &system; });
}

}  // namespace engine
