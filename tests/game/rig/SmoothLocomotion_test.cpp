/*
 * Drives the player's locomotion with written sticks, buttons and simulated actions and measures
 * how the rig moves, first on a character controller and then on a rigidbody. Most checks follow
 * one path: build a floor and rig, set options on the locomotion component, write input, step the
 * world and compare positions or velocities. Some call the locomotion methods directly to look at
 * one decision without a frame in between. Table cases that need a clean start call FreshWorld and
 * build everything again.
 */
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/game/rig/RigTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerBinding;
using Tarn::InputAxis;
using Tarn::MovementControllerType;
using Tarn::PlayerRigOptions;

class SmoothLocomotionTest : public RigTest {
protected:
    // Only the controller type differs from the default options, so callers can change gravity or
    // position on the returned copy.
    PlayerRigOptions Walker(MovementControllerType type = MovementControllerType::CharacterController) {
        PlayerRigOptions o;
        o.controllerType = type;
        return o;
    }
    // Average horizontal speed over `seconds` after a short run-up.
    Vector3 MeasureVelocity(float seconds = 1.0f) {
        // The run-up is left out of the average, so getting up to speed from rest does not pull
        // the result down.
        StepSeconds(0.2f);
        const Vector3 start = RigRoot().Position();
        StepSeconds(seconds);
        const Vector3 moved = RigRoot().Position() - start;
        // Height is dropped, so settling onto the floor or falling does not count as speed.
        return Vector3(moved.x, 0.0f, moved.z) / seconds;
    }
};

TEST_F(SmoothLocomotionTest, TheLongestStickDrivesAndTheFirstWinsATie) {
    struct Case {
        const char* name;
        Vector2 left, right, expected;
    };
    const Case cases[] = {
        {"the longer second axis", {0.5f, 0.0f}, {0.0f, 0.8f}, {0.0f, 0.8f}},
        {"the longer first axis", {0.8f, 0.0f}, {0.0f, 0.5f}, {0.8f, 0.0f}},
        {"equal lengths: the first", {0.6f, 0.0f}, {0.0f, 0.6f}, {0.6f, 0.0f}},
        {"a resting first axis gives way", {0.0f, 0.0f}, {0.0f, -0.3f}, {0.0f, -0.3f}},
    };
    Floor();
    Rig(Walker());
    // The order of this list decides a tie: left and right are both 0.6 long in the third case,
    // and left wins because it is listed first.
    Locomotion().inputAxis = {InputAxis::LeftThumbStickAxis, InputAxis::RightThumbStickAxis};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge->LeftThumbstickAxis = c.left;
        bridge->RightThumbstickAxis = c.right;
        // Asks for the axis directly, without a step, so the values just written to the bridge are
        // the ones compared.
        const Vector2 axis = Locomotion().GetMovementAxis();
        EXPECT_FLOAT_EQ(axis.x, c.expected.x);
        EXPECT_FLOAT_EQ(axis.y, c.expected.y);
    }
    Locomotion().inputAxis.clear();
    EXPECT_EQ(Locomotion().GetMovementAxis(), Vector2(0.0f));
}

TEST_F(SmoothLocomotionTest, WalkingStrafingAndSprintingUseTheirFactors) {
    struct Case {
        const char* name;
        Vector2 stick;
        bool sprint;
        float pitch;  // of the forward direction, degrees down
        Vector3 velocity;
    };
    // Forward pace is 1.25 m/s and 1.5 when sprinting; sideways it is 1.0 and 1.25. The forward
    // direction is flattened without being stretched back to full length, so at 60 degrees down
    // cos 60 = 0.5 is left and the pace is 1.25 * 0.5 = 0.625.
    const Case cases[] = {
        {"walking", {0.0f, 1.0f}, false, 0.0f, {0.0f, 0.0f, 1.25f}},
        {"sprinting", {0.0f, 1.0f}, true, 0.0f, {0.0f, 0.0f, 1.5f}},
        {"strafing", {1.0f, 0.0f}, false, 0.0f, {1.0f, 0.0f, 0.0f}},
        {"sprint-strafing", {-1.0f, 0.0f}, true, 0.0f, {-1.25f, 0.0f, 0.0f}},
        {"looking down 60 degrees halves the pace", {0.0f, 1.0f}, false, 60.0f, {0.0f, 0.0f, 0.625f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rig moves in each case, so every case gets its own world, floor and rig, and starts
        // from rest at the same place.
        FreshWorld();
        Floor();
        Rig(Walker());
        GameObject* forward = Make("Forward");
        forward->transform().SetRotation(Quat::Euler(c.pitch, 0.0f, 0.0f));
        Locomotion().ForwardDirection = &forward->transform();
        Locomotion().SprintInput = {ControllerBinding::AButton};
        bridge->AButton = c.sprint;
        Stick(c.stick);
        const Vector3 v = MeasureVelocity();
        EXPECT_NEAR(v.x, c.velocity.x, 0.02f);
        EXPECT_NEAR(v.z, c.velocity.z, 0.02f);
        EXPECT_NEAR(RigRoot().Position().y, Controller().CameraRig->Position().y + 1.0f,
                    2.0f);  // still standing
    }
}

TEST_F(SmoothLocomotionTest, AirControlScalesOrDropsTheStick) {
    struct Case {
        const char* name;
        bool airControl;
        float airSpeed;
        float velocity;
    };
    // Half air control gives half the walking pace: 1.25 * 0.5 = 0.625 m/s. Without air control
    // the full stick gives no motion at all.
    const Case cases[] = {
        {"no air control", false, 1.0f, 0.0f},
        {"half air control", true, 0.5f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        PlayerRigOptions options = Walker();
        options.gravity = false;  // hanging in the air
        // No floor is built in this test, so there is nothing below the player that could count as
        // ground.
        options.position = Vector3(0.0f, 5.0f, 0.0f);
        Rig(options);
        Locomotion().AirControl = c.airControl;
        Locomotion().AirControlSpeed = c.airSpeed;
        Stick({0.0f, 1.0f});
        EXPECT_NEAR(MeasureVelocity().z, c.velocity, 0.02f);
    }
}

TEST_F(SmoothLocomotionTest, AJumpNeedsGroundAndRisesWhileGravityPullsBack) {
    Floor();
    Rig(Walker());
    Locomotion().JumpInput = {ControllerBinding::AButton};
    // Lets the capsule settle first, so the standing height is a resting one and the ground has
    // been found before the jump.
    StepSeconds(0.3f);
    const float standing = RigRoot().Position().y;
    bridge->AButton = true;
    Step(2);
    // The button is let go long before the landing; if it stayed down, the player could jump again
    // and the check of the final height would fail.
    bridge->AButton = false;
    float top = standing;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        top = std::max(top, RigRoot().Position().y);
    }
    // 3 m/s up against 9.81 m/s²: about 46 cm at the top.
    EXPECT_NEAR(top - standing, 3.0f * 3.0f / (2.0f * 9.81f), 0.05f);
    EXPECT_NEAR(RigRoot().Position().y, standing, 1e-3f);

    // Pressing jump in the air does nothing.
    PlayerRigOptions hanging = Walker();
    hanging.gravity = false;
    hanging.position = Vector3(5.0f, 5.0f, 0.0f);
    FreshWorld();
    Rig(hanging);
    Locomotion().JumpInput = {ControllerBinding::AButton};
    StepSeconds(0.1f);  // until the ground has been looked for
    bridge->AButton = true;
    const float y = RigRoot().Position().y;
    StepSeconds(0.5f);
    // Compares without a tolerance worth mentioning: with gravity off, only an accepted jump could
    // change the height.
    EXPECT_FLOAT_EQ(RigRoot().Position().y, y);
}

TEST_F(SmoothLocomotionTest, SprintAndJumpActionsHaveTheirThresholds) {
    // Provides the simulated controllers that the input action reads. The bridge still has no
    // source, so the trigger reaches the locomotion through the actions alone.
    MakeRig();
    Floor();
    Rig(Walker());
    InputAction trigger("trigger", InputActionType::Value, "<XRController>{RightHand}/{trigger}");
    trigger.Enable();
    Locomotion().SprintAction = InputActionReference(trigger);
    Locomotion().JumpAction = InputActionReference(trigger);
    Locomotion().DisableMovement();  // ask, but stay on the ground
    struct Case {
        float value;
        bool sprint, jump;
    };
    // The two actions share one trigger but differ in threshold: 0.01 is already a jump, while
    // 0.99 is not yet a sprint and only the full 1.0 is.
    const Case cases[] = {
        {0.0f, false, false}, {0.01f, false, true}, {0.99f, false, true}, {1.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, c.value);
        // The action picks up the new trigger value during the frame, so the checks have to follow
        // a step.
        Step(1);
        EXPECT_EQ(Locomotion().CheckSprint(), c.sprint);
        EXPECT_EQ(Locomotion().CheckJump(), c.jump);
    }
}

TEST_F(SmoothLocomotionTest, MovesOfHalfAMillimetreOrLessAreNotAnnounced) {
    struct Case {
        const char* name;
        Vector3 motion;
        bool announced;
    };
    const Case cases[] = {
        {"no motion", {0.0f, 0.0f, 0.0f}, false},
        {"0.4 mm", {0.0004f, 0.0f, 0.0f}, false},
        {"half a millimetre", {0.0f, 0.0f, 0.0005f}, false},
        {"2 mm", {0.002f, 0.0f, 0.0f}, true},
    };
    Floor();
    PlayerRigOptions options = Walker();
    // Keeps the capsule from falling between the cases, so the position changes only by the motion
    // passed in.
    options.gravity = false;
    Rig(options);
    Step(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and removed at the end of it, so the list holds the events of
        // this one move.
        MoveEvents events;
        const Vector3 before = RigRoot().Position();
        Locomotion().MoveCharacter(c.motion);
        const std::vector<std::string> expected =
            c.announced ? std::vector<std::string>{"before", "after"} : std::vector<std::string>{};
        EXPECT_EQ(events.seen, expected);
        // Short moves are carried out like the others and only go unannounced: after the 0.4 mm
        // case the rig really stands 0.4 mm further on.
        EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), before + c.motion), 0.0f, 1e-6f);
    }
}

TEST_F(SmoothLocomotionTest, ASeatedCapsuleHearsTheMoveButStaysPut) {
    Floor();
    Rig(Walker());
    Step(2);
    // A disabled capsule does not take the motion. The events are still raised around the attempt,
    // so listeners cannot take them as proof that the player moved.
    Capsule()->SetEnabled(false);
    MoveEvents events;
    const Vector3 before = RigRoot().Position();
    Locomotion().MoveCharacter(Vector3(0.1f, 0.0f, 0.0f));
    EXPECT_EQ(events.seen, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(RigRoot().Position(), before);
}

TEST_F(SmoothLocomotionTest, EveryFrameStepNotesTheMoveTimeWithOrWithoutInput) {
    Floor();
    Rig(Walker());
    StepSeconds(0.5f);
    // No stick has been touched so far, yet the noted time is the current one: the frame step
    // itself is noted, not a change of place.
    EXPECT_FLOAT_EQ(Controller().LastPlayerMoveTime, Time::GameTime());
    Locomotion().DisableMovement();
    // Taken after movement is disabled, so any later frame step that still noted its time would
    // make the value differ.
    const float frozen = Controller().LastPlayerMoveTime;
    Stick({0.0f, 1.0f});
    const Vector3 before = RigRoot().Position();
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Controller().LastPlayerMoveTime, frozen);
    EXPECT_NEAR(RigRoot().Position().z, before.z, 1e-4f);
}

TEST_F(SmoothLocomotionTest, TheLazySetUpBuildsTheMissingBody) {
    struct Case {
        const char* name;
        MovementControllerType type;
        bool capsuleBefore, rigidbodyBefore;
        float offset;  // DistanceFromGroundOffset afterwards
        bool capsuleAfter, rigidbodyAfter;
    };
    // The offset starts at 0.3 in every case and shows which branch ran. The capsule branch sets
    // it to 0 even when it keeps a capsule, making a rigidbody sets it to -0.087, and a rigidbody
    // that was already there leaves 0.3 alone.
    const Case cases[] = {
        {"capsule made", MovementControllerType::CharacterController, false, false, 0.0f, true, false},
        {"capsule kept", MovementControllerType::CharacterController, true, false, 0.0f, true, false},
        {"rigidbody made, capsule removed", MovementControllerType::Rigidbody, true, false, -0.087f, false,
         true},
        {"rigidbody kept", MovementControllerType::Rigidbody, false, true, 0.3f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        GameObject* body = Make("Body");
        CharacterController* ownCapsule = nullptr;
        // The existing body parts are added before the locomotion component, so its set-up finds
        // them when it runs.
        if (c.capsuleBefore) ownCapsule = body->AddComponent<CharacterController>();
        if (c.rigidbodyBefore) body->AddComponent<Rigidbody>()->useGravity = false;
        auto* controller = body->AddComponent<Tarn::TarnPlayerController>();
        controller->DistanceFromGroundOffset = 0.3f;
        auto* locomotion = body->AddComponent<Tarn::SmoothLocomotion>();
        // The type is set after the component is added but before the first step, which works
        // because the set-up waits for that step.
        locomotion->ControllerType = c.type;
        Step(1);

        EXPECT_FLOAT_EQ(controller->DistanceFromGroundOffset, c.offset);
        auto* capsule = body->GetComponent<CharacterController>();
        ASSERT_EQ(capsule != nullptr, c.capsuleAfter);
        if (capsule && !c.capsuleBefore) {
            EXPECT_FLOAT_EQ(capsule->skinWidth, 0.001f);
            // Centre -0.25 and height 1.5 make the capsule reach from 1 m below the object's
            // origin to 0.5 m above it.
            EXPECT_EQ(capsule->center, Vector3(0.0f, -0.25f, 0.0f));
            EXPECT_FLOAT_EQ(capsule->radius, 0.1f);
            EXPECT_FLOAT_EQ(capsule->height, 1.5f);
        }
        if (capsule && c.capsuleBefore) {
            // Same address means the capsule was kept and not removed and made again.
            EXPECT_EQ(capsule, ownCapsule);
        }
        auto* rigidbody = body->GetComponent<Rigidbody>();
        ASSERT_EQ(rigidbody != nullptr, c.rigidbodyAfter);
        // The values below belong to a rigidbody that the set-up made; one that was there before
        // keeps its own.
        if (!rigidbody || c.rigidbodyBefore) continue;
        EXPECT_FLOAT_EQ(rigidbody->mass, 50.0f);
        EXPECT_FLOAT_EQ(rigidbody->angularDrag, 0.05f);
        EXPECT_EQ(rigidbody->constraints, RigidbodyConstraints::FreezeRotation);
        auto* capsuleCollider = body->GetComponent<CapsuleCollider>();
        ASSERT_NE(capsuleCollider, nullptr);
        EXPECT_FLOAT_EQ(capsuleCollider->radius, 0.1f);
        // The capsule spans 0.785 - 0.625 = 0.16 up to 1.41, and the foot sphere below it -0.001
        // up to 0.159. The sphere fills the space under the capsule, so changing one without the
        // other opens a gap or an overlap at the feet.
        EXPECT_EQ(capsuleCollider->center, Vector3(0.0f, 0.785f, 0.0f));
        EXPECT_FLOAT_EQ(capsuleCollider->height, 1.25f);
        auto* foot = body->GetComponent<SphereCollider>();
        ASSERT_NE(foot, nullptr);
        EXPECT_EQ(foot->center, Vector3(0.0f, 0.079f, 0.0f));
        EXPECT_FLOAT_EQ(foot->radius, 0.08f);
    }
}

TEST_F(SmoothLocomotionTest, WithoutAPlayerControllerTheCapsuleNeverJumps) {
    Floor();
    GameObject* body = Make("Body");
    body->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    auto* locomotion = body->AddComponent<Tarn::SmoothLocomotion>();
    locomotion->JumpInput = {ControllerBinding::AButton};
    // The locomotion component makes the missing capsule during these frames; before them there is
    // none to fetch.
    Step(2);
    auto* capsule = body->GetComponent<CharacterController>();
    ASSERT_NE(capsule, nullptr);
    capsule->Move(Vector3(0.0f, -2.0f, 0.0f));  // down onto the floor
    ASSERT_TRUE(capsule->isGrounded());
    const float standing = body->transform().Position().y;
    bridge->AButton = true;
    StepSeconds(0.3f);
    // The capsule itself reports ground, as asserted above, but without a player controller the
    // locomotion answers no, and so the held button never becomes a jump.
    EXPECT_FALSE(locomotion->IsGrounded());
    EXPECT_FALSE(locomotion->CheckJump());
    EXPECT_FLOAT_EQ(body->transform().Position().y, standing);
}

TEST_F(SmoothLocomotionTest, InputAndMovementSwitches) {
    struct Case {
        const char* name;
        MovementControllerType type;
        bool allowInput, updateMovement;
        bool moves;
    };
    const Case cases[] = {
        {"capsule, all on", MovementControllerType::CharacterController, true, true, true},
        {"capsule, no input", MovementControllerType::CharacterController, false, true, false},
        {"capsule, no movement", MovementControllerType::CharacterController, true, false, false},
        {"rigidbody, all on", MovementControllerType::Rigidbody, true, true, true},
        {"rigidbody, no input", MovementControllerType::Rigidbody, false, true, false},
        {"rigidbody, no movement", MovementControllerType::Rigidbody, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        Floor();
        Rig(Walker(c.type));
        // The switches are thrown only after the body has settled, so the set-up and the landing
        // run the same way in all cases.
        StepSeconds(0.3f);
        Locomotion().AllowInput = c.allowInput;
        Locomotion().UpdateMovement = c.updateMovement;
        Stick({0.0f, 1.0f});
        const float z = RigRoot().Position().z;
        StepSeconds(0.5f);
        // Walking for half a second covers about 0.6 m, so 0.2 m clearly separates moving from
        // small drifts.
        EXPECT_EQ(RigRoot().Position().z - z > 0.2f, c.moves);
    }
}

TEST_F(SmoothLocomotionTest, AMoveActionCountsOnlyWithFocusUnlessFocusIsNotRequired) {
    struct Case {
        const char* name;
        bool focused, requireFocus;
        float y;
    };
    const Case cases[] = {
        {"focused", true, true, 0.7f},
        {"unfocused", false, true, 0.0f},
        {"unfocused, focus not required", false, false, 0.7f},
    };
    MakeRig();
    Floor();
    Rig(Walker());
    InputAction move("move", InputActionType::Value, "<XRController>{RightHand}/{primary2DAxis}");
    move.Enable();
    Locomotion().MoveAction = InputActionReference(move);
    SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxis, Vector2(0.0f, 0.7f));
    // One step is enough for the whole table: the action keeps its 0.7, and each case then changes
    // only the focus and the flag.
    Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->SetFocus(c.focused);
        Locomotion().RequireAppFocus = c.requireFocus;
        // Focus is looked at when the axis is asked for, so no step is needed after changing it.
        EXPECT_NEAR(Locomotion().GetMovementAxis().y, c.y, 1e-6f);
    }
    // A longer stick beats the action.
    world->SetFocus(true);
    // 0.9 is longer than the action's 0.7, so the action competes by length just as the sticks do.
    Stick({0.9f, 0.0f});
    EXPECT_FLOAT_EQ(Locomotion().GetMovementAxis().x, 0.9f);
}

// Starts every test with a rigidbody player already standing on the floor. The half second lets
// the body land and its contacts be counted, so tests can rely on being grounded from their first
// line.
class RigidbodyLocomotionTest : public SmoothLocomotionTest {
protected:
    void SetUp() override {
        Floor();
        Rig(Walker(MovementControllerType::Rigidbody));
        StepSeconds(0.5f);
    }
    float HorizontalSpeed() const {
        const Vector3 v = Body()->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
};

TEST_F(RigidbodyLocomotionTest, TheFloorIsGroundThroughItsContacts) {
    EXPECT_TRUE(Locomotion().IsGrounded());
    EXPECT_GT(Locomotion().GroundContacts, 0);
    RigRoot().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
    // Ground is counted from collisions, so the old contacts need a few frames to lapse. Starting
    // from 3 m, the body has not fallen back to the floor by then.
    Step(4);
    EXPECT_FALSE(Locomotion().IsGrounded());
}

TEST_F(RigidbodyLocomotionTest, ASmallDeflectionAsksForTooMuchAndTheLimitsHold) {
    // 0.1 sideways asks for 50 m/s; one step may change the speed by 10 at most, and 5 is the limit.
    Stick({0.1f, 0.0f});
    StepSeconds(0.03f);
    EXPECT_GT(HorizontalSpeed(), 4.0f);
    EXPECT_LE(HorizontalSpeed(), 5.0f + 1e-3f);
    const float start = RigRoot().Position().x;
    StepSeconds(1.0f);
    // The stretch lasts one second, so the distance in metres is also the mean speed in m/s.
    const float pace = RigRoot().Position().x - start;
    EXPECT_GT(pace, 4.0f);
    EXPECT_LE(pace, 5.0f + 1e-2f);
}

TEST_F(RigidbodyLocomotionTest, FallingSpeedIsLimited) {
    Locomotion().AirDrag = 0.0f;  // air drag alone would stop the fall short of the limit
    RigRoot().SetPosition(Vector3(0.0f, 200.0f, 0.0f));
    // Unlimited, three seconds at 9.81 m/s² would give about 29 m/s and a fall of some 44 m. From
    // 200 m the floor stays out of reach either way, so no landing disturbs the speed.
    StepSeconds(3.0f);
    EXPECT_NEAR(Body()->velocity().y, -10.0f, 0.2f);
}

TEST_F(RigidbodyLocomotionTest, JumpsHaveACooldownAndNoWalkingForceRightAfter) {
    const float vy = Body()->velocity().y;
    Locomotion().DoRigidBodyJump();
    EXPECT_NEAR(Body()->velocity().y - vy, 3.0f, 1e-4f);
    StepSeconds(0.1f);
    const float afterFirst = Body()->velocity().y;
    Locomotion().DoRigidBodyJump();  // less than 0.2 s later: refused
    EXPECT_FLOAT_EQ(Body()->velocity().y, afterFirst);

    // 0.1 s and 0.15 s add up to 0.25 s since the first jump, which is past the 0.2 s cooldown.
    StepSeconds(0.15f);
    Locomotion().DoRigidBodyJump();
    const Vector3 launched = Body()->velocity();
    Stick({0.0f, 1.0f});
    // The two calls stand in for a frame: the stick has to be read before the move uses it.
    // Without a step in between, no physics runs, so a change in z could come only from a walking
    // force.
    Locomotion().UpdateInputs();
    Locomotion().MoveRigidCharacter();
    EXPECT_FLOAT_EQ(Body()->velocity().z, launched.z);
}

TEST_F(RigidbodyLocomotionTest, WalkingWhileLookingUpDoesNotLaunchThePlayer) {
    GameObject* head = Make("LookingUp");
    // A negative pitch looks up. Pushing along this direction unflattened would send sin 60, about
    // 0.87 of the push, upwards.
    head->transform().SetRotation(Quat::Euler(-60.0f, 0.0f, 0.0f));
    Locomotion().ForwardDirection = &head->transform();
    const float standing = RigRoot().Position().y;
    Stick({0.0f, 1.0f});
    float highest = standing;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        // The highest point is kept, since a short hop could be over again by the last frame.
        highest = std::max(highest, RigRoot().Position().y);
    }
    EXPECT_LT(highest - standing, 0.02f);
    EXPECT_GT(RigRoot().Position().z, 2.0f);
}

TEST_F(RigidbodyLocomotionTest, ContactsNearTheFeetOrOnGentleSlopesCountAsGround) {
    struct Case {
        const char* name;
        float height;  // above the feet
        float slope;   // of the surface, degrees
        bool ground;
    };
    // Either condition is enough. Up to and including 0.1 m above the feet any slope counts, even
    // a wall; higher up the slope decides, and 40 degrees passes while 60 does not.
    const Case cases[] = {
        {"a wall within the step height", 0.05f, 90.0f, true},
        {"a wall at the step height", 0.1f, 90.0f, true},
        {"a wall above it", 0.15f, 90.0f, false},
        {"a 60 degree slope up high", 0.5f, 60.0f, false},
        {"a 40 degree slope up high", 0.5f, 40.0f, true},
        {"a level ledge up high", 0.5f, 0.0f, true},
    };
    Locomotion().SetEnabled(false);  // only the synthetic contacts below
    Locomotion().SetEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collision collision;
        ContactPoint contact;
        contact.point = RigRoot().Position() + Vector3(0.1f, c.height, 0.0f);
        // Tilting the up vector by the slope gives the surface normal: 0 degrees points straight
        // up, 90 degrees sideways like a wall's.
        contact.normal = Quat::Euler(0.0f, 0.0f, c.slope) * Vector3(0.0f, 1.0f, 0.0f);
        collision.contacts.push_back(contact);
        // The count adds up over contacts, so it is cleared to show what this single one
        // contributes. No frame runs inside the loop, so the floor's own contacts stay out of it.
        Locomotion().GroundContacts = 0;
        Locomotion().OnCollisionStay(collision);
        EXPECT_EQ(Locomotion().GroundContacts, c.ground ? 1 : 0);
        EXPECT_NEAR(Locomotion().SurfaceAngle, c.slope, 1e-3f);
        EXPECT_NEAR(Locomotion().SurfaceHeight, c.height, 1e-5f);
    }
}

TEST_F(RigidbodyLocomotionTest, DragAndFootMaterialFollowWhatThePlayerDoes) {
    // Two separate objects, since the shared pointers are compared by address below and not by the
    // materials' contents.
    auto moving = std::make_shared<PhysicMaterial>();
    auto standing = std::make_shared<PhysicMaterial>();
    Locomotion().MovementMaterial = moving;
    Locomotion().FrictionMaterial = standing;
    Locomotion().MovementDrag = 2.0f;
    Locomotion().StaticDrag = 7.0f;
    Locomotion().AirDrag = 0.5f;
    auto* foot = RigRoot().GetComponent<SphereCollider>();
    struct Case {
        const char* name;
        Vector2 stick;
        float height;  // of the player above the floor
        float drag;
        std::shared_ptr<PhysicMaterial> material;
    };
    // The cases run in order on the same rig. The last keeps the stick forward and only lifts the
    // player, so the change from 2.0 to 0.5 comes from losing the ground, while the foot keeps the
    // moving material.
    const Case cases[] = {
        {"standing", {0.0f, 0.0f}, 0.0f, 7.0f, standing},
        {"walking", {0.0f, 1.0f}, 0.0f, 2.0f, moving},
        {"in the air", {0.0f, 1.0f}, 3.0f, 0.5f, moving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.height > 0.0f) RigRoot().SetPosition(Vector3(0.0f, c.height, RigRoot().Position().z));
        Stick(c.stick);
        StepSeconds(0.1f);
        EXPECT_FLOAT_EQ(Body()->drag, c.drag);
        EXPECT_EQ(foot->material, c.material);
    }
}

TEST_F(RigidbodyLocomotionTest, AJumpFromTheButtonRaisesThePlayer) {
    Locomotion().JumpInput = {ControllerBinding::AButton};
    const float standing = RigRoot().Position().y;
    bridge->AButton = true;
    Step(1);
    // Released after a single frame, so one short press has to be enough to start the jump.
    bridge->AButton = false;
    float top = standing;
    for (int i = 0; i < 45; ++i) {
        Step(1);
        top = std::max(top, RigRoot().Position().y);
    }
    // 3 m/s would carry the player about 0.46 m up without drag. Drag takes part of that, so the
    // check asks only for a clear rise.
    EXPECT_GT(top - standing, 0.2f);
}

}  // namespace
}  // namespace tarn::test
