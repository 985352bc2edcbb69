#pragma once

#include "engine/core/World.h"

namespace Tarn {

// The teleport companion of the player rig. So far only the fade hooks the seat support calls; the
// arc, marker and move come with the teleport work.
class PlayerTeleport : public engine::Behaviour {
public:
    static inline engine::Event<> OnBeforeTeleportFade;
    // Raised just before the rig is moved to the destination and just after; hands and held objects keep
    // their pose between the two.
    static inline engine::Event<> OnBeforeTeleport;
    static inline engine::Event<> OnAfterTeleport;

    virtual void BeforeTeleportFade();
    virtual void AfterTeleportFade();
};

}  // namespace Tarn
