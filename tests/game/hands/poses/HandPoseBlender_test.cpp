/*
 * Checks how a hand's joints follow two poses that are mixed by separate finger amounts. The
 * fixture builds a hand with the blender on and the other two drivers off, loads the open and
 * closed poses, and lets one frame pass. Each blending test sets amounts, steps the world or calls
 * an update directly, and then reads joint rotations back through the poser to compare them with
 * the poses. The last two tests leave out something the blender needs and count the warnings over
 * several frames.
 */
#include "game/hands/poses/HandPoseBlender.h"

#include <cmath>

#include "scenes/hands/HandModelBuilder.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::HandPose;
using Tarn::HandPoseBlender;
using Tarn::HandPoser;

// A quaternion and its negation are the same rotation, so the sign of the dot product is dropped.
// The dot of unit quaternions is the cosine of half the angle between them, so this limit lets
// through roughly 0.05 degrees.
bool Same(const Quaternion& a, const Quaternion& b) {
    return std::fabs(Quat::Dot(a, b)) > 1.0f - 1e-7f;
}

class HandPoseBlenderTest : public WorldTest {
protected:
    void SetUp() override {
        Tarn::HandModelOptions o;
        o.autoPoser = false;
        o.animator = false;
        o.blender = true;
        hand = Tarn::BuildHandModel("Hand", nullptr, o);
        poser = hand->GetComponent<HandPoser>();
        blender = hand->GetComponent<HandPoseBlender>();
        open = HandPose::Load("Open");
        closed = HandPose::Load("Closed");
        Step();
    }
    // The index root's blend toward the closed pose, from its rotation.
    float IndexBlend() const {
        const Quaternion a = open->Joints.IndexJoints[0].LocalRotation;
        const Quaternion b = closed->Joints.IndexJoints[0].LocalRotation;
        // With the poses 50 degrees apart and the joint 20 degrees from open, this gives 0.4. The
        // angle has no sign, and the two poses must differ at this joint or the division is by
        // zero.
        return Quat::Angle(a, poser->IndexJoints[0]->LocalRotation()) / Quat::Angle(a, b);
    }

    GameObject* hand = nullptr;
    HandPoser* poser = nullptr;
    HandPoseBlender* blender = nullptr;
    std::shared_ptr<HandPose> open, closed;
};

// For the range 0.2 to 0.6, a value of 0.5 gives 0.2 + 0.5 * 0.4 = 0.4. A value of 3 counts as 1
// and gives 0.6, and -1 counts as 0 and gives 0.2.
TEST_F(HandPoseBlenderTest, IndexAmountIsMinPlusClampedValueTimesRange) {
    const struct {
        float min, max, value, expected;
    } cases[] = {
        {0.0f, 1.0f, 0.5f, 0.5f},  {0.2f, 0.6f, 0.5f, 0.4f}, {0.2f, 0.6f, 3.0f, 0.6f},
        {0.2f, 0.6f, -1.0f, 0.2f}, {0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        blender->SetIndexBlend(c.min, c.max);
        blender->IndexValue = c.value;
        Step();
        EXPECT_NEAR(IndexBlend(), c.expected, 0.01f) << c.min << ".." << c.max << " at " << c.value;
    }
}

TEST_F(HandPoseBlenderTest, GripOneAppliesTheSecondPoseToTheLastThreeFingersExactly) {
    blender->GripValue = 1.0f;
    Step();
    const struct {
        const Tarn::TransformList& joints;
        const std::vector<Tarn::FingerJoint>& target;
    } fingers[] = {{poser->MiddleJoints, closed->Joints.MiddleJoints},
                   {poser->RingJoints, closed->Joints.RingJoints},
                   {poser->PinkyJoints, closed->Joints.PinkyJoints}};
    for (const auto& f : fingers)
        for (size_t j = 0; j < f.joints.size(); ++j)
            EXPECT_TRUE(Same(f.joints[j]->LocalRotation(), f.target[j].LocalRotation))
                << f.target[j].TransformName;
    EXPECT_EQ(blender->RingValue, 1.0f);
    // The grip leaves the index finger alone, which still shows the first pose.
    EXPECT_TRUE(Same(poser->IndexJoints[0]->LocalRotation(), open->Joints.IndexJoints[0].LocalRotation));

    // Letting go must bring the fingers all the way back, so a blend may not build on the
    // rotations the last one left.
    blender->GripValue = 0.0f;
    Step();
    EXPECT_TRUE(Same(poser->MiddleJoints[1]->LocalRotation(), open->Joints.MiddleJoints[1].LocalRotation));
    EXPECT_TRUE(Same(poser->RingJoints[0]->LocalRotation(), open->Joints.RingJoints[0].LocalRotation));
}

TEST_F(HandPoseBlenderTest, MiddleFingerReadsMiddleValueNotItsArgument) {
    // No frame is stepped in this test, so the finger moves only through the direct calls below.
    // Each call passes the opposite of MiddleValue, which shows which of the two decides.
    blender->UpdatePose = false;
    poser->UpdateHandPose(*open, false);
    blender->MiddleValue = 0.0f;
    blender->UpdateMiddle(1.0f);
    EXPECT_TRUE(Same(poser->MiddleJoints[0]->LocalRotation(), open->Joints.MiddleJoints[0].LocalRotation));
    blender->MiddleValue = 1.0f;
    blender->UpdateMiddle(0.0f);
    EXPECT_TRUE(Same(poser->MiddleJoints[0]->LocalRotation(), closed->Joints.MiddleJoints[0].LocalRotation));
}

TEST_F(HandPoseBlenderTest, MissingSecondPoseWarnsOnceAndShowsTheFirst) {
    blender->Pose2 = nullptr;
    // Both amounts are at full, so the index would leave the open pose if anything were blended
    // in.
    blender->GripValue = 1.0f;
    blender->IndexValue = 1.0f;
    Step(5);
    EXPECT_EQ(log.Matching("has no second pose").size(), 1u);
    EXPECT_TRUE(Same(poser->IndexJoints[0]->LocalRotation(), open->Joints.IndexJoints[0].LocalRotation));
}

TEST_F(HandPoseBlenderTest, MissingPoserWarnsOnce) {
    GameObject* bare = Make("Bare");
    auto* lone = bare->AddComponent<HandPoseBlender>();
    // Both poses are given, which leaves the poser as the one thing missing.
    lone->Pose1 = open;
    lone->Pose2 = closed;
    Step(5);
    EXPECT_EQ(log.Matching("has no hand poser").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
