#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Hands its canvas to the UI module before its first frame, so that canvases shown after the module's
// own set-up still get the caster camera.
class VRCanvas : public engine::Behaviour {
public:
    void Start() override;
};

}  // namespace Tarn
