#pragma once

#include <memory>

#include "engine/core/World.h"
#include "game/hands/poses/HandPose.h"
#include "game/hands/poses/HandPoseId.h"
#include "game/hands/poses/HandPoseKind.h"

namespace Tarn {

// Where and how a hand holds a grabbable: a child transform listed in the grabbable's GrabPoints,
// with the hands that may use it, the pose of the hand there and the directions it may be taken from.
class GrabPoint : public engine::Behaviour {
public:
    HandPoseKind handPoseType = HandPoseKind::HandPose;
    std::shared_ptr<Tarn::HandPose> SelectedHandPose;
    Tarn::HandPoseId HandPose = Tarn::HandPoseId::Default;
    bool LeftHandIsValid = true;
    bool RightHandIsValid = true;
    // A point authored for the right hand gets a mirrored left-hand copy on its first left-hand use.
    bool InvertLeftHand = false;
    bool InvertLeftPositionX = true;
    bool InvertLeftPositionY = false;
    bool InvertLeftPositionZ = false;
    bool InvertLeftEulerX = false;
    bool InvertLeftEulerY = true;
    bool InvertLeftEulerZ = true;
    engine::Ref<engine::Transform> HandPosition;  // scene data only
    // Exactly 360 also lifts the angle comparison between points.
    float MaxDegreeDifferenceAllowed = 360.0f;
    float IndexBlendMin = 0.0f;
    float IndexBlendMax = 0.0f;
    float ThumbBlendMin = 0.0f;
    float ThumbBlendMax = 0.0f;
    bool ShowAngleGizmo = true;  // editing aid; nothing at run time reads it

    // Makes this point right-hand only and returns its mirrored left-hand sibling, or none when the
    // point does not ask for one (both hands valid and InvertLeftHand on).
    GrabPoint* SetupMirroredGrabPoint();
};

}  // namespace Tarn
