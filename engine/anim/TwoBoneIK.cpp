/*
 * Solves a limb as plain geometry on world-space values, without touching any transform. The solve
 * finds a bend for the mid joint, then a swing of the whole limb about the root, and composes both
 * onto the given rotations. The result can then be blended with the chain's own rotations and
 * turned back into joint positions. All three steps need the same unmodified chain, because turns
 * are measured from it.
 */
#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kEpsilon = 1e-6f;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float AngleBetween(const Vector3& a, const Vector3& b) {
    // Neither vector may have zero length; callers test that first. Rounding can push the dot
    // product just past 1, where acos gives NaN, hence the clamp.
    const float d = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(d, -1.0f, 1.0f));
}

// Any unit vector perpendicular to v.
Vector3 Perpendicular(const Vector3& v) {
    // Crossing with a nearly parallel axis would give almost nothing to normalise, so Y replaces X
    // when v runs mostly along X. For v = (0, 0, 2), X is used and the result is (0, 1, 0).
    const Vector3 other = std::abs(v.x) < 0.9f * glm::length(v) ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

// Axis about which the mid joint bends: the current bend plane; a straight limb bends its mid joint
// toward the hint, else toward the target.
Vector3 BendAxis(const Vector3& ab, const Vector3& bc, const Vector3& toHint, const Vector3& toTarget) {
    const Vector3 plane = glm::cross(ab, bc);
    // Dividing the cross product's length by both bone lengths gives the sine of the angle, so the
    // test for a straight limb does not depend on its size.
    if (glm::length(plane) > kEpsilon * glm::length(ab) * glm::length(bc)) return glm::normalize(plane);
    for (const Vector3& side : {toHint, toTarget}) {
        // With this operand order a positive turn moves the tip away from the side, which leaves
        // the mid joint on that side once the limb swings back. A zero side, as when there is no
        // hint, fails the strict test and is skipped.
        const Vector3 axis = glm::cross(side, ab);
        if (glm::length(axis) > kEpsilon * glm::length(ab) * glm::length(side)) return glm::normalize(axis);
    }
    return Perpendicular(ab);
}

Quaternion Turn(float radians, const Vector3& axis) {
    return glm::angleAxis(radians, axis);
}

// Turn about the root-to-target axis that brings the mid joint's side onto the hint's side.
Quaternion HintTurn(const Vector3& root, const Vector3& mid, const Vector3& target, const Vector3& hint) {
    const Vector3 axis = target - root;
    if (glm::length(axis) < kEpsilon) return Quat::Identity();
    const Vector3 n = glm::normalize(axis);
    // Only the parts perpendicular to the axis matter, as a turn about it cannot change the rest.
    const Vector3 toMid = Vec3::ProjectOnPlane(mid - root, n);
    const Vector3 toHint = Vec3::ProjectOnPlane(hint - root, n);
    if (glm::length(toMid) < kEpsilon || glm::length(toHint) < kEpsilon) return Quat::Identity();
    const float angle = AngleBetween(toMid, toHint);
    // AngleBetween is unsigned, so the cross product decides the direction of the turn.
    const float sign = glm::dot(glm::cross(toMid, toHint), n) < 0.0f ? -1.0f : 1.0f;
    return Turn(sign * angle, n);
}

TwoBoneIKResult Unchanged(const TwoBoneIKChain& c) {
    return {c.rootRotation, c.midRotation, c.tipRotation};
}
}  // namespace

TwoBoneIKResult SolveTwoBoneIK(const TwoBoneIKChain& c, const TwoBoneIKGoal& goal) {
    const float posWeight = std::clamp(goal.positionWeight, 0.0f, 1.0f);
    const float rotWeight = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
    const float hintWeight = std::clamp(goal.hintWeight, 0.0f, 1.0f);
    if (!Finite(c.root) || !Finite(c.mid) || !Finite(c.tip) || !Finite(goal.target)) return Unchanged(c);
    const Vector3 ab = c.mid - c.root;
    const Vector3 bc = c.tip - c.mid;
    const float lab = glm::length(ab);
    const float lbc = glm::length(bc);
    if (lab < kEpsilon || lbc < kEpsilon) return Unchanged(c);

    // At weight 0 the aim is the tip itself, so bend and swing come out as practically no turn,
    // while the hint and the tip rotation can still act.
    const Vector3 target = Vec3::LerpUnclamped(c.tip, goal.target, posWeight);
    const Vector3 at = target - c.root;
    // Bones of 1 and 0.6 can span 0.4 to 1.6. A target at 3 gives 1.6, and the limb points at it
    // fully stretched.
    const float reach = std::clamp(glm::length(at), std::abs(lab - lbc), lab + lbc);

    // Interior angle at the mid joint, now and as the law of cosines wants it.
    const float current = AngleBetween(-ab, bc);
    // Two bones of length 1 with a reach of 1.414 give a cosine of about 0, so a wanted angle of
    // 90 degrees; a straight limb, now at 180, then turns by 90.
    const float cosWanted = (lab * lab + lbc * lbc - reach * reach) / (2.0f * lab * lbc);
    const float wanted = std::acos(std::clamp(cosWanted, -1.0f, 1.0f));
    // A non-finite hint is ignored without giving up the solve. The hint picks the bend side of a
    // straight limb even at hintWeight 0.
    const Vector3 hintDir = goal.hasHint && Finite(goal.hint) ? goal.hint - c.root : Vector3(0.0f);
    const Quaternion bend = Turn(current - wanted, BendAxis(ab, bc, hintDir, at));

    const Vector3 bentTip = c.mid + bend * bc;
    Quaternion swing = Quat::Identity();
    // The bend has already set the distance, so only the direction is left to correct. With the
    // target or the bent tip on the root there is no direction, and the swing stays identity.
    if (glm::length(at) > kEpsilon && glm::length(bentTip - c.root) > kEpsilon)
        swing = Quat::FromToRotation(bentTip - c.root, at);

    if (goal.hasHint && Finite(goal.hint) && hintWeight > 0.0f) {
        // Measured from the mid joint after the swing. The turn runs about the root-to-target
        // line, so it rolls the mid joint around while a tip on that line stays there.
        const Quaternion full = HintTurn(c.root, c.root + swing * ab, target, goal.hint);
        swing = glm::slerp(Quat::Identity(), full, hintWeight) * swing;
    }

    TwoBoneIKResult r;
    r.rootRotation = glm::normalize(swing * c.rootRotation);
    // Products apply from right to left: the bend first, then the swing.
    r.midRotation = glm::normalize(swing * bend * c.midRotation);
    const Quaternion carried = glm::normalize(swing * bend * c.tipRotation);
    const bool turnTip = rotWeight > 0.0f && Finite(goal.targetRotation);
    // Without a rotation goal the tip follows the lower bone rigidly.
    r.tipRotation = turnTip ? Quat::Slerp(carried, glm::normalize(goal.targetRotation), rotWeight) : carried;
    return r;
}

TwoBoneIKResult BlendTwoBoneIK(const TwoBoneIKChain& c, const TwoBoneIKResult& solved, float weight) {
    // A non-finite weight counts as 0 and keeps the chain's own pose.
    const float w = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    TwoBoneIKResult r;
    r.rootRotation = Quat::Slerp(c.rootRotation, solved.rootRotation, w);
    r.midRotation = Quat::Slerp(c.midRotation, solved.midRotation, w);
    r.tipRotation = Quat::Slerp(c.tipRotation, solved.tipRotation, w);
    return r;
}

TwoBoneIKPose PoseAfter(const TwoBoneIKChain& c, const TwoBoneIKResult& r) {
    // New rotation times inverse of the old is the joint's turn in world space. midTurn therefore
    // already contains the root's turn and is applied to the lower bone alone; the tip's rotation
    // moves no joint.
    const Quaternion rootTurn = r.rootRotation * Quat::Inverse(c.rootRotation);
    const Quaternion midTurn = r.midRotation * Quat::Inverse(c.midRotation);
    TwoBoneIKPose pose;
    pose.mid = c.root + rootTurn * (c.mid - c.root);
    pose.tip = pose.mid + midTurn * (c.tip - c.mid);
    return pose;
}

}  // namespace engine
