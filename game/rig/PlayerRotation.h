#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Turns the rig by stick input. Around each snap turn it raises the two static events, so hands and
// held objects keep their pose relative to the rig while it jumps to its new heading.
class PlayerRotation : public engine::Behaviour {
public:
    static inline engine::Event<> OnBeforeRotate;
    static inline engine::Event<> OnAfterRotate;
};

}  // namespace Tarn
