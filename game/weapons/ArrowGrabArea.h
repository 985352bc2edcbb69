#pragma once

#include "engine/core/World.h"

namespace Tarn {

class Bow;

// The nock's trigger, a child of the bow: tells the bow which hand is at the nock and nocks an arrow
// that a hand brings there.
class ArrowGrabArea : public engine::Behaviour {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<Bow> bow;
};

}  // namespace Tarn
