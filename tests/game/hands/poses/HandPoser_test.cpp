/*
 * Checks how a hand's joints are moved to a pose, either at once or by a lerp over frames, and
 * when that animation counts as finished. Tests go in by two routes: they assign CurrentPose and
 * step the world, so the poser notices the change by itself, or they call the update methods
 * directly with a chosen amount. Results are read from the joint transforms. The fixture steps no
 * frame of its own, so tests that need a settled hand first run thirty frames. The remaining tests
 * cover reading the hand back as a definition, fingertip positions and saving.
 */
#include "game/hands/poses/HandPoser.h"

#include <cmath>

#include "scenes/hands/HandModelBuilder.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::FingerJoint;
using Tarn::HandPose;
using Tarn::HandPoser;

// Equal up to the rounding of a stored rotation; far finer than any lerp step.
bool Same(const Quaternion& a, const Quaternion& b) {
    // This compares the components one by one, so a quaternion and its negation count as different
    // here.
    return std::fabs(a.w - b.w) < 1e-6f && std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f &&
           std::fabs(a.z - b.z) < 1e-6f;
}

class HandPoserTest : public WorldTest {
protected:
    void SetUp() override {
        Tarn::HandModelOptions o;
        o.autoPoser = false;
        o.animator = false;
        hand = Tarn::BuildHandModel("Hand", nullptr, o);
        poser = hand->GetComponent<HandPoser>();
        closed = Tarn::MakeClosedHandPose();
        open = Tarn::MakeOpenHandPose();
    }
    Transform& Index(int joint) { return *poser->IndexJoints[joint]; }
    static float AngleTo(const Transform& t, const FingerJoint& j) {
        return Quat::Angle(t.LocalRotation(), j.LocalRotation);
    }

    GameObject* hand = nullptr;
    HandPoser* poser = nullptr;
    std::shared_ptr<HandPose> closed, open;
};

TEST_F(HandPoserTest, NewPoseLerpsEachFrameByDeltaTimesSpeed) {
    poser->CurrentPose = closed;
    // Taken before the step, because the expected lerp has to begin where the joint stood before
    // the frame moved it.
    const Quaternion start = Index(0).LocalRotation();
    Step();
    const float t = kFrame * poser->AnimationSpeed;
    EXPECT_LT(Quat::Angle(Index(0).LocalRotation(),
                          Quat::Lerp(start, closed->Joints.IndexJoints[0].LocalRotation, t)),
              1e-3f);
    EXPECT_TRUE(poser->IsAnimating());
}

TEST_F(HandPoserTest, LerpSnapsExactlyOnlyWithinTheThresholds) {
    poser->UpdateJointPositions = true;
    // Position and rotation must both be close before either is written exactly. The lerp amount
    // below is 0.1, which from 0.5 degrees away still leaves 0.45, so an exact match can come only
    // from the snap.
    FingerJoint target = closed->Joints.IndexJoints[0];
    const struct {
        float degreesAway;
        float metresAway;
        bool snaps;
    } cases[] = {
        {0.005f, 0.0f, true},    // under 0.01 degrees, position already there
        {0.0f, 0.00005f, true},  // under 0.0001 m
        {0.5f, 0.0f, false},     // still turning
        {0.0f, 0.01f, false},    // still moving
        {0.005f, 0.01f, false},  // rotation close but position moving: no snap
    };
    for (const auto& c : cases) {
        // The offset is multiplied on the right of the target, so the joint starts exactly that
        // many degrees away from it.
        Index(0).SetLocalRotation(target.LocalRotation * Quat::Euler(0.0f, c.degreesAway, 0.0f));
        Index(0).SetLocalPosition(target.LocalPosition + Vector3(c.metresAway, 0.0f, 0.0f));
        poser->UpdateJoint(&target, &Index(0), 0.1f, true, true);
        const bool exact = Same(Index(0).LocalRotation(), target.LocalRotation) &&
                           Index(0).LocalPosition() == target.LocalPosition;
        EXPECT_EQ(exact, c.snaps) << c.degreesAway << " deg, " << c.metresAway << " m";
    }
}

// An amount of 1 writes the joint at once, and on that path UpdateJointPositions and
// UpdateJointRotations decide what is written.
TEST_F(HandPoserTest, AtOnceWritesFollowThePoserSwitchesNotTheArguments) {
    FingerJoint target{"Index1", Vector3(1, 2, 3), Quat::Euler(40, 0, 0)};
    const struct {
        bool positions, rotations;
    } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // The joint is reset for each case, or a value written by the case before could pass for
        // one written now.
        Index(0).SetLocalPosition(Vector3(0.0f));
        Index(0).SetLocalRotation(Quat::Identity());
        poser->UpdateJointPositions = c.positions;
        poser->UpdateJointRotations = c.rotations;
        // The arguments ask for the opposite of the switches.
        poser->UpdateJoint(&target, &Index(0), 1.0f, !c.positions, !c.rotations);
        EXPECT_EQ(Index(0).LocalPosition() == target.LocalPosition, c.positions);
        EXPECT_EQ(Same(Index(0).LocalRotation(), target.LocalRotation), c.rotations);
    }
}

TEST_F(HandPoserTest, WristPositionFollowsUpdateWristPositionWhenLerping) {
    // A copy is edited, so the fixture's closed pose keeps its own positions.
    auto pose = std::make_shared<HandPose>(*closed);
    pose->Joints.WristJoint->LocalPosition = Vector3(0.0f, 0.1f, 0.0f);
    pose->Joints.IndexJoints[1].LocalPosition = Vector3(0.0f, 0.0f, 0.5f);
    Transform& wrist = *poser->WristJoint;
    const Vector3 indexBefore = Index(1).LocalPosition();

    poser->UpdateHandPose(*pose, true);  // outside a frame the lerp is by the last frame's time: none
    Step();
    // A frame has now passed, so the lerp has some time to work with and the wrist moves part of
    // the way. The index joint has a new position in the pose too, but finger positions stay put.
    poser->UpdateHandPose(*pose, true);
    EXPECT_GT(wrist.LocalPosition().y, 0.0f);
    EXPECT_EQ(Index(1).LocalPosition(), indexBefore);

    wrist.SetLocalPosition(Vector3(0.0f));
    poser->UpdateWristPosition = false;
    poser->UpdateHandPose(*pose, true);
    EXPECT_EQ(wrist.LocalPosition(), Vector3(0.0f));

    // At once, the wrist's position goes with the finger positions.
    poser->UpdateHandPose(*pose, false);
    EXPECT_EQ(wrist.LocalPosition(), Vector3(0.0f));
    // UpdateWristPosition is still off here, yet the wrist is placed. That switch governs the
    // lerp, while a write at once looks at UpdateJointPositions.
    poser->UpdateJointPositions = true;
    poser->UpdateHandPose(*pose, false);
    EXPECT_EQ(wrist.LocalPosition(), pose->Joints.WristJoint->LocalPosition);
}

TEST_F(HandPoserTest, JointsPairByIndexAndByNameOnlyWhenLengthsDiffer) {
    // Lists of equal length are paired by position, so the wrong names here make no difference.
    std::vector<FingerJoint> renamed = closed->Joints.IndexJoints;
    for (auto& j : renamed) j.TransformName = "Other";
    poser->UpdateJoints(renamed, poser->IndexJoints, 1.0f);
    EXPECT_TRUE(Same(Index(0).LocalRotation(), closed->Joints.IndexJoints[0].LocalRotation));

    // Opens the hand again, so a rotation left from the first half can't pass for one applied in
    // the second.
    poser->UpdateHandPose(*open, false);
    std::vector<FingerJoint> longer = closed->Joints.IndexJoints;
    longer[0].TransformName = "Other";
    // The extra entry repeats the last one, which changes the length and so switches the pairing
    // to names without bringing in a new name.
    longer.push_back(longer.back());
    poser->UpdateJoints(longer, poser->IndexJoints, 1.0f);
    EXPECT_TRUE(Same(Index(0).LocalRotation(), Quat::Identity()));  // name differs: skipped
    EXPECT_TRUE(Same(Index(1).LocalRotation(), closed->Joints.IndexJoints[1].LocalRotation));
}

TEST_F(HandPoserTest, AnimationEndsShortlyAfterTheJointsSettle) {
    // Lets the animation the hand starts with run out, so the one measured below is that of the
    // closed pose.
    Step(30);
    EXPECT_FALSE(poser->IsAnimating());
    poser->CurrentPose = closed;
    int frames = 0;
    float lastMove = 0.0f;
    Quaternion previous = Index(0).LocalRotation();
    // The pose change is noticed during a step, so IsAnimating is still false before the first one
    // and that frame has to run regardless. The bound of 400 keeps the test from hanging if the
    // animation never ends.
    while (frames < 400 && (frames == 0 || poser->IsAnimating())) {
        Step();
        ++frames;
        if (!Same(previous, Index(0).LocalRotation())) lastMove = Time::GameTime();
        previous = Index(0).LocalRotation();
    }
    // Exactly zero, not just near it, because the snap writes the target rotation itself.
    EXPECT_EQ(AngleTo(Index(0), closed->Joints.IndexJoints[0]), 0.0f);
    // Settled well before the 2 s cap; the animation stops about 0.1 s after the last movement.
    EXPECT_LT(frames, 150);
    EXPECT_NEAR(Time::GameTime() - lastMove, 0.1f, 2.5f * kFrame);
}

TEST_F(HandPoserTest, AnimationThatNeverSettlesEndsAtTwoSeconds) {
    Step(30);
    // At this speed the joint covers only about 2 percent of the way in two seconds, so the time
    // limit has to end the animation. The last check confirms that the joint is still far from the
    // target.
    poser->AnimationSpeed = 0.01f;
    poser->CurrentPose = closed;
    int frames = 0;
    while (frames < 400 && (frames == 0 || poser->IsAnimating())) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 2.0f, 1.5f * kFrame);
    EXPECT_GT(AngleTo(Index(0), closed->Joints.IndexJoints[0]), 1.0f);
}

// The new pose does count as a change, but with nothing left to move it is over within the frame
// that noticed it.
TEST_F(HandPoserTest, PoseTheJointsAlreadyHoldEndsInItsFirstFrame) {
    Step(30);
    poser->CurrentPose = open;
    Step();
    EXPECT_FALSE(poser->IsAnimating());
}

TEST_F(HandPoserTest, SameNamedPoseIsNoChangeUntilToldSo) {
    poser->CurrentPose = open;
    Step(30);
    // Holds the closed joints under the open pose's name. Poses are compared by name, so assigning
    // it moves nothing.
    auto impostor = std::make_shared<HandPose>(*closed);
    impostor->PoseName = "Open";
    poser->CurrentPose = impostor;
    Step(10);
    EXPECT_FALSE(poser->IsAnimating());
    EXPECT_TRUE(Same(Index(0).LocalRotation(), Quat::Identity()));

    poser->CurrentPose = nullptr;  // clearing is no change either
    Step();
    EXPECT_FALSE(poser->IsAnimating());
    poser->CurrentPose = impostor;
    // Clearing the pose did not make the poser forget the last name, so the impostor would still
    // be taken for the open pose. This call forces the change through.
    poser->OnPoseChanged();
    Step();
    EXPECT_TRUE(poser->IsAnimating());
    EXPECT_GT(Quat::Angle(Index(0).LocalRotation(), Quat::Identity()), 1.0f);
}

TEST_F(HandPoserTest, DefinitionReadsTheHandBackAndSkipsMissingJoints) {
    poser->UpdateHandPose(*closed, false);
    const Tarn::HandPoseDefinition d = poser->GetHandPoseDefinition();
    ASSERT_EQ(d.IndexJoints.size(), 3u);
    EXPECT_EQ(d.IndexJoints[2].TransformName, "Index3");
    EXPECT_TRUE(Same(d.IndexJoints[2].LocalRotation, closed->Joints.IndexJoints[2].LocalRotation));
    ASSERT_TRUE(d.WristJoint.has_value());
    EXPECT_EQ(poser->GetTotalJointsCount(), 16);

    // Destroying the last joint leaves two in the list that is read back, but the tip becomes null
    // and does not fall back to the joint before it.
    DestroyImmediate(&poser->PinkyJoints[2]->gameObject());
    EXPECT_EQ(poser->GetPinkyJoints().size(), 2u);
    EXPECT_EQ(poser->GetPinkyTip(), nullptr);
}

// The offset pulls the tip position back toward the joint before it. With joints at z 0 and z 1,
// an offset of 0.25 gives 0.75. An empty list gives the zero vector, and a single joint has no
// direction to move along, so its own position comes back.
TEST_F(HandPoserTest, TipQueries) {
    EXPECT_EQ(HandPoser::GetTip({}), nullptr);
    EXPECT_EQ(HandPoser::GetFingerTipPositionWithOffset({}, 0.01f), Vector3(0.0f));
    EXPECT_EQ(poser->GetIndexTip(), &Index(2));

    GameObject* a = Make("A");
    GameObject* b = Make("B");
    b->transform().SetPosition(Vector3(0, 0, 1));
    const Tarn::TransformList one{&b->transform()};
    const Tarn::TransformList two{&a->transform(), &b->transform()};
    EXPECT_EQ(HandPoser::GetFingerTipPositionWithOffset(one, 0.25f), Vector3(0, 0, 1));
    EXPECT_EQ(HandPoser::GetFingerTipPositionWithOffset(two, 0.25f), Vector3(0, 0, 0.75f));
    a->transform().SetPosition(Vector3(0, 0, 1));  // both joints in one place: no direction
    EXPECT_EQ(HandPoser::GetFingerTipPositionWithOffset(two, 0.25f), Vector3(0, 0, 1));
}

TEST_F(HandPoserTest, SavingAtRunTimeOnlyLogsANotice) {
    // Outside the editor the call creates nothing, so looking the pose up afterwards finds no
    // asset.
    poser->SavePoseAsAsset();
    EXPECT_EQ(log.Matching("saved in the scene editor").size(), 1u);
    EXPECT_EQ(poser->GetHandPoseAsset("Default"), nullptr);
}

}  // namespace
}  // namespace tarn::test
