/*
 * Eases a door's local X toward OpenXValue times the requested position.
 */
#include "game/props/SlidingDoorMover.h"

#include "engine/math/Mathf.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(SlidingDoorMover);

void SlidingDoorMover::SetTargetPosition(float position) {
    run_->targetX = OpenXValue * position;
}

void SlidingDoorMover::Update() {
    Run& r = run_.value;
    // The clamp keeps a long frame from carrying the door past its target.
    r.currentX += (r.targetX - r.currentX) * Mathf::Clamp01(Time::DeltaTime() * DoorSpeed);
    transform().SetLocalPosition(Vector3(r.currentX, 0.0f, 0.0f));
}

}  // namespace Tarn
