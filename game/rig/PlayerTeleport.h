#pragma once

#include "engine/core/World.h"

namespace Tarn {

// The teleport companion of the player rig. So far only the fade hooks the seat support calls; the
// arc, marker and move come with the teleport work.
class PlayerTeleport : public engine::Behaviour {
public:
    static inline engine::Event<> OnBeforeTeleportFade;

    virtual void BeforeTeleportFade();
    virtual void AfterTeleportFade();
};

}  // namespace Tarn
