/*
 * Turns the limb between two local rotations that Start works out once, picking the target each
 * frame from the bow's draw percentage.
 */
#include "game/weapons/BowArm.h"

#include "engine/math/Quat.h"
#include "game/weapons/Bow.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(BowArm);

namespace {
constexpr float kRestPercent = 5;
}

void BowArm::Start() {
    const Vector3 angles = transform().LocalEulerAngles();
    restRotation.value = Quat::Euler(angles);
    // A limb told to bend about neither axis keeps its rest.
    bentRotation.value = restRotation.value;
    if (RotateX) bentRotation.value = Quat::Euler(angles.x + RotateDegrees, angles.y, angles.z);
    // Both bends are built from the same rest angles, so this replaces the X bend instead of
    // adding to it.
    if (RotateZ) bentRotation.value = Quat::Euler(angles.x, angles.y, angles.z + RotateDegrees);
}

void BowArm::Update() {
    if (!BowItem) return;
    const float percent = BowItem->DrawPercent();
    // With Speed 50 and a frame of 0.02 s the limb turns at most 1 degree, so a 10 degree bend
    // takes about ten frames.
    const float step = Speed * Time::DeltaTime();
    if (percent >= BowPercentStart)
        transform().SetLocalRotation(
            Quat::RotateTowards(transform().LocalRotation(), bentRotation.value, step));
    else if (percent > kRestPercent)
        transform().SetLocalRotation(
            Quat::RotateTowards(transform().LocalRotation(), restRotation.value, step));
    else if (percent <= kRestPercent && transform().LocalRotation() != restRotation.value)
        transform().SetLocalRotation(restRotation.value);
}

}  // namespace Tarn
