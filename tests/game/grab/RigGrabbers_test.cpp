/*
 * Checks the grabbing hands that the player rig builder adds on request, and that an object given
 * to one of them stays there. The first test builds a rig without and one with the option and
 * inspects the parts of each hand. The second puts a clip at the right hand, grabs it from code
 * and raises the controller for 60 frames. Both find the hands by their path in the rig, so
 * renaming a rig object breaks the lookup.
 */
#include "engine/physics/FixedJoint.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::Grabber;

class RigGrabbersTest : public GrabTest {
protected:
    void SetUp() override {
        // The floor is 1 m thick and centred at -0.5, which puts its top at y = 0.
        Wall("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 1.0f, 20.0f));
        Pose(true, Vector3(0.25f, 1.2f, 0.3f));
        Pose(false, Vector3(-0.25f, 1.2f, 0.3f));
        SimulatedXR::SetPose(rig.head, Vector3(0.0f, 1.7f, 0.0f), Quat::Identity());
    }
    // The first letter of the name picks the controller: L for left, anything else for right. A
    // path that does not exist gives null, so callers must check before use.
    Grabber* HandOf(GameObject& player, const char* name) {
        Transform* t = player.transform().Find(
            std::string("CameraRig/TrackingSpace/") +
            (name[0] == 'L' ? "LeftControllerAnchor/" : "RightControllerAnchor/") + name);
        return t ? t->gameObject().GetComponent<Grabber>() : nullptr;
    }
};

TEST_F(RigGrabbersTest, TheOptionPutsAGrabbingHandUnderEachController) {
    Tarn::PlayerRigOptions plain;
    GameObject* without = Tarn::BuildPlayerRig(plain);
    EXPECT_EQ(without->GetComponentInChildren<Grabber>(), nullptr) << "off by default";

    Tarn::PlayerRigOptions options;
    options.grabbers = true;
    GameObject* player = Tarn::BuildPlayerRig(options);
    const struct {
        const char* name;
        Tarn::ControllerHand side;
    } hands[] = {{"LeftHandGrabber", Tarn::ControllerHand::Left},
                 {"RightHandGrabber", Tarn::ControllerHand::Right}};
    for (const auto& h : hands) {
        // The search starts from this player, so the plain rig built earlier and still in the
        // scene cannot be found by mistake.
        Grabber* g = HandOf(*player, h.name);
        ASSERT_NE(g, nullptr) << h.name;
        EXPECT_EQ(g->HandSide, h.side);
        auto* body = g->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        // A kinematic body ignores forces and follows the controller, and a trigger sphere notices
        // objects without pushing them away.
        EXPECT_TRUE(body->isKinematic);
        EXPECT_FALSE(body->useGravity);
        auto* sphere = g->GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->isTrigger);
        EXPECT_NE(g->GetComponent<Tarn::GrabbablesInTrigger>(), nullptr);
        ASSERT_TRUE(g->velocityTracker);
        // The tracker keeps its own hand setting, which has to agree with the grabber's or a throw
        // would use the other controller's motion.
        EXPECT_EQ(g->velocityTracker->controllerHand, h.side);
    }
}

// What the demonstration script relies on: ammunition put at the hand with GrabGrabbable stays there.
TEST_F(RigGrabbersTest, GrabGrabbableLeavesTheObjectInTheHand) {
    Tarn::PlayerRigOptions options;
    options.grabbers = true;
    GameObject* player = Tarn::BuildPlayerRig(options);
    Step(10);
    Grabber* right = HandOf(*player, "RightHandGrabber");
    ASSERT_NE(right, nullptr);

    // Created well above the hand, so that closing the grip below finds no clip in reach; the grab
    // must come from the direct call.
    Grabbable* clip = Cube("Clip", Vector3(0.0f, 5.0f, 0.0f), [](Grabbable& g) {
        g.GrabPhysics = Tarn::GrabPhysicsMode::FixedJoint;
        g.GrabMechanic = Tarn::GrabMechanicKind::Snap;
    });
    GameObject* point = Make("Grip Point", &clip->transform());
    point->transform().SetLocalPosition(Vector3(0.0f, 0.03f, 0.0f));
    clip->GrabPoints.push_back(&point->transform());

    Grip(true, 1.0f);
    Step();
    // The grip point sits 3 cm above the clip's origin, so lowering the clip by as much brings the
    // point exactly to the hand.
    clip->transform().SetPosition(right->transform().Position() - Vector3(0.0f, 0.03f, 0.0f));
    right->GrabGrabbable(clip);
    EXPECT_EQ(right->HeldGrabbable.Get(), clip);
    EXPECT_NEAR(Vec3::Distance(clip->GrabPositionOffset(), Vector3(0.0f, 0.03f, 0.0f)), 0.0f, 1e-6f);
    for (int i = 1; i <= 60; ++i) {
        // The hand climbs at 0.3 m/s, about 3.3 mm a frame and 0.2 m in all, so a clip left behind
        // would far exceed the 2 cm allowed below.
        Pose(true, Vector3(0.25f, 1.2f + 0.3f * i * kFrame, 0.3f));
        Step();
    }
    EXPECT_EQ(right->HeldGrabbable.Get(), clip);
    EXPECT_TRUE(clip->BeingHeld);
    EXPECT_LT(Vec3::Distance(point->transform().Position(), right->transform().Position()), 0.02f);
}

}  // namespace
}  // namespace tarn::test
