#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Keeps its object a metre below its parent's parent whatever local height the parent takes, e.g.
// under the camera rig, whose height the player controller sets every frame.
class CharacterYOffset : public engine::Behaviour {
public:
    void LateUpdate() override;
};

}  // namespace Tarn
