/*
 * Drives a two-bone leg through the whole chain from RigBuilder over Rig to TwoBoneIKConstraint
 * and checks the bone transforms that come out. The fixture wires up leg, rig and constraint; the
 * tests then change targets, weights or references, advance the world with Step and read the bones
 * back. A moved target or a new weight takes effect on the next Step, while an added constraint or
 * a maintained offset needs builder->Build() first. restFoot, taken before any Step, is the
 * unsolved foot position that several tests compare against.
 */
#include "engine/anim/RigBuilder.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// A leg hanging from (0,1,0): thigh and shin of 0.5 m each, the knee slightly forward; a rig builder
// on the avatar with one rig whose child holds the constraint. Target and hint are plain objects.
class RigTest : public WorldTest {
protected:
    RigTest() {
        avatar = Make("Avatar");
        thigh = AddBone("Thigh", &avatar->transform(), {0, 1, 0});
        shin = AddBone("Shin", thigh, {0, -0.5f, 0.05f});
        foot = AddBone("Foot", shin, {0, -0.5f, -0.05f});
        target = &Make("FootTarget")->transform();
        hint = &Make("KneeHint")->transform();
        rigObject = Make("Rig", &avatar->transform());
        rig = rigObject->AddComponent<Rig>();
        constraint = Make("LeftLeg", &rigObject->transform())->AddComponent<TwoBoneIKConstraint>();
        constraint->root = thigh;
        constraint->mid = shin;
        constraint->tip = foot;
        constraint->target = target;
        // Zero keeps the target's orientation out of the position tests; the rotation test raises
        // it to 1.
        constraint->targetRotationWeight = 0.0f;
        // Added last, when the rig and its constraint already exist: the first test expects a
        // built rig with one layer without calling Build or Step.
        builder = avatar->AddComponent<RigBuilder>();
        restFoot = foot->Position();
    }

    GameObject* avatar = nullptr;
    GameObject* rigObject = nullptr;
    Transform *thigh = nullptr, *shin = nullptr, *foot = nullptr, *target = nullptr, *hint = nullptr;
    Rig* rig = nullptr;
    TwoBoneIKConstraint* constraint = nullptr;
    RigBuilder* builder = nullptr;
    Vector3 restFoot{0.0f};
};

TEST_F(RigTest, ConstraintPullsTheTipOntoItsTargetAndBendsTowardTheHint) {
    ASSERT_TRUE(builder->IsBuilt());
    ASSERT_EQ(builder->layers.size(), 1u);
    ASSERT_EQ(rig->Constraints().size(), 1u);
    // Each bone is L long; with the foot 0.8 below the hip the knee sits sqrt(L^2 - 0.4^2) off the line.
    const float bone = glm::length(Vector3(0, -0.5f, 0.05f));
    // bone * bone is 0.2525, so off is sqrt(0.0925), about 0.304. With the hip at y 1 and the foot
    // at 0.2, the knee's height is 0.6.
    const float off = std::sqrt(bone * bone - 0.16f);
    struct Case {
        Vector3 target;
        Vector3 hint;
        Vector3 knee;
    } cases[] = {
        {{0, 0.2f, 0}, {0, 0.6f, 1}, {0, 0.6f, off}},    // knee forward
        {{0, 0.2f, 0}, {0, 0.6f, -1}, {0, 0.6f, -off}},  // knee backward, against the old bend
        {{0, 0.2f, 0}, {1, 0.6f, 0}, {off, 0.6f, 0}},    // knee to the side
    };
    constraint->hint = hint;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hint " << c.hint.x << "," << c.hint.y << "," << c.hint.z);
        target->SetPosition(c.target);
        hint->SetPosition(c.hint);
        Step(1);
        ExpectNear(foot->Position(), c.target);
        ExpectNear(shin->Position(), c.knee, 1e-3f);
    }
    // Beyond reach the leg points straight at the target.
    target->SetPosition({0, 1, -3});
    // The target is 3 from the hip but the leg is only about 1.005 long, so the foot stops at z
    // -1.005. The hint of the last case is still set and must not bend the stretched leg.
    Step(1);
    ExpectNear(shin->Position(), {0, 1, -bone}, 1e-3f);
    ExpectNear(foot->Position(), {0, 1, -2 * bone}, 1e-4f);
}

TEST_F(RigTest, WeightsOfRigAndConstraintScaleTheSolveAndHoldFrameAfterFrame) {
    target->SetPosition({0.3f, 0.3f, 0.3f});
    Step(1);
    const Quaternion full = thigh->Rotation();
    struct Case {
        float rigWeight;
        float constraintWeight;
        float share;
    } cases[] = {{1, 0.5f, 0.5f}, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.25f}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rig " << c.rigWeight << " constraint " << c.constraintWeight);
        rig->weight = c.rigWeight;
        constraint->weight = c.constraintWeight;
        Step(1);
        const float angle = Quat::Angle(Quat::Identity(), thigh->Rotation());
        EXPECT_NEAR(angle, c.share * Quat::Angle(Quat::Identity(), full), 0.05f);
        // Every frame has to blend from the unsolved pose again. If a solve started from the
        // previous result, weight 0.5 would cover about 0.5, 0.75, 0.875 of the way and nearly
        // arrive within these frames.
        Step(4);  // no creep toward the target
        EXPECT_NEAR(Quat::Angle(Quat::Identity(), thigh->Rotation()), angle, 1e-3f);
    }
    rig->weight = 0;
    Step(1);
    ExpectNear(foot->Position(), restFoot);  // released: back to the pose it had
}

TEST_F(RigTest, TargetPositionWeightAimsPartWayAndRotationWeightTurnsTheTip) {
    target->SetPosition(restFoot + Vector3(0, 0.4f, 0.2f));
    target->SetRotation(Quat::Euler(30, 0, 0));
    constraint->targetPositionWeight = 0.5f;
    constraint->targetRotationWeight = 1.0f;
    Step(1);
    ExpectNear(foot->Position(), restFoot + Vector3(0, 0.2f, 0.1f));
    EXPECT_TRUE(SameRotation(foot->Rotation(), Quat::Euler(30, 0, 0)));
}

TEST_F(RigTest, MaintainedOffsetKeepsTheTipWhereItSatFromTheTarget) {
    target->SetPosition(restFoot + Vector3(0, 0.1f, 0));
    constraint->maintainTargetPositionOffset = true;
    // The offset is taken at Build, so the target must be placed and the flag set before it.
    // Without the offset the first Step would lift the foot by the 0.1 that separates it from the
    // target.
    builder->Build();
    Step(1);
    ExpectNear(foot->Position(), restFoot);
    target->Translate({0, 0.2f, 0.1f}, Space::World);
    Step(1);
    ExpectNear(foot->Position(), restFoot + Vector3(0, 0.2f, 0.1f));
}

TEST_F(RigTest, ConstraintsJoinOnlyWhenTheRigIsBuiltAgain) {
    target->SetPosition({0, 0.3f, 0.2f});
    // With the fixture's own constraint off, any movement of the foot can only come from the late
    // one.
    constraint->SetEnabled(false);
    TwoBoneIKConstraint* late = Make("Late", &rigObject->transform())->AddComponent<TwoBoneIKConstraint>();
    late->root = thigh;
    late->mid = shin;
    late->tip = foot;
    late->target = target;
    Step(1);
    ExpectNear(foot->Position(), restFoot);
    builder->Build();
    Step(1);
    ExpectNear(foot->Position(), {0, 0.3f, 0.2f});
}

TEST_F(RigTest, NothingIsSolvedWhileTheAvatarsAnimatorIsOff) {
    Animator* animator = avatar->AddComponent<Animator>();
    target->SetPosition({0, 0.3f, 0.2f});
    Step(1);
    ExpectNear(foot->Position(), {0, 0.3f, 0.2f});
    animator->SetEnabled(false);
    const Quaternion kicked = Quat::Euler(-70, 0, 0);
    // Set by hand once the animator is off, this turn must survive two frames: neither a solve nor
    // a return to the rest pose may overwrite it.
    thigh->SetLocalRotation(kicked);
    Step(2);
    EXPECT_EQ(thigh->LocalRotation(), Quat::Normalize(kicked));
}

TEST_F(RigTest, MissingReferencesAreSkipped) {
    constraint->mid = nullptr;
    TwoBoneIKConstraint* empty = Make("Empty", &rigObject->transform())->AddComponent<TwoBoneIKConstraint>();
    builder->layers.push_back({});  // a layer without a rig
    builder->Build();
    target->SetPosition({0, 0.3f, 0.2f});
    Step(2);
    EXPECT_FALSE(empty->IsValid());
    ExpectNear(foot->Position(), restFoot);
    // The builder has already built this rig when it goes. The closing Step passes by simply
    // running through; rig, constraint and empty must not be read from here on.
    DestroyImmediate(rigObject);
    Step(1);
}

TEST_F(RigTest, CopiedAvatarSolvesItsOwnLeg) {
    target->SetPosition({0, 0.3f, 0.2f});
    // The copy's hip is at (0.2, 1, 0), about 0.75 from the target and within the leg's 1.005, so
    // both feet can touch the same point.
    GameObject* copy = Instantiate(*avatar, Vector3(0.2f, 0, 0), Quat::Identity());
    Transform* copyFoot = copy->transform().Find("Thigh/Shin/Foot");
    ASSERT_NE(copyFoot, nullptr);
    Step(1);
    ExpectNear(foot->Position(), {0, 0.3f, 0.2f});
    // The copy's constraint moves the copy's bones toward the shared target, not the original's.
    auto* copyConstraint = copy->GetComponentInChildren<TwoBoneIKConstraint>();
    ASSERT_NE(copyConstraint, nullptr);
    // References inside the copied hierarchy lead to the copy's own bones, while the target lies
    // outside the avatar and stays shared.
    EXPECT_EQ(copyConstraint->tip.Get(), copyFoot);
    EXPECT_EQ(copyConstraint->target.Get(), target);
    ExpectNear(copyFoot->Position(), {0, 0.3f, 0.2f});
    EXPECT_LT(Vec3::Distance(copy->transform().Find("Thigh")->Position(), {0.2f, 1, 0}), 1e-5f);
}

}  // namespace
}  // namespace tarn::test
