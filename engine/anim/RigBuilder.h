#pragma once

#include <vector>

#include "engine/anim/Rig.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {

struct RigLayer {
    Ref<Rig> rig;
    bool active = true;
};

// Evaluates its rigs' constraints in order each frame, after the animator's IK pass. It holds what it
// found at the last Build: constraints added later take part only once it is built again. While an
// animator on the same object is switched off, nothing is solved, so code-written bones stay put.
class RigBuilder : public Behaviour {
public:
    // Empty at Build time: the rigs found on this object and below it are used.
    std::vector<RigLayer> layers;

    // Collects each rig's constraints and takes their offsets from the current pose.
    bool Build();
    void Clear();
    bool IsBuilt() const { return built_.value; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the animation layer each frame.
    void Evaluate();

private:
    Fresh<bool> built_;
};

}  // namespace engine
