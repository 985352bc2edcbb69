/*
 * Checks how the player controller fits a body under a tracked head, measures the ground, brings
 * back a player who leaves the height bounds, and seats and releases the player. The body is
 * either a character-controller capsule or a rigidbody with a foot sphere, and the expected
 * numbers differ slightly between them. The tests move the head, the rig or a seat, step the
 * world, and compare transforms, capsule sizes and logged messages. Values a test sets before the
 * first step are in force when the controller starts, while parts added later may go unnoticed.
 */
#include <limits>

#include "engine/physics/CapsuleCollider.h"
#include "game/rig/PlayerClimbing.h"
#include "game/rig/PlayerTeleport.h"
#include "tests/game/rig/RigTest.h"

namespace tarn::test {
namespace {

using Tarn::MovementControllerType;
using Tarn::PlayerRigOptions;

constexpr float kOffset = -0.025f;  // the controller's default CharacterControllerYOffset

// Switches off smooth locomotion and its gravity option, so that what moves a capsule is the
// controller itself. A rigidbody rig still falls with these options, as the fall test below relies
// on.
PlayerRigOptions Still(MovementControllerType type = MovementControllerType::CharacterController) {
    PlayerRigOptions o;
    o.controllerType = type;
    o.smoothLocomotion = false;
    o.gravity = false;
    return o;
}

class PlayerControllerTest : public RigTest {};

TEST_F(PlayerControllerTest, BodyHeightFollowsTheHeadWithinTheClamps) {
    struct Case {
        const char* name;
        MovementControllerType type;
        bool headset;
        float minimum, maximum, head;
        float height;  // expected body height
    };
    // The rigidbody height is the head plus the offset: 1.7 - 0.025 = 1.675. The character capsule
    // comes out a millimetre shorter, at 1.674. The result is then clamped, so a head at 0.2 is
    // raised to 0.4. Without a headset the lower limit is at least 1 m, unless the minimum is
    // higher still, as with 1.2.
    const Case cases[] = {
        {"capsule follows the head", MovementControllerType::CharacterController, true, 0.4f, 3.0f, 1.7f,
         1.674f},
        {"capsule raised to the minimum", MovementControllerType::CharacterController, true, 0.4f, 3.0f, 0.2f,
         0.4f},
        {"capsule held at the maximum", MovementControllerType::CharacterController, true, 0.4f, 2.0f, 2.5f,
         2.0f},
        {"desktop capsule at least a metre", MovementControllerType::CharacterController, false, 0.4f, 3.0f,
         0.5f, 1.0f},
        {"desktop keeps a higher minimum", MovementControllerType::CharacterController, false, 1.2f, 3.0f,
         0.5f, 1.2f},
        {"rigidbody capsule follows the head", MovementControllerType::Rigidbody, true, 0.4f, 3.0f, 1.7f,
         1.675f},
        {"desktop rigidbody at least a metre", MovementControllerType::Rigidbody, false, 0.4f, 3.0f, 0.3f,
         1.0f},
        {"rigidbody held at the maximum", MovementControllerType::Rigidbody, true, 0.4f, 1.5f, 1.7f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        SetHeadset(c.headset);
        Floor();
        Rig(Still(c.type));
        // The limits are set before the first step, so the body is never sized with the default
        // ones.
        Controller().MinimumCapsuleHeight = c.minimum;
        Controller().MaximumCapsuleHeight = c.maximum;
        Head().SetLocalPosition(Vector3(0.0f, c.head, 0.0f));
        Step(3);

        // CameraHeight is the head's plain local height, whatever the clamps or the desktop raise
        // do to the body.
        EXPECT_FLOAT_EQ(Controller().CameraHeight, c.head);
        // With no headset worn, the camera rig is lifted by 1.65 m.
        const float raise = c.headset ? 0.0f : 1.65f;
        const float rigY = Controller().CameraRig->LocalPosition().y;
        if (c.type == MovementControllerType::CharacterController) {
            EXPECT_NEAR(Capsule()->height, c.height, 1e-5f);
            // The camera rig sits at the capsule's bottom, half a height below its centre, plus
            // the offset. A shorter capsule therefore puts the rig higher.
            EXPECT_NEAR(rigY, kOffset + Tarn::kRigCapsuleCenter - c.height / 2.0f + raise, 1e-5f);
        } else {
            auto* capsule = RigRoot().GetComponent<CapsuleCollider>();
            EXPECT_NEAR(capsule->height, c.height, 1e-5f);
            // The capsule stands on the foot sphere.
            EXPECT_NEAR(capsule->center.y, c.height / 2.0f + 0.16f, 1e-5f);
            EXPECT_NEAR(rigY, kOffset + 0.16f + raise, 1e-5f);
        }
    }
}

TEST_F(PlayerControllerTest, GroundDistanceIsSnappedToTheMillimetre) {
    struct Case {
        const char* name;
        float gap;     // measured gap below the controller's object, after its 0.0875 m
        float offset;  // DistanceFromGroundOffset
        float distance;
        bool grounded;
    };
    // The distance is the gap minus DistanceFromGroundOffset, rounded to 0.001: 0.0004 becomes 0,
    // and -0.087 - (-0.087) is 0 as well. A distance of 0.007 still counts as ground and 0.008
    // does not.
    const Case cases[] = {
        {"a fraction of a millimetre reads as zero", 0.0004f, 0.0f, 0.0f, true},
        {"seven millimetres still count as ground", 0.007f, 0.0f, 0.007f, true},
        {"eight millimetres do not", 0.008f, 0.0f, 0.008f, false},
        {"the rigidbody offset cancels its own gap", -0.087f, -0.087f, 0.0f, true},
        {"a metre up", 1.0f, 0.0f, 1.0f, false},
    };
    MeshFloor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object has no capsule and no rigidbody, so IsGrounded() rests on the measured
        // distance alone.
        GameObject* bare = Make("Bare");
        bare->transform().SetPosition(Vector3(0.0f, 0.0875f + c.gap, 0.0f));
        auto* controller = bare->AddComponent<Tarn::TarnPlayerController>();
        // A layer mask with only the lowest bit set.
        controller->GroundedLayers = 1;
        controller->DistanceFromGroundOffset = c.offset;
        Step(6);
        EXPECT_FLOAT_EQ(controller->DistanceFromGround, c.distance);
        EXPECT_EQ(controller->IsGrounded(), c.grounded);
        DestroyImmediate(bare);
    }
}

TEST_F(PlayerControllerTest, RigidbodyStandingOnABoxFloorFindsTheGroundBelow) {
    Floor();
    Rig(Still(MovementControllerType::Rigidbody));
    Head().SetLocalPosition(Vector3(0.0f, 1.7f, 0.0f));
    StepSeconds(0.5f);
    // The ray starts a hair above the floor, from inside the foot sphere.
    EXPECT_LT(Controller().DistanceFromGround, 1.0f);
    // The hit must be the floor's collider and not the foot sphere that the ray starts in.
    EXPECT_EQ(Controller().groundHit.collider, GameObject::Find("Floor")->GetComponent<BoxCollider>());
}

TEST_F(PlayerControllerTest, NoGroundWithinTwentyMetresReadsAsTheLargestFloat) {
    // Five metres beyond the reach of the ray.
    Floor(-25.0f);
    GameObject* bare = Make("Bare");
    auto* controller = bare->AddComponent<Tarn::TarnPlayerController>();
    controller->GroundedLayers = 1;
    controller->DistanceFromGroundOffset = 5.0f;  // not applied to a miss
    Step(6);
    EXPECT_EQ(controller->DistanceFromGround, std::numeric_limits<float>::max());
    EXPECT_FALSE(controller->IsGrounded());
}

TEST_F(PlayerControllerTest, CapsuleContactCountsAsGroundWhateverTheDistance) {
    Floor();
    Rig(Still());
    Controller().GroundedLayers = 0;                        // the ray sees nothing
    Controller().MinimumCapsuleHeight = Capsule()->height;  // keep the capsule's bottom where it is
    Capsule()->Move(Vector3(0.0f, -0.5f, 0.0f));
    Step(2);
    // The ray has found nothing, so only the capsule's contact can make the player count as
    // grounded below.
    EXPECT_EQ(Controller().DistanceFromGround, std::numeric_limits<float>::max());
    // IsGrounded() is asked straight after this move, because the capsule's contact state belongs
    // to its latest Move().
    Capsule()->Move(Vector3(0.0f, -0.5f, 0.0f));
    EXPECT_TRUE(Controller().IsGrounded());
}

TEST_F(PlayerControllerTest, OutOfBoundsReturnsToTheStartingPoint) {
    struct Case {
        const char* name;
        float minimum, maximum, height;
        bool returned;
    };
    // Both bounds are exclusive: a height of 5 stays under a maximum of 5, while 5.01 goes back.
    // With both at zero even -100 stays.
    const Case cases[] = {
        {"exactly at the top bound stays", -6000.0f, 5.0f, 5.0f, false},
        {"just above it returns", -6000.0f, 5.0f, 5.01f, true},
        {"below the bottom bound returns", -1.0f, 6000.0f, -1.5f, true},
        {"both bounds zero switch the check off", 0.0f, 0.0f, -100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        // Without this, the message of an earlier case would still be found and taken for a return
        // in this one.
        log.Clear();
        Floor();
        Rig(Still());
        Controller().MinElevation = c.minimum;
        Controller().MaxElevation = c.maximum;
        // This step lets the controller start where the rig was placed, before the rig is moved
        // out of bounds.
        Step(1);
        const Vector3 start = RigRoot().Position();
        RigRoot().SetPosition(Vector3(3.0f, c.height, 0.0f));
        Step(1);
        EXPECT_EQ(log.Contains("Player out of bounds; Returning to initial position."), c.returned);
        const Vector3 expected = c.returned ? start : Vector3(3.0f, c.height, 0.0f);
        EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), expected), 0.0f, 1e-4f);
    }
}

TEST_F(PlayerControllerTest, RigidbodyPutBackAfterAFallStopsAndStaysOnTheFloor) {
    Floor(0.0f, 0.05f);  // thin enough for a fast body to pass through
    PlayerRigOptions options = Still(MovementControllerType::Rigidbody);
    options.position = Vector3(0.0f, 0.0f, 0.0f);
    Rig(options);
    Controller().MinElevation = -30.0f;
    Step(2);
    RigRoot().SetPosition(Vector3(30.0f, 0.5f, 0.0f));  // off the floor's edge
    bool returned = false;
    // Falling some 30 m takes about 2.5 s under normal gravity. 400 frames of 1/90 s are about 4.4
    // s, so the loop has time to spare and still ends if the player is never returned.
    for (int i = 0; i < 400 && !returned; ++i) {
        Step(1);
        returned = log.Contains("Player out of bounds; Returning to initial position.");
    }
    ASSERT_TRUE(returned);
    // A body that had kept its fall speed would be moving at more than 20 m/s here and could go
    // through the thin floor.
    EXPECT_LT(Vec3::Magnitude(Body()->velocity()), 1.0f);
    StepSeconds(1.0f);
    EXPECT_NEAR(RigRoot().Position().y, 0.0f, 0.05f);
    // A second message would mean that the player fell through the floor and had to be returned
    // again.
    EXPECT_EQ(log.Count("Player out of bounds; Returning to initial position."), 1);
}

TEST_F(PlayerControllerTest, BodySlidesUnderTheHeadWhileTheHeadStaysPut) {
    Floor();
    Box("Wall", Vector3(0.0f, 1.0f, 1.0f), Vector3(4.0f, 2.0f, 0.2f));  // its near face at z = 0.9
    Rig(Still());
    Step(1);

    Head().SetLocalPosition(Vector3(0.3f, 1.7f, 0.0f));
    Step(1);
    // The body moves 0.3 m under the head, and the tracked space is shifted back by as much;
    // otherwise the head would be carried along to 0.6.
    EXPECT_NEAR(RigRoot().Position().x, 0.3f, 1e-3f);
    EXPECT_NEAR(Head().Position().x, 0.3f, 1e-3f);

    // Leaning through a wall: the body stops at it, the head goes on.
    Head().SetLocalPosition(Head().LocalPosition() + Vector3(0.0f, 0.0f, 1.5f));
    // Read after the lean but before the step: this is the world position that the body's move
    // must not disturb.
    const float headZ = Head().Position().z;
    Step(1);
    EXPECT_NEAR(Head().Position().z, headZ, 1e-4f);
    // The body's centre has to stop at least 0.1 m short of the wall's near face, give or take a
    // millimetre.
    EXPECT_LT(RigRoot().Position().z, 0.9f - 0.1f + 1e-3f);
}

TEST_F(PlayerControllerTest, HeadRightAboveTheBodyMovesNothing) {
    Floor();
    Tarn::PlayerRigOptions options = Still();
    // With locomotion present any following move would be announced, so an empty event list shows
    // that none was made.
    options.smoothLocomotion = true;
    Rig(options);
    Step(2);
    // Recording starts after two settling steps, so the moves that first place the body are not
    // counted.
    MoveEvents events;
    const Vector3 before = RigRoot().Position();
    Step(5);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(RigRoot().Position(), before);
}

TEST_F(PlayerControllerTest, HeadFollowingThroughTheLocomotionIsAnnounced) {
    Floor();
    PlayerRigOptions options = Still();
    // Present before the first frame, so the controller finds the locomotion and hands its
    // following moves to it.
    options.smoothLocomotion = true;
    Rig(options);
    Step(1);
    MoveEvents events;
    Head().SetLocalPosition(Vector3(0.0f, 1.7f, 0.2f));
    Step(1);
    // Following the head takes a single move, announced once before and once after.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"before", "after"}));
    EXPECT_NEAR(RigRoot().Position().z, 0.2f, 1e-3f);
}

TEST_F(PlayerControllerTest, RigidbodyStaysWhenALowCeilingHangsOverTheHead) {
    struct Case {
        const char* name;
        bool ceiling;
        float x;  // where the body ends up
    };
    const Case cases[] = {{"open sky: the body follows", false, 0.3f}, {"low ceiling: it stays", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        SetHeadset(true);
        Floor();
        // The box spans x from 0.3 to 0.7 and starts 0.55 m above the origin. It reaches the spot
        // the head moves to, x = 0.3, but does not hang over the body's starting place at x = 0.
        if (c.ceiling) Box("Ceiling", Vector3(0.5f, 0.6f, 0.0f), Vector3(0.4f, 0.1f, 1.0f));
        PlayerRigOptions options = Still(MovementControllerType::Rigidbody);
        options.smoothLocomotion = true;
        Rig(options);
        Head().SetLocalPosition(Vector3(0.0f, 1.7f, 0.0f));
        // The body first settles under the head, so that the later shift to 0.3 is the only thing
        // left to follow.
        Step(3);
        Head().SetLocalPosition(Vector3(0.3f, 1.7f, 0.0f));
        Step(2);
        EXPECT_NEAR(RigRoot().Position().x, c.x, 2e-3f);
    }
}

TEST_F(PlayerControllerTest, BodyTurnsWithTheHeadButTheTrackedSpaceDoesNot) {
    Floor();
    Rig(Still());
    Step(1);
    Transform& space = *Controller().TrackingSpace;
    const Quaternion spaceBefore = space.Rotation();
    // Pitch and yaw are both set to show that the body takes only the yaw and stays upright.
    Head().SetLocalRotation(Quat::Euler(20.0f, 90.0f, 0.0f));
    Step(1);
    EXPECT_NEAR(RigRoot().EulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(RigRoot().EulerAngles().y, 90.0f, 1e-3f);
    // As the body turns by 90 degrees the tracked space is turned back by the same amount; without
    // that the head would end up facing 180.
    EXPECT_NEAR(Quat::Angle(space.Rotation(), spaceBefore), 0.0f, 1e-2f);
    EXPECT_NEAR(Head().EulerAngles().y, 90.0f, 1e-2f);
}

// A climbing companion that reports whatever the test says.
class HeldClimbing : public Tarn::PlayerClimbing {
public:
    bool gripping = false;
    bool GrippingAtLeastOneClimbable() override { return gripping; }
};

TEST_F(PlayerControllerTest, ClimbingSizesTheCapsuleFromTheClimbingSettings) {
    Floor();
    Rig(Still());
    auto* climbing = RigRoot().gameObject().AddComponent<HeldClimbing>();
    climbing->ClimbingCapsuleHeight = 0.5f;
    climbing->ClimbingCapsuleCenter = -0.3f;
    Head().SetLocalPosition(Vector3(0.0f, 1.7f, 0.0f));
    Step(2);
    // While nothing is gripped the height still follows the head, but the centre already comes
    // from the climbing settings.
    EXPECT_NEAR(Capsule()->height, 1.674f, 1e-5f);
    EXPECT_FLOAT_EQ(Capsule()->center.y, -0.3f);

    climbing->gripping = true;
    Step(1);
    EXPECT_FLOAT_EQ(Capsule()->height, 0.5f);
}

TEST_F(PlayerControllerTest, HangingOnAHoldKeepsTheBodyWhereItIs) {
    Floor();
    Rig(Still());
    auto* climbing = RigRoot().gameObject().AddComponent<HeldClimbing>();
    Step(2);
    const float standing = RigRoot().Position().y;
    // The world height of the capsule's bottom: the rig's position plus the local centre, minus
    // half the height.
    const float bottom = standing + Capsule()->center.y - Capsule()->height / 2.0f;

    climbing->gripping = true;
    // Many frames are run so that even a small drift per frame, caused by the shrunken capsule,
    // would add up and show.
    Step(30);
    EXPECT_FLOAT_EQ(Capsule()->height, climbing->ClimbingCapsuleHeight);
    EXPECT_NEAR(RigRoot().Position().y, standing, 1e-4f);

    // Letting go, the body grows back from its bottom and does not sink through the floor.
    climbing->gripping = false;
    Step(2);
    EXPECT_NEAR(Capsule()->height, 1.674f, 1e-5f);
    // A capsule that grew around a fixed centre would push its bottom down by half the gain: from
    // 0.5 to 1.674 that is 0.587 m, which would put it into the floor.
    EXPECT_GE(RigRoot().Position().y + Capsule()->center.y - Capsule()->height / 2.0f, bottom - 1e-4f);
}

// A controller that counts the climbing changes it is told about.
class CountingController : public Tarn::TarnPlayerController {
public:
    int changes = 0;
    void OnClimbingChange() override { ++changes; }
};

TEST_F(PlayerControllerTest, OnlyChangesOfTheClimbingStateAreAnnounced) {
    // No rig is staged, since watching the climbing state needs neither a body nor a head.
    GameObject* body = Make("Body");
    auto* climbing = body->AddComponent<HeldClimbing>();
    auto* controller = body->AddComponent<CountingController>();
    // The state changes at indices 2, 5 and 7, so the count ends at 3. The leading false is no
    // change, because the controller starts from not climbing.
    const bool frames[] = {false, false, true, true, true, false, false, true};
    int expected = 0;
    bool before = false;
    for (const bool gripping : frames) {
        climbing->gripping = gripping;
        Step(1);
        if (gripping != before) ++expected;
        before = gripping;
        EXPECT_EQ(controller->changes, expected);
    }
}

TEST_F(PlayerControllerTest, ARigidbodyCapsuleShrinksWhileClimbingOrSeated) {
    struct Case {
        const char* name;
        bool gripping, seated;
        float height;
    };
    // Sitting uses the climbing height too: the seated case never grips and still shrinks to 0.6.
    const Case cases[] = {
        {"standing", false, false, 1.675f},
        {"climbing", true, false, 0.6f},
        {"seated", false, true, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        Floor();
        Rig(Still(MovementControllerType::Rigidbody));
        auto* climbing = RigRoot().gameObject().AddComponent<HeldClimbing>();
        climbing->ClimbingCapsuleHeight = 0.6f;
        climbing->gripping = c.gripping;
        GameObject* seat = Make("Seat");
        // One frame passes before sitting down, so the controller has started and sized the
        // standing body.
        Step(1);
        if (c.seated) Controller().AttachPlayerToSeat(&seat->transform());
        Step(2);
        EXPECT_NEAR(RigRoot().GetComponent<CapsuleCollider>()->height, c.height, 1e-5f);
    }
}

TEST_F(PlayerControllerTest, EachFollowingFlagLeavesItsOwnStepAlone) {
    struct Case {
        const char* name;
        bool move, rotate, resize;
    };
    const Case cases[] = {
        {"all on", true, true, true},
        {"no following", false, true, true},
        {"no turning", true, false, true},
        {"no resizing", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        Floor();
        Rig(Still());
        Controller().MoveCharacterWithCamera = c.move;
        Controller().RotateCharacterWithCamera = c.rotate;
        Controller().ResizeCharacterHeightWithCamera = c.resize;
        Step(1);
        // Taken after the first step: this is the height that must survive when resizing is off.
        const float height = Capsule()->height;
        Head().SetLocalPosition(Vector3(0.3f, 1.2f, 0.0f));
        Head().SetLocalRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
        Step(2);
        // Compared with the head's own world x, wherever the turning has left it; without
        // following, the body stays at 0.
        EXPECT_NEAR(RigRoot().Position().x, c.move ? Head().Position().x : 0.0f, 1e-3f);
        EXPECT_NEAR(RigRoot().EulerAngles().y, c.rotate ? 90.0f : 0.0f, 1e-3f);
        // The head at 1.2 gives 1.2 - 0.025 - 0.001 = 1.174.
        EXPECT_NEAR(Capsule()->height, c.resize ? 1.174f : height, 1e-5f);
    }
}

TEST_F(PlayerControllerTest, ARigidbodyTurnsWithTheHeadToo) {
    Floor();
    Rig(Still(MovementControllerType::Rigidbody));
    Step(1);
    Transform& space = *Controller().TrackingSpace;
    const Quaternion spaceBefore = space.Rotation();
    // The pitch of -30 and the roll of 10 must not reach the body, which takes only the 135
    // degrees of yaw.
    Head().SetLocalRotation(Quat::Euler(-30.0f, 135.0f, 10.0f));
    Step(2);
    EXPECT_NEAR(RigRoot().EulerAngles().y, 135.0f, 1e-2f);
    EXPECT_NEAR(RigRoot().EulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(space.Rotation(), spaceBefore), 0.0f, 1e-2f);
}

TEST_F(PlayerControllerTest, WithoutABodyTheCameraRigStandsAtTheOffset) {
    struct Case {
        const char* name;
        bool headset, elevate;
        float rigY;
    };
    // With nothing to stand on, the height is just the offset, -0.025, or 1.625 with the desktop
    // raise. The raise needs both a missing headset and ElevateCameraIfNoHMDPresent.
    const Case cases[] = {
        {"headset worn", true, true, kOffset},
        {"desktop", false, true, kOffset + 1.65f},
        {"desktop without the raise", false, false, kOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        SetHeadset(c.headset);
        GameObject* bare = Make("Bare");
        GameObject* cameraRig = Make("CameraRig", &bare->transform());
        // The 9 m has to be overwritten by the controller, while the uneven x and z would show if
        // it replaced more than the height.
        cameraRig->transform().SetLocalPosition(Vector3(0.4f, 9.0f, -0.2f));
        auto* controller = bare->AddComponent<Tarn::TarnPlayerController>();
        controller->CameraRig = &cameraRig->transform();
        controller->ElevateCameraIfNoHMDPresent = c.elevate;
        Step(3);  // no tracking space nor head: those steps are skipped
        EXPECT_NEAR(cameraRig->transform().LocalPosition().y, c.rigY, 1e-6f);
        EXPECT_FLOAT_EQ(cameraRig->transform().LocalPosition().x, 0.4f);
        EXPECT_FLOAT_EQ(cameraRig->transform().LocalPosition().z, -0.2f);
        EXPECT_EQ(bare->transform().Position(), Vector3(0.0f));
    }
}

TEST_F(PlayerControllerTest, ALocomotionAddedAfterTheStartIsNotUsedForFollowing) {
    Floor();
    Rig(Still());
    // The controller looks for its locomotion when it starts, so this step has to come before the
    // component is added.
    Step(1);
    RigRoot().gameObject().AddComponent<Tarn::SmoothLocomotion>();
    Step(1);
    MoveEvents events;
    Head().SetLocalPosition(Vector3(0.2f, 1.7f, 0.0f));
    Step(1);
    EXPECT_NEAR(RigRoot().Position().x, 0.2f, 1e-3f);  // swept directly, unannounced
    EXPECT_TRUE(events.seen.empty());
}

// A rig with smooth locomotion and a teleport component, a seat to attach to and an exit point
// turned by 45 degrees. Fades are counted through a static event of PlayerTeleport.
class SeatTest : public RigTest {
protected:
    void SetUp() override {
        Floor();
        PlayerRigOptions options = Still();
        options.smoothLocomotion = true;
        Rig(options);
        // Added before any frame has run, so the controller can find it when it starts.
        teleport = RigRoot().gameObject().AddComponent<Tarn::PlayerTeleport>();
        seat = Make("Seat");
        seat->transform().SetPosition(Vector3(2.0f, 1.0f, 0.0f));
        exitPoint = Make("Exit");
        exitPoint->transform().SetPosition(Vector3(-1.0f, 1.0f, 2.0f));
        exitPoint->transform().SetRotation(Quat::Euler(0.0f, 45.0f, 0.0f));
        fadeToken = Tarn::PlayerTeleport::OnBeforeTeleportFade.Add([this] { ++fades; });
    }
    // The event outlives the test, and its handler captures this fixture; left registered, it
    // would write into a destroyed object at the next fade.
    void TearDown() override { Tarn::PlayerTeleport::OnBeforeTeleportFade.Remove(fadeToken); }

    Tarn::PlayerTeleport* teleport = nullptr;
    GameObject* seat = nullptr;
    GameObject* exitPoint = nullptr;
    int fades = 0;
    uint64_t fadeToken = 0;
};

TEST_F(SeatTest, SittingSavesWhatItChangesAndStandingUpRestoresIt) {
    struct Case {
        const char* name;
        bool locomotionOn, teleportOn;
    };
    const Case cases[] = {
        {"both enabled", true, true},
        {"locomotion disabled", false, true},
        {"teleport disabled", true, false},
    };
    // The cases share one rig, so each of them also depends on the one before having been fully
    // undone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool locomotionOn = c.locomotionOn;
        Locomotion().SetEnabled(locomotionOn);
        teleport->SetEnabled(c.teleportOn);
        Step(1);
        // Reset for each case, since sitting down must fade once even when the teleport component
        // was disabled beforehand.
        fades = 0;
        Controller().AttachPlayerToSeat(&seat->transform());
        EXPECT_EQ(RigRoot().Parent(), &seat->transform());
        EXPECT_FALSE(Locomotion().enabled());
        EXPECT_FALSE(Capsule()->enabled());
        EXPECT_FALSE(teleport->enabled());
        EXPECT_EQ(fades, 1);

        // The seat carries the rig along.
        seat->transform().SetPosition(Vector3(4.0f, 1.5f, 1.0f));
        Step(2);
        EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), seat->transform().Position()), 0.0f, 1e-5f);

        Controller().DetachPlayerFromSeat(&exitPoint->transform());
        EXPECT_EQ(RigRoot().Parent(), nullptr);
        EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), exitPoint->transform().Position()), 0.0f, 1e-5f);
        EXPECT_NEAR(RigRoot().EulerAngles().y, 45.0f, 1e-3f);
        // Standing up restores the saved states and does not simply enable everything: a mover
        // that was off before sitting stays off.
        EXPECT_EQ(Locomotion().enabled(), locomotionOn);
        EXPECT_TRUE(Capsule()->enabled());
        EXPECT_EQ(teleport->enabled(), c.teleportOn);
    }
}

TEST_F(SeatTest, NoSeatAndNoExitPointAreSafe) {
    Step(1);
    const Vector3 standing = RigRoot().Position();
    // A null seat must leave nothing half done: no parent, locomotion still on, and the player
    // free to sit down properly later.
    Controller().AttachPlayerToSeat(nullptr);
    Step(1);
    EXPECT_EQ(RigRoot().Parent(), nullptr);
    EXPECT_TRUE(Locomotion().enabled());
    EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), standing), 0.0f, 1e-4f);

    // Still free to sit down; standing up with no exit point leaves the player where the seat was.
    Controller().AttachPlayerToSeat(&seat->transform());
    EXPECT_EQ(RigRoot().Parent(), &seat->transform());
    Controller().DetachPlayerFromSeat(nullptr);
    EXPECT_EQ(RigRoot().Parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), seat->transform().Position()), 0.0f, 1e-5f);
    EXPECT_TRUE(Locomotion().enabled());
    EXPECT_TRUE(Capsule()->enabled());
}

TEST_F(SeatTest, ACopyOfASeatedRigIsNotSeated) {
    Step(1);
    Controller().AttachPlayerToSeat(&seat->transform());
    Step(1);
    // Copied while the original is seated, and given no parent, so the copy starts out away from
    // the seat.
    GameObject* copy =
        Instantiate(RigRoot().gameObject(), Vector3(5.0f, 1.0f, 5.0f), Quat::Identity(), nullptr);
    // Two frames give a copy that took itself for seated the chance to be drawn to the seat at (2,
    // 1, 0).
    Step(2);
    EXPECT_EQ(copy->transform().Parent(), nullptr);
    EXPECT_NEAR(Vec3::Distance(copy->transform().Position(), Vector3(5.0f, 1.0f, 5.0f)), 0.0f, 0.05f);
    // Had the seated state been copied, this would be refused, as the second seat is in the next
    // test.
    copy->GetComponent<Tarn::TarnPlayerController>()->AttachPlayerToSeat(&exitPoint->transform());
    EXPECT_EQ(copy->transform().Parent(), &exitPoint->transform());
}

TEST_F(SeatTest, ASecondSeatIsRefusedAndStandingUpTwiceDoesNothing) {
    Step(1);
    GameObject* other = Make("OtherSeat");
    Controller().AttachPlayerToSeat(&seat->transform());
    // Refused with a message while the first seat still holds the player; changing seats takes a
    // detach first.
    Controller().AttachPlayerToSeat(&other->transform());
    EXPECT_TRUE(log.Contains("Already attached to another seat."));
    EXPECT_EQ(RigRoot().Parent(), &seat->transform());

    Controller().DetachPlayerFromSeat(&exitPoint->transform());
    const Vector3 standing = RigRoot().Position();
    // A different target is passed this time, so a second detach that did anything would show as a
    // jump to the seat.
    Controller().DetachPlayerFromSeat(&seat->transform());
    EXPECT_EQ(RigRoot().Position(), standing);
    EXPECT_EQ(RigRoot().Parent(), nullptr);
}

TEST_F(PlayerControllerTest, RigidbodyPlayerLeavesARideWithoutItsFallSpeed) {
    Floor();
    Rig(Still(MovementControllerType::Rigidbody));
    GameObject* seat = Make("Seat");
    seat->transform().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
    GameObject* exitPoint = Make("Exit");
    // A centimetre above the floor, so any real speed after leaving comes from the ride and not
    // from a drop at the exit.
    exitPoint->transform().SetPosition(Vector3(1.0f, 0.01f, 0.0f));
    Step(1);
    Controller().AttachPlayerToSeat(&seat->transform());
    // Under normal gravity, three seconds of unchecked falling would build up about 29 m/s. The
    // body must neither sink from the seat meanwhile nor carry such a speed out of it.
    StepSeconds(3.0f);
    EXPECT_NEAR(RigRoot().Position().y, 3.0f, 0.05f);
    Controller().DetachPlayerFromSeat(&exitPoint->transform());
    Step(1);
    EXPECT_LT(Vec3::Magnitude(Body()->velocity()), 1.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(RigRoot().Position().y, 0.0f, 0.05f);
}

}  // namespace
}  // namespace tarn::test
