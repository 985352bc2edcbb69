/*
 * Checks a two-hinge vehicle stick: how hinge angles become percentages and a vector, how a held
 * stick turns toward the hand, and how a released one eases back. Each test builds its stick
 * through the fixture, which keeps pointers to the newest hinges and knob and records both events.
 * Tests either write hinge angles directly with the return to centre switched off, or pose the
 * hand, hold the knob and read the angles back. The X hinge feeds the Y outputs and the Y hinge
 * the X outputs.
 */
#include <cmath>
#include <functional>

#include "game/props/JoystickVehicleControl.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::JoystickVehicleControl;

// A stick standing up from a base at the player's waist: the base turns the hinges' z axis up, the
// x hinge tilts the stick away from and toward the player, the y hinge (inside it) to the sides.
class JoystickVehicleTest : public GrabTest {
protected:
    // The stick's pivot in the world; hand positions in the tests are offsets from here.
    const Vector3 base{0.0f, 1.0f, 0.4f};

    JoystickVehicleTest() {
        // Above the knob, out of reach of its grab trigger: the tests choose when it holds.
        Pose(true, base + Vector3(0.0f, 0.5f, 0.0f));
        right = Hand(true);
        Step();
    }

    // The fixture's hinge and knob pointers are overwritten by each call, so Hold acts on the
    // newest stick. A test that builds several in a loop destroys each before the next.
    JoystickVehicleControl* Stick(const std::function<void(JoystickVehicleControl&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* b = Make("Stick Base");
        b->transform().SetPositionAndRotation(base, Quat::Euler(-90.0f, 0.0f, 0.0f));
        hingeX = &Make("Hinge X", &b->transform())->transform();
        hingeY = &Make("Hinge Y", hingeX)->transform();
        GameObject* knob = Make("Knob", hingeY);
        knob->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.2f));
        // A kinematic knob is not pushed about by the physics and just rides along with the
        // hinges.
        knob->AddComponent<Rigidbody>()->isKinematic = true;
        knob->AddComponent<SphereCollider>()->radius = 0.03f;
        grabbable = knob->AddComponent<Tarn::Grabbable>();
        grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
        auto* stick = b->AddComponent<JoystickVehicleControl>();
        stick->JoystickGrabbable = grabbable;
        stick->HingeXTransform = hingeX;
        stick->HingeYTransform = hingeY;
        stick->onJoystickChange.AddListener([this](float x, float y) { percentages.emplace_back(x, y); });
        stick->onJoystickVectorChange.AddListener([this](Vector2 v) { vectors.push_back(v); });
        // Runs after the references are set, so a test can clear one of them again. The fixture's
        // own pointers stay valid when it does.
        if (settings) settings(*stick);
        world->EndBuild();
        return stick;
    }
    // The hand closes on the knob; no grip before, so it never takes the knob by itself.
    void Hold() {
        Grip(true, 1.0f);
        right->GrabGrabbable(grabbable);
    }
    void LetGo() {
        right->TryRelease();
        Grip(true, 0.0f);
    }
    // Euler angles read back between 0 and 360, so a hinge at -20 reads 340; this makes it -20
    // again for comparison with signed limits.
    static float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

    Transform* hingeX = nullptr;
    Transform* hingeY = nullptr;
    Tarn::Grabbable* grabbable = nullptr;
    std::vector<Vector2> percentages, vectors;
};

// The hand waits straight above the stick, so pointing at it means no tilt and holding changes
// nothing. Three free frames and three held ones give six of each event.
TEST_F(JoystickVehicleTest, AtRestItReportsTheMiddleEveryFrameHeldOrNot) {
    JoystickVehicleControl* stick = Stick();
    Step(3);
    Hold();
    Step(3);
    ASSERT_EQ(percentages.size(), 6u);
    ASSERT_EQ(vectors.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(percentages[i].x, 50.0f, 1e-3f) << i;
        EXPECT_NEAR(percentages[i].y, 50.0f, 1e-3f) << i;
        EXPECT_EQ(vectors[i], Vector2(0.0f)) << i;
    }
    EXPECT_EQ(stick->LeverVector, Vector2(0.0f));
}

TEST_F(JoystickVehicleTest, EachHingeReadsAgainstItsOwnLimits) {
    // The X hinge runs from -30 to 60, so 75 reads (75 + 30) / 90 = 116.67 percent, which is 350 /
    // 3. The Y hinge runs from -20 to 40, so 0 reads 20 / 60 = 33.3 percent and gives -1/3 in the
    // vector: rest is not the middle when the limits are lopsided. Percentages may leave 0 to 100,
    // while the vector is kept within -1 and 1.
    const struct {
        float x, y;  // hinge angles
        float percentX, percentY;
        Vector2 vector;
    } cases[] = {
        {60.0f, 0.0f, 100.0f / 3.0f, 100.0f, Vector2(-1.0f / 3.0f, 1.0f)},
        {-30.0f, 40.0f, 100.0f, 0.0f, Vector2(1.0f, -1.0f)},
        {15.0f, -20.0f, 0.0f, 50.0f, Vector2(-1.0f, 0.0f)},
        {75.0f, 10.0f, 50.0f, 350.0f / 3.0f, Vector2(0.0f, 1.0f)},
        {-40.0f, -30.0f, -50.0f / 3.0f, -100.0f / 9.0f, Vector2(-1.0f, -1.0f)},
    };
    JoystickVehicleControl* stick = Stick([](JoystickVehicleControl& s) {
        s.MinXAngle = -30.0f;
        s.MaxXAngle = 60.0f;
        s.MinYAngle = -20.0f;
        s.MaxYAngle = 40.0f;
        // Nobody holds the stick, so with a return speed it would move off the written angles.
        s.ReturnToCenterSpeed = 0.0f;
    });
    for (const auto& c : cases) {
        hingeX->SetLocalEulerAngles(Vector3(c.x, 0.0f, 0.0f));
        hingeY->SetLocalEulerAngles(Vector3(0.0f, c.y, 0.0f));
        Step();
        EXPECT_NEAR(stick->LeverPercentageX, c.percentX, 1e-3f) << c.x << " " << c.y;
        EXPECT_NEAR(stick->LeverPercentageY, c.percentY, 1e-3f) << c.x << " " << c.y;
        EXPECT_NEAR(stick->LeverVector.x, c.vector.x, 1e-4f) << c.x << " " << c.y;
        EXPECT_NEAR(stick->LeverVector.y, c.vector.y, 1e-4f) << c.x << " " << c.y;
        EXPECT_EQ(vectors.back(), stick->LeverVector);
    }
}

TEST_F(JoystickVehicleTest, TheDeadZoneZeroesSmallComponentsOnly) {
    const struct { float deadZone, y; } cases[] = {{0.001f, 0.0009f}, {0.05f, 0.04f}, {0.0f, 0.0009f}};
    for (const auto& c : cases) {
        JoystickVehicleControl* stick = Stick([&](JoystickVehicleControl& s) {
            s.DeadZone = c.deadZone;
            s.ReturnToCenterSpeed = 0.0f;
        });
        // With limits of 45 either way, an angle of 45 * y gives a vector component of y: 0.04 is
        // 1.8 degrees and reads 52 percent. The dead zone zeroes the component but leaves the
        // percentage alone.
        hingeX->SetLocalEulerAngles(Vector3(45.0f * c.y, 0.0f, 0.0f));
        Step();
        // The angle as the hinge reads it back, to the precision of its Euler angles.
        const float read = (Signed(hingeX->LocalEulerAngles().x) + 45.0f) / 90.0f;
        ASSERT_NEAR(read * 2.0f - 1.0f, c.y, 2e-4f);
        EXPECT_FLOAT_EQ(stick->LeverPercentageY, read * 100.0f) << c.deadZone;
        // A dead zone of zero swallows nothing, so even 0.0009 comes through.
        const float expected = c.deadZone > 0.0f ? 0.0f : read * 2.0f - 1.0f;
        EXPECT_NEAR(stick->LeverVector.y, expected, 1e-6f) << c.deadZone;
        DestroyImmediate(&stick->transform().gameObject());
    }
}

TEST_F(JoystickVehicleTest, AHeldStickPointsAtTheHandWithinItsLimits) {
    // Angles are those of the hand's direction from the base, whatever its distance: 0.35 radians
    // is 20.05 degrees. "far away" lies at about 73 degrees and stops at the limit of 30; "far
    // left" lies at about -79 and stops at -20.
    const struct {
        const char* name;
        Vector3 hand;  // from the base
        float angleX, angleY;
    } cases[] = {
        {"away", Vector3(0.0f, std::cos(0.35f), std::sin(0.35f)) * 0.5f, 20.05f, 0.0f},
        {"toward", Vector3(0.0f, std::cos(-0.2f), std::sin(-0.2f)) * 0.5f, -11.46f, 0.0f},
        {"far away", Vector3(0.0f, 0.15f, 0.5f), 30.0f, 0.0f},
        {"right", Vector3(std::sin(0.3f), std::cos(0.3f), 0.0f) * 0.5f, 0.0f, 17.19f},
        {"far left", Vector3(-0.5f, 0.1f, 0.0f), 0.0f, -20.0f},
    };
    for (const auto& c : cases) {
        JoystickVehicleControl* stick = Stick([](JoystickVehicleControl& s) {
            // Without smoothing, the stick reaches its angle in the one frame after the hold.
            s.UseSmoothLook = false;
            s.MinXAngle = -30.0f;
            s.MaxXAngle = 30.0f;
            s.MinYAngle = -20.0f;
            s.MaxYAngle = 40.0f;
        });
        Pose(true, base + c.hand);
        // Lets the hand arrive at its new pose before it takes the knob.
        Step(2);
        Hold();
        Step();
        EXPECT_NEAR(Signed(hingeX->LocalEulerAngles().x), c.angleX, 0.05f) << c.name;
        EXPECT_NEAR(Signed(hingeY->LocalEulerAngles().y), c.angleY, 0.05f) << c.name;
        EXPECT_NEAR(stick->LeverPercentageY, (c.angleX + 30.0f) / 60.0f * 100.0f, 0.1f) << c.name;
        EXPECT_NEAR(stick->LeverPercentageX, (c.angleY + 20.0f) / 60.0f * 100.0f, 0.1f) << c.name;
        // The hand lets go before the knob is destroyed, so the next row starts with an empty
        // hand.
        LetGo();
        DestroyImmediate(&stick->transform().gameObject());
    }
}

TEST_F(JoystickVehicleTest, SmoothLookEasesTowardTheHand) {
    Stick();
    Pose(true, base + Vector3(0.0f, std::cos(0.5f), std::sin(0.5f)) * 0.5f);
    Step(2);
    Hold();
    Step();
    // 15 per second at 90 frames a second: a sixth of the way in the first frame.
    const float first = Signed(hingeX->LocalEulerAngles().x);
    // The hand is 0.5 radians off, or 28.65 degrees, so the first frame should reach about 4.8.
    EXPECT_NEAR(first, 28.65f / 6.0f, 0.2f);
    StepSeconds(1.0f);
    EXPECT_NEAR(Signed(hingeX->LocalEulerAngles().x), 28.65f, 0.1f);
}

TEST_F(JoystickVehicleTest, LetGoItClosesATwelfthOfTheWayToRestPerFrameAtSixtyFramesASecond) {
    JoystickVehicleControl* stick = Stick();
    hingeX->SetLocalEulerAngles(Vector3(30.0f, 0.0f, 0.0f));
    hingeY->SetLocalEulerAngles(Vector3(0.0f, -24.0f, 0.0f));
    float x = 30.0f, y = -24.0f;
    for (int i = 0; i < 5; ++i) {
        // The share covered depends on the frame's length, so this test steps by 1/60 instead of
        // the usual frame. Each frame leaves 11/12 of the tilt: 30 goes to 27.5, then 25.2, and
        // about 19.4 after five.
        world->Step(1.0f / 60.0f);
        x *= 11.0f / 12.0f;
        y *= 11.0f / 12.0f;
        EXPECT_NEAR(Signed(hingeX->LocalEulerAngles().x), x, 0.15f) << i;
        EXPECT_NEAR(Signed(hingeY->LocalEulerAngles().y), y, 0.15f) << i;
    }
    // Changed on a running stick, the speed must take effect at once, with the hinge still well
    // away from rest.
    stick->ReturnToCenterSpeed = 0.0f;
    const float kept = Signed(hingeX->LocalEulerAngles().x);
    Step(10);
    EXPECT_NEAR(Signed(hingeX->LocalEulerAngles().x), kept, 1e-4f) << "no return speed leaves it be";
}

TEST_F(JoystickVehicleTest, AnEmptyRangeReadsTheMiddleWithOneWarning) {
    JoystickVehicleControl* stick = Stick([](JoystickVehicleControl& s) {
        s.MinXAngle = 10.0f;
        s.MaxXAngle = 10.0f;
        s.ReturnToCenterSpeed = 0.0f;
    });
    hingeX->SetLocalEulerAngles(Vector3(25.0f, 0.0f, 0.0f));
    // 45 is the Y hinge's upper limit, so the X output must read full even though the other range
    // is empty.
    hingeY->SetLocalEulerAngles(Vector3(0.0f, 45.0f, 0.0f));
    Step(5);
    EXPECT_EQ(stick->LeverPercentageY, 50.0f);
    EXPECT_EQ(stick->LeverVector.y, 0.0f);
    EXPECT_NEAR(stick->LeverVector.x, 1.0f, 1e-5f) << "the other axis reads as ever";
    EXPECT_EQ(log.Matching("limits are equal").size(), 1u);
}

TEST_F(JoystickVehicleTest, WithoutItsGrabbableItIsIdleAndWithoutAHingeItWarnsOnce) {
    Stick([](JoystickVehicleControl& s) { s.JoystickGrabbable = nullptr; });
    // A stick without its grabbable raises no events and logs nothing. It stays in the world for
    // the second half, where its silence keeps the counts below down to the new stick.
    Step(3);
    EXPECT_TRUE(percentages.empty());
    EXPECT_TRUE(log.Matching("Vehicle joystick").empty());
    Stick([](JoystickVehicleControl& s) { s.HingeYTransform = nullptr; });
    // The knob is still there and can be held; what the stick lacks is one hinge.
    Hold();
    Step(3);
    EXPECT_TRUE(vectors.empty());
    EXPECT_EQ(log.Matching("are both needed").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
