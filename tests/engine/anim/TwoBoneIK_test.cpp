/*
 * Exercises the two-bone solver on plain values, without a world or scene objects. A chain of
 * joint positions and rotations goes into SolveTwoBoneIK together with a goal, and the result
 * holds new joint rotations. PoseAfter turns those into mid and tip positions, which the tests
 * compare with geometry worked out by hand. BlendTwoBoneIK is a separate step after the solve that
 * applies an overall weight.
 */
#include "engine/anim/TwoBoneIK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/AnimTestUtil.h"

namespace tarn::test {
namespace {

// Two bones of length 1 in the XY plane, bent upward at the mid joint: root (0,0,0), mid (0.6,0.8,0),
// tip (1.2,0,0).
TwoBoneIKChain BentArm() {
    TwoBoneIKChain c;
    c.root = {0, 0, 0};
    c.mid = {0.6f, 0.8f, 0};
    c.tip = {1.2f, 0, 0};
    // Three different rotations, none of them identity, so that a result which drops or swaps one
    // fails the rotation comparisons.
    c.rootRotation = Quat::Euler(0, 0, 10);
    c.midRotation = Quat::Euler(0, 0, -30);
    c.tipRotation = Quat::Euler(5, 0, 0);
    return c;
}

TwoBoneIKGoal Aim(const Vector3& target) {
    // The other members keep their defaults, which the reach tests rely on to mean full position
    // weight.
    TwoBoneIKGoal g;
    g.target = target;
    return g;
}

void ExpectBoneLengthsKept(const TwoBoneIKChain& c, const TwoBoneIKPose& p) {
    // Holds only for chains with bones of length 1. The distance starts at c.root because the
    // solve turns the root joint but does not move it.
    EXPECT_NEAR(Vec3::Distance(c.root, p.mid), 1.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(p.mid, p.tip), 1.0f, 1e-4f);
}

TEST(TwoBoneIKSolver, ReachesEveryTargetInsideItsLengthExactly) {
    // Distances from the root run from about 0.05, almost fully folded, to 1.99, just short of the
    // full length of 2.
    const Vector3 targets[] = {{1.5f, 0, 0},        {0, 1.2f, 0.5f},   {0.3f, -0.4f, 0.9f},
                               {-0.5f, 0.5f, 0.5f}, {0.05f, 0, 0.01f}, {1.99f, 0, 0}};
    const TwoBoneIKChain chain = BentArm();
    for (const Vector3& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target.x << "," << target.y << "," << target.z);
        const TwoBoneIKPose pose = PoseAfter(chain, SolveTwoBoneIK(chain, Aim(target)));
        ExpectNear(pose.tip, target);
        ExpectBoneLengthsKept(chain, pose);
    }
}

TEST(TwoBoneIKSolver, PointsStraightAtTargetsBeyondReach) {
    const Vector3 targets[] = {{5, 0, 0}, {0, -3, 4}, {-2, 2, 2}, {2.0001f, 0, 0}};
    const TwoBoneIKChain chain = BentArm();
    for (const Vector3& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target.x << "," << target.y << "," << target.z);
        const Vector3 dir = glm::normalize(target);
        const TwoBoneIKPose pose = PoseAfter(chain, SolveTwoBoneIK(chain, Aim(target)));
        // The mid joint gets a looser tolerance than the tip because a nearly straight limb
        // magnifies small length errors sideways: with the tip at 1.999998 instead of 2, the mid
        // joint already stands sqrt(1 - 0.999999^2), about 0.0014, off the line.
        ExpectNear(pose.mid, dir * 1.0f, 2e-3f);
        ExpectNear(pose.tip, dir * 2.0f, 1e-4f);
    }
}

TEST(TwoBoneIKSolver, BendsTowardItsHint) {
    // Target 1.5 away on +X: the mid joint sits at x 0.75, sqrt(1 - 0.75^2) from the axis, on the hint's
    // side of it, whatever the side the limb was bent to before.
    const float off = std::sqrt(1.0f - 0.75f * 0.75f);
    // Only the hint's direction away from the X axis counts. off is about 0.661; hint (0.2, 1, 1)
    // points diagonally between Y and Z and gives 0.468 on each, and (3, 0, -0.1) gives the full
    // -off although it is just 0.1 from the axis.
    struct Case {
        Vector3 hint;
        Vector3 mid;
    } cases[] = {
        {{0.75f, 0, 2}, {0.75f, 0, off}},
        {{0.75f, -1, 0}, {0.75f, -off, 0}},
        {{0.2f, 1, 1}, {0.75f, off * 0.70710678f, off * 0.70710678f}},
        {{3, 0, -0.1f}, {0.75f, 0, -off}},
    };
    // A straight limb has no bend plane of its own, so the hint alone has to supply one.
    TwoBoneIKChain straight = BentArm();
    straight.mid = {1, 0, 0};
    straight.tip = {2, 0, 0};
    for (const TwoBoneIKChain& chain : {BentArm(), straight}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "hint " << c.hint.x << "," << c.hint.y << "," << c.hint.z);
            TwoBoneIKGoal goal = Aim({1.5f, 0, 0});
            goal.hasHint = true;
            goal.hint = c.hint;
            const TwoBoneIKPose pose = PoseAfter(chain, SolveTwoBoneIK(chain, goal));
            ExpectNear(pose.mid, c.mid, 1e-3f);
            ExpectNear(pose.tip, {1.5f, 0, 0});
        }
    }
}

TEST(TwoBoneIKSolver, HalfWeightsLandHalfway) {
    const TwoBoneIKChain chain = BentArm();
    // Half the position weight aims at the midpoint between tip and target, and reaches it.
    TwoBoneIKGoal half = Aim({1.2f, 0, 1.0f});
    // This weight shifts the goal before the solve: the point aimed at is (1.2, 0, 0.5), 1.3 from
    // the root and within reach.
    half.positionWeight = 0.5f;
    ExpectNear(PoseAfter(chain, SolveTwoBoneIK(chain, half)).tip, {1.2f, 0, 0.5f});

    // Half the overall weight turns each joint half the way.
    const TwoBoneIKResult full = SolveTwoBoneIK(chain, Aim({0, 1.2f, 0.5f}));
    const TwoBoneIKResult blended = BlendTwoBoneIK(chain, full, 0.5f);
    EXPECT_NEAR(Quat::Angle(chain.rootRotation, blended.rootRotation),
                0.5f * Quat::Angle(chain.rootRotation, full.rootRotation), 1e-2f);
    // Equal distance to both ends, together with the half angle above, puts the blend on the arc
    // between them and not merely at the right angle from the start.
    EXPECT_NEAR(Quat::Angle(blended.rootRotation, full.rootRotation),
                Quat::Angle(chain.rootRotation, blended.rootRotation), 1e-2f);
    EXPECT_NEAR(Quat::Angle(chain.midRotation, blended.midRotation),
                0.5f * Quat::Angle(chain.midRotation, full.midRotation), 1e-2f);
    EXPECT_TRUE(SameRotation(BlendTwoBoneIK(chain, full, 0.0f).rootRotation, chain.rootRotation));
    EXPECT_TRUE(SameRotation(BlendTwoBoneIK(chain, full, 1.0f).midRotation, full.midRotation));
}

TEST(TwoBoneIKSolver, TipTurnsTowardTargetRotationByItsWeight) {
    const TwoBoneIKChain chain = BentArm();
    TwoBoneIKGoal goal = Aim({1.5f, 0, 0});
    goal.targetRotation = Quat::Euler(0, 90, 0);
    goal.rotationWeight = 1.0f;
    EXPECT_TRUE(SameRotation(SolveTwoBoneIK(chain, goal).tipRotation, goal.targetRotation));
    // targetRotation stays set, so a zero weight has to ignore it.
    goal.rotationWeight = 0.0f;
    const TwoBoneIKResult carried = SolveTwoBoneIK(chain, goal);
    // Without rotation weight the tip keeps its rotation relative to the mid joint.
    EXPECT_TRUE(SameRotation(Quat::Inverse(carried.midRotation) * carried.tipRotation,
                             Quat::Inverse(chain.midRotation) * chain.tipRotation));
}

TEST(TwoBoneIKSolver, DegenerateChainsAndGoalsLeaveTheLimbAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    TwoBoneIKChain collapsed = BentArm();
    collapsed.mid = collapsed.root;  // a bone scaled to nothing
    TwoBoneIKChain point = BentArm();
    point.mid = point.tip = point.root;
    struct Case {
        const char* what;
        TwoBoneIKChain chain;
        Vector3 target;
    } cases[] = {
        {"zero-length upper bone", collapsed, {1, 0, 0}},
        {"whole limb at one point", point, {1, 0, 0}},
        {"NaN target", BentArm(), {nan, 0, 0}},
        {"infinite target", BentArm(), {0, inf, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TwoBoneIKResult r = SolveTwoBoneIK(c.chain, Aim(c.target));
        EXPECT_TRUE(IsFinite(r.rootRotation) && IsFinite(r.midRotation) && IsFinite(r.tipRotation));
        // Root and mid must keep their rotations; the tip is only required to be finite.
        EXPECT_TRUE(SameRotation(r.rootRotation, c.chain.rootRotation));
        EXPECT_TRUE(SameRotation(r.midRotation, c.chain.midRotation));
    }
    // A target on the root itself folds the limb without a NaN.
    const TwoBoneIKResult folded = SolveTwoBoneIK(BentArm(), Aim({0, 0, 0}));
    EXPECT_TRUE(IsFinite(folded.rootRotation) && IsFinite(folded.midRotation));
}

}  // namespace
}  // namespace tarn::test
