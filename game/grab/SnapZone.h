#pragma once

#include "engine/core/World.h"

namespace Tarn {

class Grabbable;

// A holster or slot that holds at most one grabbable.
class SnapZone : public engine::Behaviour {
public:
    engine::Ref<Grabbable> HeldItem;

    void Awake() override;
};

}  // namespace Tarn
