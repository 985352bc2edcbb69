/*
 * Checks how Animator bends a humanoid's limbs and head toward goals that game code sets during
 * its IK pass. The fixture builds a body and puts a probe on its root; a test gives the probe a
 * hook, which sets goals and weights when the pass calls it. Stepping the world runs that pass,
 * after which the test reads the bones. Hooks capture locals by reference, so changing a weight
 * between steps changes what the next frame solves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using B = HumanBodyBones;
using G = AvatarIKGoal;

// Signed heading in degrees about the up axis, from -180 to 180: 0 faces world forward, and a
// target at (sin a, 0, cos a) from the bone lies at yaw a, which is how the look-at tests place
// theirs.
float Yaw(const Transform& t) {
    return Vec3::SignedAngle(Vec3::Forward, t.Rotation() * Vec3::Forward, Vec3::Up);
}

class AnimatorIKTest : public WorldTest {
protected:
    AnimatorIKTest() : body(MakeHumanoid()) { probe = body.root->AddComponent<IKProbe>(); }
    Transform& Bone(B bone) const { return body.Bone(bone); }

    Humanoid body;
    IKProbe* probe = nullptr;
};

TEST_F(AnimatorIKTest, ReceiversRunOncePerIKLayerWithGoalsAtTheAnimatedPose) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer");
    c->AddLayer("Upper", 1.0f);
    c->AddLayer("Hands", 1.0f);
    // With the pass off on layer 1, each frame calls the probe for layers 0 and 2, so two frames
    // give 0, 2, 0, 2.
    c->layers[1].ikPass = false;
    c->AddState("Idle");
    body.animator->runtimeAnimatorController = c;
    // A second receiver, switched off, shows that disabled components on the same object are not
    // called.
    IKProbe* off = body.root->AddComponent<IKProbe>();
    off->SetEnabled(false);
    Vector3 seen{0.0f};
    probe->hook = [&](Animator& a, int layer) {
        // Read before any goal is set, so it shows the starting value: the animated position of
        // the foot. No weight is given either, so the foot is still there when compared after the
        // step.
        if (layer == 0) seen = a.GetIKPosition(G::RightFoot);
    };
    Step(2);
    EXPECT_EQ(probe->layers, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_TRUE(off->layers.empty());
    ExpectNear(seen, Bone(B::RightFoot).Position());

    body.animator->runtimeAnimatorController = nullptr;  // an animator that plays nothing solves nothing
    probe->layers.clear();
    Step(1);
    EXPECT_TRUE(probe->layers.empty());
}

TEST_F(AnimatorIKTest, FootReachesItsGoalAndGoesBackWhenReleased) {
    const Vector3 rest = Bone(B::LeftFoot).Position();
    const Quaternion restKnee = Bone(B::LeftLowerLeg).LocalRotation();
    const Vector3 goal = rest + Vector3(0.1f, 0.25f, 0.15f);
    float weight = 1.0f;
    probe->hook = [&](Animator& a, int) {
        a.SetIKPosition(G::LeftFoot, goal);
        a.SetIKPositionWeight(G::LeftFoot, weight);
    };
    Step(1);
    ExpectNear(Bone(B::LeftFoot).Position(), goal);
    // The solver may turn joints but not stretch them: knee to foot must still measure the length
    // of the offset (0, -0.45, -0.03), about 0.451.
    EXPECT_FLOAT_EQ(Vec3::Distance(Bone(B::LeftLowerLeg).Position(), Bone(B::LeftFoot).Position()),
                    Vec3::Distance(Vector3(0, -0.45f, -0.03f), Vector3(0.0f)));

    // The goal is still set on the next frame, but at weight 0 the foot and knee must return to
    // the unsolved pose. This fails if the solver takes its own last result as the starting pose.
    weight = 0.0f;
    Step(1);
    ExpectNear(Bone(B::LeftFoot).Position(), rest);
    EXPECT_TRUE(SameRotation(Bone(B::LeftLowerLeg).LocalRotation(), restKnee));

    // A partial weight holds its pose frame after frame instead of creeping toward the goal.
    weight = 0.5f;
    Step(1);
    const Vector3 half = Bone(B::LeftFoot).Position();
    Step(5);
    ExpectNear(Bone(B::LeftFoot).Position(), half);
    // The goal is about 0.31 from rest, so a foot at half weight must be clearly away from both
    // ends.
    EXPECT_GT(Vec3::Distance(half, rest), 0.05f);
    EXPECT_GT(Vec3::Distance(half, goal), 0.05f);
}

TEST_F(AnimatorIKTest, HandTakesTheGoalRotationByItsWeight) {
    const Quaternion turned = Quat::Euler(0, 0, 70);
    probe->hook = [&](Animator& a, int) {
        a.SetIKRotation(G::RightHand, turned);
        a.SetIKRotationWeight(G::RightHand, 1.0f);
    };
    // Taken before the step, so that it can show the wrist turning without the arm moving.
    const Vector3 handAt = Bone(B::RightHand).Position();
    Step(1);
    EXPECT_TRUE(SameRotation(Bone(B::RightHand).Rotation(), turned));
    ExpectNear(Bone(B::RightHand).Position(), handAt);  // no position weight: the arm stays
    EXPECT_FLOAT_EQ(body.animator->GetIKRotationWeight(G::RightHand), 1.0f);
}

TEST_F(AnimatorIKTest, LookAtTurnsTheHeadAndStopsAtItsClamp) {
    // The rows fit a limit of (1 - clamp) * 180 degrees to either side: clamp 0.5 stops a 135
    // degree target at 90, 0.75 stops 60 at 45, 0 lets 135 through and 1 holds the head at 0. The
    // weight scales the turn, so 60 at weight 0.5 gives 30.
    struct Case {
        float clamp;
        float weight;
        float targetYaw;
        float headYaw;
    } cases[] = {
        {0.5f, 1, 45, 45},   {0.5f, 1, -80, -80}, {0.5f, 1, 135, 90},   {0.5f, 1, -170, -90},
        {0.0f, 1, 135, 135}, {1.0f, 1, 45, 0},    {0.5f, 0.5f, 60, 30}, {0.75f, 1, 60, 45},
    };
    const Vector3 eyes = Bone(B::Head).Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "clamp " << c.clamp << " weight " << c.weight << " target " << c.targetYaw);
        const float r = glm::radians(c.targetYaw);
        probe->hook = [&](Animator& a, int) {
            a.SetLookAtPosition(eyes + 2.0f * Vector3(std::sin(r), 0, std::cos(r)));
            a.SetLookAtWeight(c.weight, 0.0f, 1.0f, 0.0f, c.clamp);
        };
        Step(1);
        EXPECT_NEAR(Yaw(Bone(B::Head)), c.headYaw, 0.05f);
        // The body share passed above is 0, so the chest must not help the head turn.
        EXPECT_NEAR(Yaw(Bone(B::Chest)), 0.0f, 1e-3f);
    }
}

TEST_F(AnimatorIKTest, LookAtShareOfTheBodyTurnsTheSpineUnderTheHead) {
    const Vector3 target =
        Bone(B::Head).Position() + Vector3(std::sin(glm::radians(60.0f)), 0, std::cos(glm::radians(60.0f)));
    probe->hook = [&](Animator& a, int) {
        a.SetLookAtPosition(target);
        a.SetLookAtWeight(1.0f, 0.5f, 1.0f, 1.0f, 0.0f);
    };
    Step(1);
    // The yaws are in world space and add up along the chain. Half of the 60 degrees goes to the
    // body, split evenly: the spine turns 15, the chest 15 more to reach 30, and the head makes up
    // the rest to 60.
    EXPECT_NEAR(Yaw(Bone(B::Spine)), 15.0f, 0.05f);
    EXPECT_NEAR(Yaw(Bone(B::Chest)), 30.0f, 0.05f);
    EXPECT_NEAR(Yaw(Bone(B::Head)), 60.0f, 0.05f);
    for (B eye : {B::LeftEye, B::RightEye}) {
        // The eyes sit away from the head's own position, so each one is measured against its own
        // direction to the target instead of against 60 degrees.
        const Vector3 toTarget = target - Bone(eye).Position();
        EXPECT_LT(Vec3::Angle(Bone(eye).Rotation() * Vec3::Forward, toTarget), 0.1f);
    }
}

TEST_F(AnimatorIKTest, DisabledAnimatorLeavesCodeWrittenBoneRotationsAlone) {
    probe->hook = [&](Animator& a, int) {
        a.SetIKPosition(G::LeftFoot, Vector3(0.5f, 0.6f, 0.5f));
        a.SetIKPositionWeight(G::LeftFoot, 1.0f);
        a.SetLookAtPosition(Vector3(5, 1.6f, 0));
        a.SetLookAtWeight(1.0f);
    };
    Step(1);
    const Quaternion solvedThigh = Bone(B::LeftUpperLeg).LocalRotation();

    // Switched off with the solved pose on the bones: it stays.
    body.animator->SetEnabled(false);
    Step(2);
    // Compared exactly: a disabled animator must neither restore the unsolved pose nor solve
    // again.
    EXPECT_EQ(Bone(B::LeftUpperLeg).LocalRotation(), solvedThigh);

    // Code poses the leg and head while it is off (a scripted kick): nothing overwrites them.
    const Quaternion thigh = Quat::Euler(-60, 0, 0), shin = Quat::Euler(80, 0, 0),
                     head = Quat::Euler(0, -20, 0);
    Bone(B::LeftUpperLeg).SetLocalRotation(thigh);
    Bone(B::LeftLowerLeg).SetLocalRotation(shin);
    Bone(B::Head).SetLocalRotation(head);
    Step(3);
    EXPECT_TRUE(SameRotation(Bone(B::LeftUpperLeg).LocalRotation(), thigh, 0.0f));
    EXPECT_TRUE(SameRotation(Bone(B::LeftLowerLeg).LocalRotation(), shin, 0.0f));
    EXPECT_TRUE(SameRotation(Bone(B::Head).LocalRotation(), head, 0.0f));
    // One call, from the single step before the animator was switched off; the five steps since
    // then added none.
    EXPECT_EQ(probe->layers.size(), 1u);

    // Back on, it solves again.
    body.animator->SetEnabled(true);
    Step(1);
    ExpectNear(Bone(B::LeftFoot).Position(), Vector3(0.5f, 0.6f, 0.5f));
}

TEST_F(AnimatorIKTest, CodeWrittenPoseBecomesTheBaseTheSolverStartsFrom) {
    float weight = 1.0f;
    probe->hook = [&](Animator& a, int) {
        a.SetIKPosition(G::LeftFoot, Vector3(-0.1f, 0.3f, 0.3f));
        a.SetIKPositionWeight(G::LeftFoot, weight);
    };
    Step(1);
    const Quaternion written = Quat::Euler(10, 0, 0);
    Bone(B::LeftLowerLeg).SetLocalRotation(written);  // between frames, like a game component's Update
    // Releasing the goal must give back the rotation written by code, not the pose from before the
    // first solve. If the solver restored its older saved pose, the game's own write would be
    // lost.
    weight = 0.0f;
    Step(1);
    EXPECT_TRUE(SameRotation(Bone(B::LeftLowerLeg).LocalRotation(), written, 0.0f));
}

TEST_F(AnimatorIKTest, SolvingNeverTouchesBoneScaleAndCopesWithHiddenBones) {
    // Hidden the way the avatar hides parts: head and hand at zero, shoulder nearly zero, legs at zero.
    struct Scaled {
        B bone;
        Vector3 scale;
    } scaled[] = {{B::Head, Vector3(0.0f)},
                  {B::LeftShoulder, Vector3(0.0001f)},
                  {B::RightHand, Vector3(0.0f)},
                  {B::Hips, Vector3(0.0f)},
                  {B::Chest, Vector3(1.0f, 1.2f, 0.9f)}};
    // A bone scaled to zero pulls its children onto its own position, so limb lengths and
    // directions become zero, and dividing by them would spread NaN through the rotations.
    for (const Scaled& s : scaled) Bone(s.bone).SetLocalScale(s.scale);
    probe->hook = [&](Animator& a, int) {
        for (G g : {G::LeftFoot, G::RightFoot, G::LeftHand, G::RightHand}) {
            a.SetIKPosition(g, Vector3(0.3f, 1.2f, 0.4f));
            a.SetIKPositionWeight(g, 1.0f);
            a.SetIKRotation(g, Quat::Euler(0, 45, 0));
            a.SetIKRotationWeight(g, 1.0f);
        }
        a.SetLookAtPosition(Vector3(1, 1.6f, 1));
        a.SetLookAtWeight(1.0f, 0.3f, 1.0f, 1.0f, 0.2f);
    };
    Step(3);
    // Zero tolerance: scales have to come back exactly as written, even after three solved frames.
    for (const Scaled& s : scaled) ExpectNear(Bone(s.bone).LocalScale(), s.scale, 0.0f);
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const Transform* t = body.animator->GetBoneTransform(static_cast<B>(i));
        // Bones this humanoid does not map resolve to null and are skipped.
        if (!t) continue;
        SCOPED_TRACE(HumanBoneName(static_cast<B>(i)));
        EXPECT_TRUE(IsFinite(t->LocalRotation()));
        // One NaN or infinite coordinate makes the sum non-finite, so a single check covers the
        // three.
        EXPECT_TRUE(std::isfinite(t->Position().x + t->Position().y + t->Position().z));
    }
    // The zero-scaled head still turns to look.
    EXPECT_GT(std::abs(Yaw(Bone(B::Head))), 1.0f);
}

}  // namespace
}  // namespace tarn::test
