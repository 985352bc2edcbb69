/*
 * Copies a foot tracker's pose onto the object, converting it through the tracking space when one
 * is set.
 */
#include "game/body/FootTrackerFollower.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(FootTrackerFollower);

void FootTrackerFollower::Update() {
    TrackerPose pose;
    // Returning before any write is what holds the last pose.
    if (!BodyTracking::TryGetFootPose(foot, pose)) return;
    if (const Transform* space = trackingSpace.Get())
        transform().SetPositionAndRotation(space->TransformPoint(pose.position),
                                           space->Rotation() * pose.rotation);
    else
        transform().SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace Tarn
