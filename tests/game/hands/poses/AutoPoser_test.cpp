/*
 * Checks the search that closes each finger from an open pose toward a closed one until it meets a
 * solid collider, and the component that applies the result over time. SetUp builds a hand model
 * and loads the two poses that results are compared with. Most tests place boxes and call
 * GetAutoPose, which returns joint rotations without moving the hand, or nothing when a pose is
 * missing. The later ones step the world instead and read the joints of the HandPoser. Angles are
 * in degrees, and zero means that a joint matches the pose exactly.
 */
#include "game/hands/poses/AutoPoser.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "scenes/hands/HandModelBuilder.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::AutoPoser;
using Tarn::FingerJoint;
using Tarn::HandPose;
using Tarn::HandPoser;

class AutoPoserTest : public WorldTest {
protected:
    void SetUp() override {
        Tarn::HandModelOptions o;
        // No animator, so the joints are left to the poser and the auto poser.
        o.animator = false;
        hand = Tarn::BuildHandModel("Hand", nullptr, o);
        poser = hand->GetComponent<HandPoser>();
        autoPoser = hand->GetComponent<AutoPoser>();
        open = HandPose::Load("Open");
        closed = HandPose::Load("Closed");
        Step();
    }
    // A solid box whose centre sits on a finger's tip in the open pose.
    BoxCollider* BoxAtTip(Transform& tip, Transform* parent = nullptr) {
        GameObject* box = Make("Box", parent);
        box->transform().SetPosition(tip.Position());
        auto* c = box->AddComponent<BoxCollider>();
        c->size = Vector3(0.01f);
        return c;
    }
    static float AngleTo(const Transform& t, const FingerJoint& j) {
        return Quat::Angle(t.LocalRotation(), j.LocalRotation);
    }

    GameObject* hand = nullptr;
    HandPoser* poser = nullptr;
    AutoPoser* autoPoser = nullptr;
    std::shared_ptr<HandPose> open, closed;
};

TEST_F(AutoPoserTest, FingerTouchingNothingClosesFullyInAllPasses) {
    // Puts the joints in the open pose at once, without a step, so the last check can tell whether
    // the search restored them.
    poser->UpdateHandPose(*open, false);
    const auto found = autoPoser->GetAutoPose();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(autoPoser->PassCount(), AutoPoser::kMaxPasses);
    EXPECT_FALSE(autoPoser->CollisionDetected());
    for (size_t j = 0; j < 3; ++j)
        EXPECT_EQ(
            Quat::Angle(found->IndexJoints[j].LocalRotation, closed->Joints.IndexJoints[j].LocalRotation),
            0.0f);
    // The search leaves the hand as it found it.
    EXPECT_EQ(AngleTo(*poser->IndexJoints[0], open->Joints.IndexJoints[0]), 0.0f);
}

// The first pass already turns the joint by about one degree before the touch ends the search, so
// the result is 1 degree from open and not 0. Fingers are searched separately: the middle finger
// touches nothing and still closes fully.
TEST_F(AutoPoserTest, FingerAlreadyTouchingStopsAfterItsFirstPass) {
    BoxAtTip(*autoPoser->IndexFingerCollider->transform().Parent());
    BoxAtTip(autoPoser->IndexFingerCollider->transform());
    const auto found = autoPoser->GetAutoPose();
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(autoPoser->CollisionDetected());
    for (size_t j = 0; j < 3; ++j)
        EXPECT_NEAR(
            Quat::Angle(found->IndexJoints[j].LocalRotation, open->Joints.IndexJoints[j].LocalRotation), 1.0f,
            0.2f);
    EXPECT_EQ(Quat::Angle(found->MiddleJoints[0].LocalRotation, closed->Joints.MiddleJoints[0].LocalRotation),
              0.0f);
}

TEST_F(AutoPoserTest, OwnCollidersAndTriggersNeverStopAFinger) {
    Transform& tip = autoPoser->IndexFingerCollider->transform();
    // Both boxes sit exactly where a solid foreign one would stop the finger, so a full close
    // means that each was passed over for its own reason.
    BoxAtTip(tip, &tip);              // the hand's own collider
    BoxAtTip(tip)->isTrigger = true;  // someone else's trigger
    const auto found = autoPoser->GetAutoPose();
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(autoPoser->CollisionDetected());
    EXPECT_EQ(Quat::Angle(found->IndexJoints[0].LocalRotation, closed->Joints.IndexJoints[0].LocalRotation),
              0.0f);
}

TEST_F(AutoPoserTest, FingerWrapsAroundAnObjectInFrontOfIt) {
    // A bar under the fingers, a few centimetres below the palm: the index bends until it meets it.
    GameObject* bar = Make("Bar");
    bar->transform().SetPosition(hand->transform().Position() + Vector3(0.0f, -0.06f, 0.1f));
    bar->AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.02f, 0.02f);
    const auto found = autoPoser->GetAutoPose();
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(autoPoser->CollisionDetected());
    const float bent =
        Quat::Angle(found->IndexJoints[0].LocalRotation, open->Joints.IndexJoints[0].LocalRotation);
    // A finger stopped in its first pass would be bent by only about one degree, so this asks for
    // a real search before the contact. The upper bound asks that the bar ends it.
    EXPECT_GT(bent, 5.0f);
    EXPECT_LT(bent, 75.0f);
}

TEST_F(AutoPoserTest, WithoutItsPosesTheSearchFindsNothing) {
    autoPoser->ClosedHandPose = nullptr;
    EXPECT_FALSE(autoPoser->GetAutoPose().has_value());
    // The closed pose is put back first, so the second empty result can come only from the missing
    // InspectedPose.
    autoPoser->ClosedHandPose = closed;
    autoPoser->InspectedPose = nullptr;
    EXPECT_FALSE(autoPoser->GetAutoPose().has_value());
}

TEST_F(AutoPoserTest, BurstPosesForAFifthOfASecond) {
    // Switches continuous posing on for 0.2 s. The checks stand on both sides of that: 0.15 s and
    // one step after the start it still runs, and after another 0.1 s it has switched itself off.
    autoPoser->UpdateAutoPoseOnce();
    EXPECT_TRUE(autoPoser->UpdateContinuously);
    Step();
    EXPECT_GT(AngleTo(*poser->IndexJoints[0], open->Joints.IndexJoints[0]), 1.0f);  // lerping toward the fist
    StepSeconds(0.15f);
    EXPECT_TRUE(autoPoser->UpdateContinuously);
    StepSeconds(0.1f);
    EXPECT_FALSE(autoPoser->UpdateContinuously);
    const Quaternion kept = poser->IndexJoints[0]->LocalRotation();
    Step(5);
    EXPECT_EQ(Quat::Angle(kept, poser->IndexJoints[0]->LocalRotation()), 0.0f);  // the pose stays
}

TEST_F(AutoPoserTest, IdlePoseShowsUntilAFingerTouches) {
    autoPoser->IdleHandPose = open;
    autoPoser->UpdateContinuously = true;
    // Starting from the fist makes the result clear: the fingers can be open at the end only
    // because the idle pose was applied. With no object near, the search alone would keep them
    // closed.
    poser->UpdateHandPose(*closed, false);
    StepSeconds(1.0f);
    EXPECT_EQ(AngleTo(*poser->IndexJoints[0], open->Joints.IndexJoints[0]), 0.0f);
}

TEST_F(AutoPoserTest, InTheEditorANewAutoPoserTakesTheStockPoses) {
    auto stock = [](const char* name) {
        auto pose = std::make_shared<HandPose>();
        pose->PoseName = name;
        HandPose::Register(pose);
        return pose;
    };
    // The stock poses are looked up by these names, so they have to be registered before a
    // component is added.
    const auto defaultPose = stock("Default");
    const auto fist = stock("Fist");
    auto* atRunTime = Make("Run")->AddComponent<AutoPoser>();
    EXPECT_EQ(atRunTime->OpenHandPose, nullptr);
    // The poses are taken when the component is added, so the editor flag must be set before that.
    // The one added earlier, at run time, has no open pose.
    world->SetIsEditor(true);
    auto* inEditor = Make("Edit")->AddComponent<AutoPoser>();
    EXPECT_EQ(inEditor->OpenHandPose, defaultPose);
    EXPECT_EQ(inEditor->ClosedHandPose, fist);
}

}  // namespace
}  // namespace tarn::test
