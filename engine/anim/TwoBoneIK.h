#pragma once

#include "engine/math/Math.h"

namespace engine {

// A three-joint limb in world space: positions of root, mid and tip and their world rotations.
struct TwoBoneIKChain {
    Vector3 root{0.0f};
    Vector3 mid{0.0f};
    Vector3 tip{0.0f};
    Quaternion rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion midRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion tipRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct TwoBoneIKGoal {
    Vector3 target{0.0f};
    Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 1.0f;  // the tip aims at lerp(tip, target, weight)
    float rotationWeight = 0.0f;  // the tip turns by slerp toward targetRotation
    bool hasHint = false;
    Vector3 hint{0.0f};
    float hintWeight = 1.0f;
};

// New world rotations of the three joints.
struct TwoBoneIKResult {
    Quaternion rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion midRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Quaternion tipRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct TwoBoneIKPose {
    Vector3 mid{0.0f};
    Vector3 tip{0.0f};
};

// Analytic two-bone solve: bends the mid joint so the root-to-tip distance matches the distance to the
// target (clamped to the chain's reach), swings the root onto the target, then turns the bend plane
// toward the hint. A degenerate chain (a bone of zero length) or a non-finite goal leaves it as it is.
TwoBoneIKResult SolveTwoBoneIK(const TwoBoneIKChain& chain, const TwoBoneIKGoal& goal);

// The chain's rotations, slerped by weight (0..1) from the chain's own toward the solved ones.
TwoBoneIKResult BlendTwoBoneIK(const TwoBoneIKChain& chain, const TwoBoneIKResult& solved, float weight);

// Where mid and tip end up when the joints take the given rotations.
TwoBoneIKPose PoseAfter(const TwoBoneIKChain& chain, const TwoBoneIKResult& result);

}  // namespace engine
