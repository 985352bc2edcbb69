#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Tarn {

// One joint of a stored pose, relative to its parent joint.
struct FingerJoint {
    std::string TransformName;
    engine::Vector3 LocalPosition{0.0f};
    engine::Quaternion LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A whole hand: the wrist and, per finger, its joints from root to tip.
struct HandPoseDefinition {
    std::optional<FingerJoint> WristJoint;
    std::vector<FingerJoint> ThumbJoints;
    std::vector<FingerJoint> IndexJoints;
    std::vector<FingerJoint> MiddleJoints;
    std::vector<FingerJoint> RingJoints;
    std::vector<FingerJoint> PinkyJoints;
    std::vector<FingerJoint> OtherJoints;
};

// A stored hand-pose asset, referenced by grab points and held objects and loaded by name. Two
// assets with one PoseName are the same pose.
class HandPose : public std::enable_shared_from_this<HandPose> {
public:
    std::string PoseName;
    HandPoseDefinition Joints;

    // The registered pose asset of that name, or none.
    static std::shared_ptr<HandPose> Load(const std::string& name);
    // Registers the asset under its PoseName.
    static void Register(std::shared_ptr<HandPose> pose);

    static bool SamePose(const HandPose* a, const HandPose* b) {
        return a && b && (a == b || a->PoseName == b->PoseName);
    }
};

}  // namespace Tarn
