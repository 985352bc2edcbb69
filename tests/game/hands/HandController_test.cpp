/*
 * Checks how a hand controller turns grip, trigger and touch readings, together with the pose kind
 * of the held object, into amounts, animator settings and finger joint poses. Build() assembles a
 * player rig with the hand under the right controller's anchor and keeps pointers to the parts
 * that show the result: controller, hand poser, auto poser and animator. Press() sets device
 * readings that take effect on the next step, and Grab() and Release() go through the real
 * grabber. The tests then read the parts back, often after a wait for blending to settle.
 */
#include "game/hands/HandController.h"

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/GrabPoint.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/hands/poses/AutoPoser.h"
#include "game/hands/poses/HandPoseBlender.h"
#include "game/hands/poses/HandPoser.h"
#include "game/input/ControllerOffsetHelper.h"
#include "game/input/InputBridge.h"
#include "scenes/hands/HandModelBuilder.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using namespace Tarn;
namespace U = CommonUsages;

// Counts the drops it sees, so a test can tell a release is handled once.
class CountingHandController : public HandController {
public:
    int drops = 0;
    // Counts first and then passes on, so the hand under test behaves like a plain HandController.
    void OnGrabDrop() override {
        ++drops;
        HandController::OnGrabDrop();
    }
};

class HandControllerTest : public WorldTest {
protected:
    void SetUp() override { Build(DeviceFamily::OculusQuest); }

    // The player rig with its grabbers, and on the right anchor a hand as the rig's hands option makes
    // one, with controller offsets.
    void Build(DeviceFamily family, IdleHandPoseType idle = IdleHandPoseType::HandPoser) {
        MakeRig(family);
        SimulatedXR::SetPose(rig.right, Vector3(0.2f, 1.2f, 0.3f), Quat::Identity());
        Time::SetFixedDeltaTime(kFrame);
        world->BeginBuild(world->ActiveScene());
        bridge = Make("InputBridge")->AddComponent<InputBridge>();
        bridge->CheckFixedDeltaTime = false;
        PlayerRigOptions options;
        options.grabbers = true;
        options.smoothLocomotion = false;
        options.gravity = false;
        GameObject* player = BuildPlayerRig(options);
        anchor = player->transform().Find("CameraRig/TrackingSpace/RightControllerAnchor");
        GameObject* hand = Make("RightHand", anchor);
        offsets = hand->AddComponent<ControllerOffsetHelper>();
        offsets->OffsetPosition = Vector3(0.0f, -0.01f, -0.04f);
        offsets->OffsetRotation = Vector3(30.0f, 0.0f, 0.0f);
        controller = hand->AddComponent<CountingHandController>();
        controller->HandAnchor = anchor;
        controller->IdlePoseType = idle;
        grabber = anchor->gameObject().GetComponentInChildren<Grabber>();
        controller->grabber = grabber;
        GameObject* model = BuildHandModel("HandModel", &hand->transform(), {});
        poser = model->GetComponent<HandPoser>();
        autoPoser = model->GetComponent<AutoPoser>();
        animator = model->GetComponent<Animator>();
        world->EndBuild();
        // Tests compare these pointers with the pose the controller picked, so they count on Load
        // returning the same object for the same name.
        closed = HandPose::Load("Closed");
        open = HandPose::Load("Open");
        Step();
    }

    void Press(float grip, float trigger, bool indexNear, bool thumbNear = false) {
        SimulatedXR::SetFeature(rig.right, U::grip, grip);
        SimulatedXR::SetFeature(rig.right, U::trigger, trigger);
        SimulatedXR::SetFeature(rig.right, U::indexTouch, indexNear ? 1.0f : 0.0f);
        SimulatedXR::SetFeature(rig.right, U::thumbTouch, thumbNear ? 1.0f : 0.0f);
    }

    // A 10 cm box in the right hand's reach, set up before its creation step as a scene would.
    Grabbable* MakeGrabbable(HandPoseKind kind, std::shared_ptr<HandPose> pose = nullptr,
                             const std::function<void(Grabbable&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* g = Make("Held");
        // Placed on the grabber and without gravity, so it is still in reach when the grip closes.
        g->transform().SetPosition(grabber->transform().Position());
        g->AddComponent<Rigidbody>()->useGravity = false;
        g->AddComponent<BoxCollider>()->size = Vector3(0.1f);
        auto* grabbable = g->AddComponent<Grabbable>();
        grabbable->handPoseType = kind;
        grabbable->SelectedHandPose = std::move(pose);
        // Last before EndBuild, so settings can replace the values above and add grab points
        // before the object starts.
        if (settings) settings(*grabbable);
        world->EndBuild();
        return grabbable;
    }
    // A grab point whose pose and ranges the object takes while it is held there.
    static void AddGrabPoint(Grabbable& g, HandPoseKind kind, std::shared_ptr<HandPose> pose, float indexMin,
                             float indexMax, float thumbMin, float thumbMax) {
        auto* point = GameObject::Create("Grab Point", &g.transform())->AddComponent<GrabPoint>();
        point->handPoseType = kind;
        point->SelectedHandPose = std::move(pose);
        point->IndexBlendMin = indexMin;
        point->IndexBlendMax = indexMax;
        point->ThumbBlendMin = thumbMin;
        point->ThumbBlendMax = thumbMax;
        g.GrabPoints.push_back(&point->transform());
    }

    // A real grab: the grip closes on the object in reach.
    void Grab(Grabbable* g, float trigger = 0.0f, bool indexNear = false, bool thumbNear = false) {
        Press(1.0f, trigger, indexNear, thumbNear);
        // Two frames leave time for both the grab and the controller's answer to it. A failed
        // ASSERT here ends this helper alone; the calling test goes on.
        Step(2);
        ASSERT_EQ(grabber->HeldGrabbable.Get(), g);
    }
    void Release() {
        Press(0.0f, 0.0f, false);
        Step();
        ASSERT_FALSE(grabber->HoldingItem());
    }
    // Lets go and takes the object away, so the next grab finds only the next object.
    void ReleaseAndRemove(Grabbable* g) {
        Release();
        DestroyImmediate(&g->gameObject());
    }

    // Degrees by which the first index joint is turned from identity; the tests use this one joint
    // to tell how far the finger is bent.
    float IndexAngle() const { return Quat::Angle(poser->IndexJoints[0]->LocalRotation(), Quat::Identity()); }

    InputBridge* bridge = nullptr;
    Transform* anchor = nullptr;
    ControllerOffsetHelper* offsets = nullptr;
    CountingHandController* controller = nullptr;
    Grabber* grabber = nullptr;
    HandPoser* poser = nullptr;
    AutoPoser* autoPoser = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<HandPose> closed, open;
};

TEST_F(HandControllerTest, StartPutsTheHandOnItsAnchorWithTheControllerOffsets) {
    Transform& hand = controller->transform();
    EXPECT_EQ(hand.Parent(), anchor);
    EXPECT_LT(Vec3::Distance(hand.LocalPosition(), offsets->OffsetPosition), 1e-6f);
    EXPECT_NEAR(hand.LocalEulerAngles().x, 30.0f, 1e-3f);
    EXPECT_EQ(controller->grabber.Get(), grabber);
    // Build() does not set HandAnimator, so the controller has to find it on the model itself.
    EXPECT_EQ(controller->HandAnimator.Get(), animator);
}

TEST_F(HandControllerTest, PointAmountFollowsTriggerTouchAndBackEnd) {
    // The rows fit one rule: (1 - trigger) × 0.5, or × 0.25 for SteamVR, then raised to 1 if a
    // touch-capable controller reports the finger lifted and the result is not 0, or if there is
    // no touch and the trigger is at 0. Trigger 0.2 without touch gives 0.8 × 0.5 = 0.4, on
    // SteamVR 0.8 × 0.25 = 0.2.
    const struct {
        bool supportsTouch;
        bool steam;
        bool indexNear;
        float trigger;
        float point;
    } cases[] = {
        {true, false, true, 0.0f, 0.5f},                                      // finger resting on the trigger
        {true, false, true, 0.5f, 0.25f},  {true, false, true, 1.0f, 0.0f},   // pulled fully
        {true, false, false, 0.0f, 1.0f},                                     // finger lifted
        {true, false, false, 0.5f, 1.0f},  {true, false, false, 1.0f, 0.0f},  // nothing left to point with
        {true, true, true, 0.0f, 0.25f},   {true, true, false, 0.4f, 1.0f},
        {false, false, true, 0.0f, 1.0f},  // without touch only an untouched trigger points
        {false, false, false, 0.2f, 0.4f}, {false, true, false, 0.2f, 0.2f},
    };
    for (const auto& c : cases) {
        // Back to XR input each round: after a SteamVR row the bridge would not read the new
        // presses.
        bridge->InputSource = InputSourceKind::XRInput;
        Press(0.3f, c.trigger, c.indexNear, true);
        Step();
        // The other back-end leaves the values as the XR read left them.
        if (c.steam) bridge->InputSource = InputSourceKind::SteamVR;
        bridge->SupportsIndexTouch = c.supportsTouch;
        Step();
        EXPECT_NEAR(controller->PointAmount, c.point, 1e-5f)
            << "touch " << c.supportsTouch << " steam " << c.steam << " near " << c.indexNear << " trigger "
            << c.trigger;
        EXPECT_FLOAT_EQ(controller->GripAmount, 0.3f);
        // The thumb is near in all rows, which reads as 0; a raised thumb reads as 1.
        EXPECT_EQ(controller->ThumbAmount, 0.0f);
    }
}

TEST_F(HandControllerTest, WithoutAGrabberTheAmountsReadZero) {
    // A closed grip with index and thumb lifted would read as 1, 1 and 1, so the zeros below come
    // from the disabled grabber.
    Press(1.0f, 0.0f, false);
    grabber->SetEnabled(false);
    Step();
    EXPECT_EQ(controller->GripAmount, 0.0f);
    EXPECT_EQ(controller->PointAmount, 0.0f);
    EXPECT_EQ(controller->ThumbAmount, 0.0f);
}

TEST_F(HandControllerTest, IdleHandBlendsTowardTheFistWithGrip) {
    Press(1.0f, 1.0f, true);
    StepSeconds(1.0f);
    HandPoseBlender* blender = controller->PoseBlender();
    ASSERT_NE(blender, nullptr);
    EXPECT_TRUE(blender->UpdatePose);
    EXPECT_NEAR(blender->GripValue, 1.0f, 1e-3f);
    EXPECT_NEAR(blender->IndexValue, 1.0f, 1e-3f);
    EXPECT_FALSE(animator->enabled());
    // With the blend at 1 the joint should match the Closed pose itself, within half a degree.
    EXPECT_NEAR(IndexAngle(), Quat::Angle(closed->Joints.IndexJoints[0].LocalRotation, Quat::Identity()),
                0.5f);

    Press(0.0f, 0.0f, true);
    StepSeconds(1.0f);
    EXPECT_NEAR(blender->IndexValue, 0.1f, 1e-3f);  // a resting finger stays slightly bent
    EXPECT_NEAR(blender->GripValue, 0.0f, 1e-3f);
}

TEST_F(HandControllerTest, ValveIndexWithFingerTrackingLeavesTheIdleValuesAlone) {
    for (bool tracking : {true, false}) {
        // Build() runs again on the new world and replaces the fixture's pointers, which until
        // then refer to objects of the old one.
        world = std::make_unique<World>();
        Build(DeviceFamily::ValveIndex);
        controller->UseIndexFingerTracking = tracking;
        ASSERT_TRUE(bridge->IsValveIndexController());
        Press(1.0f, 1.0f, true);
        StepSeconds(0.5f);
        // Full grip either way: with tracking on the idle GripValue stays low, with it off the
        // half second carries it past 0.5.
        EXPECT_EQ(controller->PoseBlender()->GripValue > 0.5f, !tracking) << tracking;
    }
}

TEST_F(HandControllerTest, AnimatorObjectWithoutGrabPointGripsFullyWithItsPose) {
    Grabbable* held = MakeGrabbable(HandPoseKind::AnimatorID, nullptr,
                                    [](Grabbable& g) { g.CustomHandPose = HandPoseId::PistolGrip; });
    // From these readings alone PointAmount would be (1 - 0.3) × 0.5 = 0.35 and ThumbAmount 1; an
    // animator object with no grab point overrides them with a full fist.
    Grab(held, 0.3f, true);
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(controller->GripAmount, 1.0f);
    EXPECT_EQ(controller->PointAmount, 0.0f);
    EXPECT_EQ(controller->ThumbAmount, 0.0f);
    EXPECT_EQ(animator->GetInteger("Pose"), 50);
    EXPECT_EQ(animator->GetLayerWeight(2), 0.0f);

    // Set while the object is still held, so the release finds the animator as the idle pose and
    // puts Pose back to 0.
    controller->IdlePoseType = IdleHandPoseType::Animator;
    Release();
    Step();
    EXPECT_EQ(animator->GetInteger("Pose"), 0);
}

TEST_F(HandControllerTest, AnimatorObjectAtAGrabPointBlendsLayersByRawAmounts) {
    Grabbable* held = MakeGrabbable(HandPoseKind::AnimatorID, nullptr, [](Grabbable& g) {
        AddGrabPoint(g, HandPoseKind::AnimatorID, nullptr, 0.2f, 0.6f, 0.1f, 0.5f);
    });
    Grab(held, 0.0f, false, false);  // finger lifted: point 1; thumb raised: 1
    // Without an active grab point the object would get the forced amounts of the test above, and
    // the weight of layer 2 would be 0.
    ASSERT_NE(held->ActiveGrabPoint, nullptr);
    EXPECT_EQ(animator->GetFloat("Flex"), 1.0f);
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 0.6f);  // max × amount, the minimum left out
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.5f);
    EXPECT_EQ(controller->GripAmount, 1.0f);  // the grip itself, not forced
}

TEST_F(HandControllerTest, GrabChangeSwitchesByPoseKind) {
    struct Case {
        HandPoseKind kind;
        bool animatorOn;
        bool poserPose;
        bool autoPosing;
    };
    const Case cases[] = {
        {HandPoseKind::AnimatorID, true, false, false},
        {HandPoseKind::HandPose, false, true, false},
        {HandPoseKind::AutoPoseOnce, false, false, true},
        {HandPoseKind::AutoPoseContinuous, false, false, true},
    };
    for (const Case& c : cases) {
        // The HandPose row leaves the closed pose in the poser; clearing it keeps the later rows
        // from seeing it.
        poser->CurrentPose = nullptr;
        Grabbable* held = MakeGrabbable(c.kind, c.kind == HandPoseKind::HandPose ? closed : nullptr);
        Grab(held);
        EXPECT_EQ(controller->PreviousHeldObject.Get(), &held->gameObject());
        EXPECT_EQ(animator->enabled(), c.animatorOn) << static_cast<int>(c.kind);
        EXPECT_EQ(poser->CurrentPose == closed, c.poserPose) << static_cast<int>(c.kind);
        // Right after the grab both auto pose kinds run continuously; the one-time kind stops
        // after a short burst, as the next test checks.
        EXPECT_EQ(autoPoser->UpdateContinuously, c.autoPosing) << static_cast<int>(c.kind);
        ReleaseAndRemove(held);
        Step();
        EXPECT_EQ(controller->PreviousHeldObject.Get(), nullptr);
    }
}

TEST_F(HandControllerTest, AutoPoseOnceEndsAfterItsBurstAndNoneChangesNothing) {
    Grabbable* first = MakeGrabbable(HandPoseKind::AutoPoseOnce);
    Grab(first);
    EXPECT_TRUE(autoPoser->UpdateContinuously);
    StepSeconds(0.3f);
    EXPECT_FALSE(autoPoser->UpdateContinuously);
    ReleaseAndRemove(first);

    const Quaternion before = poser->IndexJoints[0]->LocalRotation();
    const bool animatorBefore = animator->enabled();
    // Without an idle pose nothing but the held object could move the fingers, and kind None must
    // not, so the joint has to stay exactly where it was.
    controller->IdlePoseType = IdleHandPoseType::None;
    Grabbable* other = MakeGrabbable(HandPoseKind::None);
    Grab(other);
    Step(10);
    EXPECT_EQ(controller->PreviousHeldObject.Get(), &other->gameObject());
    EXPECT_EQ(animator->enabled(), animatorBefore);
    EXPECT_FALSE(autoPoser->UpdateContinuously);
    EXPECT_EQ(Quat::Angle(before, poser->IndexJoints[0]->LocalRotation()), 0.0f);
}

TEST_F(HandControllerTest, HandPoseObjectWithoutPoseGetsTheClosedPose) {
    Grabbable* held = MakeGrabbable(HandPoseKind::HandPose);
    // The controller fills in the missing pose on the object itself, not just in the poser.
    Grab(held);
    EXPECT_EQ(held->SelectedHandPose, closed);
    EXPECT_EQ(poser->CurrentPose, closed);
}

TEST_F(HandControllerTest, BlendingNeedsAnIndexRange) {
    const struct {
        // One nonzero end of the index range is enough to turn blending on; the thumb range of 0.2
        // to 0.8 alone does not.
        float indexMin, indexMax;
        bool blends;
    } cases[] = {{0.0f, 0.0f, false}, {0.0f, 0.5f, true}, {0.3f, 0.0f, true}};
    for (const auto& c : cases) {
        Grabbable* held = MakeGrabbable(HandPoseKind::HandPose, open, [&](Grabbable& g) {
            // The thumb range is always set.
            AddGrabPoint(g, HandPoseKind::HandPose, open, c.indexMin, c.indexMax, 0.2f, 0.8f);
        });
        Grab(held, 1.0f, true);
        Step(3);
        EXPECT_EQ(controller->UseBlending, c.blends) << c.indexMin << ".." << c.indexMax;
        HandPoseBlender* blender = controller->PoseBlender();
        ASSERT_NE(blender, nullptr);
        EXPECT_EQ(blender->UpdatePose, c.blends);
        if (c.blends) {
            EXPECT_EQ(blender->Pose1, open);
            EXPECT_EQ(blender->Pose2, closed);
            // The grip is fully closed, yet the blender gets 0, so the grip fingers stay with
            // Pose1 while the index follows the trigger.
            EXPECT_EQ(blender->GripValue, 0.0f);
            EXPECT_GT(IndexAngle(), 1.0f);  // the index bends inside its range
        }
        ReleaseAndRemove(held);
        Step();
    }
}

TEST_F(HandControllerTest, ReleaseIsHandledOnceByEventOrByPoll) {
    // Letting go raises the grabber's release event; an object destroyed in the hand raises none.
    for (bool letGo : {true, false}) {
        controller->drops = 0;
        Grabbable* held = MakeGrabbable(HandPoseKind::HandPose, closed);
        Grab(held);
        if (letGo)
            Release();
        else
            DestroyImmediate(&held->gameObject());
        // The extra frames let the per-frame check run after the event, which would show a second
        // drop for the same release. For the destroyed object this check is what notices the loss,
        // as no event comes.
        Step(3);
        EXPECT_EQ(controller->drops, 1) << letGo;
        EXPECT_EQ(controller->PreviousHeldObject.Get(), nullptr);
        // After a destroyed object the grip is still closed; it must open before the next Grab()
        // can close it.
        Press(0.0f, 0.0f, false);
        Step();
    }
}

TEST_F(HandControllerTest, OverridePosesEveryFrameWhateverIsHeld) {
    controller->HandPoseOverride = closed;
    // The object asks for the open pose, so finding the closed one shows the override comes first.
    Grab(MakeGrabbable(HandPoseKind::HandPose, open));
    StepSeconds(2.5f);
    EXPECT_EQ(poser->CurrentPose, closed);
    const Quaternion fist = poser->IndexJoints[0]->LocalRotation();
    EXPECT_NEAR(IndexAngle(), Quat::Angle(closed->Joints.IndexJoints[0].LocalRotation, Quat::Identity()),
                0.01f);
    // Long settled, yet a joint knocked out of place goes back: the poser is told of a change every frame.
    poser->IndexJoints[0]->SetLocalRotation(Quat::Identity());
    StepSeconds(1.0f);
    EXPECT_LT(Quat::Angle(poser->IndexJoints[0]->LocalRotation(), fist), 0.01f);
}

TEST_F(HandControllerTest, IdleNoneKeepsTheLastPoseAfterARelease) {
    controller->IdlePoseType = IdleHandPoseType::None;
    Grab(MakeGrabbable(HandPoseKind::HandPose, closed));
    StepSeconds(1.0f);
    const float held = IndexAngle();
    // Makes sure the fingers really reached a fist before the release; otherwise an unchanged open
    // hand would pass the comparison below.
    EXPECT_GT(held, 45.0f);
    Release();
    // A full second is enough for a return to the open hand, had the idle pose type started one.
    StepSeconds(1.0f);
    EXPECT_NEAR(IndexAngle(), held, 0.01f);
}

}  // namespace
}  // namespace tarn::test
