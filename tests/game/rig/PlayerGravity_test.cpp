/*
 * Checks how the player's gravity component drives a capsule rig and a rigidbody, how it is
 * switched off and restored, and what its label shows, then checks two character helpers. Each
 * test builds a small scene, advances it by whole frames and compares speeds, positions or text.
 * Ninety frames make one second, which is where amounts such as 9.81 / 90 per frame come from.
 * Tests that loop over cases either start each one with FreshWorld() or keep one rig and set its
 * gravity again.
 */
#include "game/rig/PlayerGravity.h"
#include "engine/ui/Text.h"
#include "game/rig/CharacterConstraint.h"
#include "game/rig/CharacterYOffset.h"
#include "tests/game/rig/RigTest.h"

namespace tarn::test {
namespace {

using Tarn::MovementControllerType;
using Tarn::PlayerGravity;
using Tarn::PlayerRigOptions;

class PlayerGravityTest : public RigTest {
protected:
    // Looked up on every call, so it stays right after FreshWorld() and a new Rig(). The result is
    // dereferenced unchecked, so a rig with this component must exist first.
    PlayerGravity& Gravity() const { return *RigRoot().GetComponent<PlayerGravity>(); }
    float FallSpeed() const { return Capsule()->velocity().y; }
};

TEST_F(PlayerGravityTest, StandingStaysAndALedgeStartsAFallOfGPerSecond) {
    // The cube's top face lies at y = 0 and it reaches only 0.5 to each side, so moving the rig 3
    // along x leaves nothing under it.
    Box("Ledge", Vector3(0.0f, -0.5f, 0.0f), Vector3(1.0f, 1.0f, 1.0f));
    Rig();
    StepSeconds(0.5f);
    const float standing = RigRoot().Position().y;
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(RigRoot().Position().y, standing);

    RigRoot().SetPosition(RigRoot().Position() + Vector3(3.0f, 0.0f, 0.0f));  // off the ledge
    Step(1);
    // Taken after one frame in the air, so the difference below covers exactly 90 falling frames,
    // one second, whatever speed standing on the ledge left behind.
    const float first = FallSpeed();
    Step(90);
    EXPECT_NEAR(FallSpeed() - first, -9.81f, 0.05f);
}

TEST_F(PlayerGravityTest, SwitchedOffMidFallTheSpeedWaitsForItToComeBack) {
    struct Case {
        const char* name;
        bool disableCollider;  // else switch gravity off
    };
    const Case cases[] = {{"gravity switched off", false}, {"capsule collider disabled", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorld();
        Rig();
        StepSeconds(0.5f);
        // There is no floor here, so the rig has been falling for 45 frames and the speed is
        // already near -4.9.
        const float speed = FallSpeed();
        if (c.disableCollider)
            Capsule()->SetEnabled(false);
        else
            Gravity().ToggleGravity(false);
        const Vector3 hanging = RigRoot().Position();
        StepSeconds(0.5f);
        EXPECT_EQ(RigRoot().Position(), hanging);
        if (c.disableCollider)
            Capsule()->SetEnabled(true);
        else
            Gravity().ToggleGravity(true);
        Step(1);
        // One more frame of gravity is added to the kept speed. A fall begun again from rest would
        // show only about -0.109 here, far outside the tolerance.
        EXPECT_NEAR(FallSpeed(), speed - 9.81f / 90.0f, 0.02f);
    }
}

TEST_F(PlayerGravityTest, ARigidbodyPlayerFallsAtTheGravityWhateverItsMass) {
    struct Case {
        float mass;
    };
    const Case cases[] = {{1.0f}, {50.0f}, {200.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        FreshWorld();
        GameObject* body = Make("Body");
        body->transform().SetPosition(Vector3(0.0f, 50.0f, 0.0f));
        auto* rigidbody = body->AddComponent<Rigidbody>();
        rigidbody->mass = c.mass;
        // The body's own gravity is turned off so that the -4 set below is the only pull being
        // measured.
        rigidbody->useGravity = false;
        auto* gravity = body->AddComponent<PlayerGravity>();
        gravity->Gravity = Vector3(0.0f, -4.0f, 0.0f);
        Step(1);
        const float vy = rigidbody->velocity().y;
        StepSeconds(1.0f);
        // A force of 4 that ignored mass would change the 200 body's speed by only 0.02 in this
        // second, so the shared -4 shows that the pull is scaled by mass.
        EXPECT_NEAR(rigidbody->velocity().y - vy, -4.0f, 0.1f);
    }
}

TEST_F(PlayerGravityTest, WithoutABodyOnlyTheLabelIsUpdated) {
    GameObject* bare = Make("Bare");
    auto* gravity = bare->AddComponent<PlayerGravity>();
    GameObject* label = Make("Label");
    gravity->LabelToUpdate = label->AddComponent<Text>();
    gravity->GravityEnabled = false;  // shown whether or not it acts
    StepSeconds(0.5f);
    // Gravity is never set in this test, so the text also pins the component's default vertical
    // strength.
    EXPECT_EQ(label->GetComponent<Text>()->text, "Player Gravity : -9.81");
    EXPECT_EQ(bare->transform().Position(), Vector3(0.0f));
}

TEST_F(PlayerGravityTest, SwitchingOffOnManyFramesThenOnOnceRestoresTheGravityInForce) {
    struct Case {
        const char* name;
        int offCalls;
    };
    const Case cases[] = {{"once", 1}, {"every frame for a second", 90}};
    Floor();
    Rig();
    Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gravity().Gravity = Vector3(0.5f, -3.0f, 0.0f);
        // Only the first switch-off may store the gravity. If each call stored it, the second
        // would save the zero vector left by the first, and switching on would restore nothing.
        for (int i = 0; i < c.offCalls; ++i) {
            Gravity().ToggleGravity(false);
            Step(1);
        }
        EXPECT_FALSE(Gravity().GravityEnabled);
        EXPECT_EQ(Gravity().Gravity, Vector3(0.0f));
        Gravity().ToggleGravity(true);
        EXPECT_TRUE(Gravity().GravityEnabled);
        EXPECT_EQ(Gravity().Gravity, Vector3(0.5f, -3.0f, 0.0f));
    }
}

TEST_F(PlayerGravityTest, StrengthFromAPercentage) {
    struct Case {
        float percent;
        float gravity;
        bool enabled;
    };
    // Full strength is 10, not 9.81, so 50 percent gives -5. Zero percent also clears the enabled
    // flag, and the 100 case that follows on the same rig proves a later call sets it again.
    const Case cases[] = {{50.0f, -5.0f, true}, {0.0f, 0.0f, false}, {100.0f, -10.0f, true}};
    Rig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        Gravity().SetGravityFromZeroToHundred(c.percent);
        EXPECT_EQ(Gravity().Gravity, Vector3(0.0f, c.gravity, 0.0f));
        EXPECT_EQ(Gravity().GravityEnabled, c.enabled);
    }
}

TEST_F(PlayerGravityTest, TheLabelShowsTheVerticalGravity) {
    Rig();
    GameObject* label = Make("Label");
    Gravity().LabelToUpdate = label->AddComponent<Text>();
    Gravity().Gravity = Vector3(0.0f, -9.5f, 0.0f);
    Step(1);
    EXPECT_EQ(label->GetComponent<Text>()->text, "Player Gravity : -9.5");
}

// The same sideways pull of 5 is given to both kinds of player: the capsule must keep its x
// exactly, while the rigidbody must drift.
TEST_F(PlayerGravityTest, SidewaysGravityPushesARigidbodyButNeverACapsule) {
    Rig();
    Gravity().Gravity = Vector3(5.0f, -9.81f, 0.0f);
    const float x = RigRoot().Position().x;
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(RigRoot().Position().x, x);

    FreshWorld();
    PlayerRigOptions options;
    options.controllerType = MovementControllerType::Rigidbody;
    options.smoothLocomotion = false;
    options.position = Vector3(0.0f, 10.0f, 0.0f);  // no floor friction to hold it
    Rig(options);
    Step(1);
    Gravity().Gravity = Vector3(5.0f, -9.81f, 0.0f);
    StepSeconds(0.5f);
    // Half a second at 5 per second squared covers about 0.6 from x = 0, so 0.1 leaves ample room
    // for drag.
    EXPECT_GT(RigRoot().Position().x, 0.1f);
}

TEST_F(PlayerGravityTest, ARigidbodyPlayerHangsWhileGravityIsOff) {
    PlayerRigOptions options;
    options.controllerType = MovementControllerType::Rigidbody;
    options.position = Vector3(0.0f, 5.0f, 0.0f);
    Rig(options);
    Step(1);
    Gravity().ToggleGravity(false);
    const float y = RigRoot().Position().y;
    StepSeconds(0.5f);
    // Speed must not carry on while gravity is off: even one frame's worth, about 0.109, would
    // drift some 5 cm in half a second and break this tolerance.
    EXPECT_NEAR(RigRoot().Position().y, y, 1e-4f);
    Gravity().ToggleGravity(true);
    StepSeconds(0.5f);
    EXPECT_LT(RigRoot().Position().y, y - 0.5f);
}

class CharacterHelpersTest : public RigTest {};

TEST_F(CharacterHelpersTest, YOffsetSitsAMetreBelowTheGrandparent) {
    GameObject* grandparent = Make("Rig");
    GameObject* parent = Make("CameraRig", &grandparent->transform());
    parent->transform().SetLocalPosition(Vector3(0.0f, 1.3f, 0.0f));
    GameObject* child = Make("Feet", &parent->transform());
    child->transform().SetLocalPosition(Vector3(0.2f, 0.0f, -0.4f));
    child->AddComponent<Tarn::CharacterYOffset>();
    Step(1);
    // The local height cancels the parent's and goes one further down: -1.3 - 1 = -2.3. The
    // child's own x and z are kept.
    EXPECT_EQ(child->transform().LocalPosition(), Vector3(0.2f, -2.3f, -0.4f));

    // With no parent or grandparent to measure from, the component must leave the height alone.
    GameObject* orphan = Make("Orphan");
    orphan->transform().SetLocalPosition(Vector3(0.0f, 0.7f, 0.0f));
    orphan->AddComponent<Tarn::CharacterYOffset>();
    Step(1);
    EXPECT_EQ(orphan->transform().LocalPosition(), Vector3(0.0f, 0.7f, 0.0f));
}

TEST_F(CharacterHelpersTest, ConstraintSlidesTheCapsuleUnderTheHead) {
    Floor();
    PlayerRigOptions options;
    options.smoothLocomotion = false;
    options.gravity = false;
    Rig(options);
    Controller().MoveCharacterWithCamera = false;  // the constraint does the following here
    RigRoot().gameObject().AddComponent<Tarn::CharacterConstraint>();
    Step(1);
    const Vector3 still = RigRoot().Position();
    Step(2);
    EXPECT_EQ(RigRoot().Position(), still);  // head right above: nothing moves

    // Created only now, so it records just the constraint's move. That move must raise no events,
    // unlike a movement by the player.
    MoveEvents events;
    Head().SetLocalPosition(Vector3(0.25f, 1.7f, 0.1f));
    // The world position is saved before the step because the rig is about to move beneath the
    // head. The head must end up where it was, so its shift with the rig has to be undone.
    const Vector3 head = Head().Position();
    Step(1);
    EXPECT_NEAR(RigRoot().Position().x, head.x, 1e-3f);
    EXPECT_NEAR(RigRoot().Position().z, head.z, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(Head().Position(), head), 0.0f, 1e-4f);
    EXPECT_TRUE(events.seen.empty());
}

// The capsule also stays at the origin with no floor under it, so nothing here makes it fall
// either.
TEST_F(CharacterHelpersTest, ConstraintWithoutAControllerAboveDoesNothing) {
    GameObject* lone = Make("Lone");
    auto* capsule = lone->AddComponent<CharacterController>();
    lone->AddComponent<Tarn::CharacterConstraint>();
    Step(3);
    EXPECT_EQ(capsule->transform().Position(), Vector3(0.0f));
}

}  // namespace
}  // namespace tarn::test
