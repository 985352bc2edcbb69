#pragma once

#include <vector>

#include "engine/core/World.h"

namespace engine {

class ParticleSystem;

// The particle layer: steps every enabled system after the frame's late updates.
class ParticleSimulation final : public Subsystem {
public:
    explicit ParticleSimulation(World& world) : world_(world) {}
    static ParticleSimulation* Current();

    void LateFrame() override;
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

private:
    World& world_;
    std::vector<Ref<ParticleSystem>> systems_;
};

}  // namespace engine
