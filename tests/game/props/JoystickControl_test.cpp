/*
 * Tilts a stick on a fixed base and checks the percentages, the vector and the corrected pose that
 * come out of the next frame. The local X angle drives the Y outputs and the local Y angle drives
 * the X outputs, so the axes cross over in each table and formula here. Both events are recorded
 * by the fixture and compared with the component's fields. Other tests cover a held stick, a
 * released one, and sticks whose limits or components are lacking.
 */
#include "game/props/JoystickControl.h"

#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/props/ControlTest.h"

namespace tarn::test {
namespace {

// The base's position and, since the stick sits at its base's origin, the point it turns about.
const Vector3 kPivot(0.0f, 0.9f, 0.4f);

class JoystickTest : public ControlTest {
protected:
    // A stick at its base's origin, pointing forward (local Z) 20 cm.
    Tarn::JoystickControl* MakeStick(const std::function<void(Tarn::JoystickControl&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* base = Make("Stick Base");
        base->transform().SetPosition(kPivot);
        GameObject* g = Make("Stick", &base->transform());
        g->AddComponent<Rigidbody>()->useGravity = false;
        auto* box = g->AddComponent<BoxCollider>();
        box->size = Vector3(0.03f, 0.03f, 0.2f);
        // Half the box's length forward, so the box starts at the pivot and ends 20 cm out, where
        // the holding test first places the hand.
        box->center = Vector3(0.0f, 0.0f, 0.1f);
        g->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
        auto* stick = g->AddComponent<Tarn::JoystickControl>();
        stick->onJoystickChange.AddListener([this](float x, float y) { pairs.push_back({x, y}); });
        stick->onJoystickVectorChange.AddListener([this](Vector2 v) { vectors.push_back(v); });
        if (settings) settings(*stick);
        world->EndBuild();
        return stick;
    }

    // Takes signed degrees or their 0 to 360 form, and leaves the roll at zero.
    void Tilt(Tarn::JoystickControl& stick, float x, float y) {
        stick.transform().SetLocalEulerAngles(Vector3(x, y, 0.0f));
        Step();
    }

    std::vector<Vector2> pairs;
    std::vector<Vector2> vectors;
};

TEST_F(JoystickTest, TurnsItsTiltsIntoPercentagesAndAClampedVector) {
    Tarn::JoystickControl* stick = MakeStick();
    Step();
    // With limits of -45 and 45 a percentage is (angle + 45) / 90 * 100, and the vector is that
    // percentage / 50 - 1. Fractions are rounded down first: 359.5 becomes 359, which is -1, so 44
    // / 90 gives 48.889, while 0.7 becomes 0 and reads centred. At 50 degrees the percentage runs
    // on to 105.556, but the vector stops at 1.
    const struct {
        float x, y;
        float percentX, percentY;
        Vector2 vector;
    } cases[] = {
        {0.0f, 0.0f, 50.0f, 50.0f, {0.0f, 0.0f}},     {45.0f, 0.0f, 50.0f, 100.0f, {0.0f, 1.0f}},
        {-45.0f, 0.0f, 50.0f, 0.0f, {0.0f, -1.0f}},   {0.0f, 359.5f, 48.889f, 50.0f, {-0.02222f, 0.0f}},
        {0.7f, 0.0f, 50.0f, 50.0f, {0.0f, 0.0f}},     {359.7f, 0.0f, 50.0f, 48.889f, {0.0f, -0.02222f}},
        {0.0f, 50.0f, 105.556f, 50.0f, {1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Tilt(*stick, c.x, c.y);
        EXPECT_NEAR(stick->LeverPercentageX, c.percentX, 0.01f);
        EXPECT_NEAR(stick->LeverPercentageY, c.percentY, 0.01f);
        EXPECT_NEAR(stick->LeverVector.x, c.vector.x, 1e-4f);
        EXPECT_NEAR(stick->LeverVector.y, c.vector.y, 1e-4f);
        ASSERT_FALSE(pairs.empty());
        EXPECT_EQ(pairs.back(), Vector2(stick->LeverPercentageX, stick->LeverPercentageY));
        // Both events carry the same values as the fields, including a percentage beyond 100.
        EXPECT_EQ(vectors.back(), stick->LeverVector);
    }
    // The last tilt went past the limit and was set back to it.
    EXPECT_NEAR(stick->transform().LocalEulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(JoystickTest, ADeadZoneSwallowsSmallTiltsEachAxisOnItsOwn) {
    Tarn::JoystickControl* stick = MakeStick([](Tarn::JoystickControl& s) { s.DeadZone = 0.05f; });
    // 1.5 degrees counts as 1, and 1 / 45 = 0.022 lies inside the dead zone of 0.05. 20.5 counts
    // as 20 and gives 0.444 in full: the dead zone cuts small values off without rescaling the
    // rest.
    Tilt(*stick, 1.5f, 20.5f);
    EXPECT_EQ(stick->LeverVector.y, 0.0f);
    EXPECT_NEAR(stick->LeverVector.x, 20.0f / 45.0f, 1e-4f);
}

TEST_F(JoystickTest, RemovesTheRollAndTheOffsetFromThePivot) {
    Tarn::JoystickControl* stick = MakeStick();
    // Both faults are set before one frame, which has to put the stick back on its pivot and take
    // out the roll.
    stick->transform().SetLocalPosition(Vector3(0.1f, 0.0f, 0.0f));
    stick->transform().SetLocalEulerAngles(Vector3(10.0f, 20.0f, 30.0f));
    Step();
    EXPECT_EQ(stick->transform().LocalPosition(), Vector3(0.0f));
    EXPECT_NEAR(stick->transform().LocalEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(JoystickTest, AReleasedStickReturnsOnlyWhenKinematicWhileInactive) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic);
        Tarn::JoystickControl* stick =
            MakeStick([&](Tarn::JoystickControl& s) { s.KinematicWhileInactive = kinematic; });
        // Tilts of 30 and -20 together are about 36 degrees from rest. The limit of 30 below
        // therefore means that the free stick has stayed nearly where it was left.
        Tilt(*stick, 30.0f, -20.0f);
        Step(120);
        EXPECT_EQ(stick->GetComponent<Rigidbody>()->isKinematic, kinematic);
        const float left = Quat::Angle(stick->transform().LocalRotation(), Quat::Identity());
        if (kinematic)
            EXPECT_LT(left, 1.0f);
        else
            EXPECT_GT(left, 30.0f);
        // Destroys the base, which takes the stick with it, so the second pass starts without the
        // first one's objects.
        DestroyImmediate(&stick->gameObject().transform().Parent()->gameObject());
    }
}

TEST_F(JoystickTest, AHeldStickPointsAtTheHand) {
    Pose(true, kPivot + Vector3(0.0f, 0.0f, 0.2f));
    right = Hand(true);
    Tarn::JoystickControl* stick = MakeStick();
    Step();
    Grip(true, 1.0f);
    Step(2);
    ASSERT_TRUE(stick->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // The hand keeps its 20 cm from the pivot and swings 20 degrees about X and 25 about Y, both
    // within the limits.
    const Vector3 hand = kPivot + Quat::Euler(-20.0f, 25.0f, 0.0f) * Vector3(0.0f, 0.0f, 0.2f);
    Pose(true, hand);
    Step(60);
    // Aims from where the grabber really is, so any offset between the posed controller and the
    // hand does not count as an error.
    const Vector3 aim = Vec3::Normalized(right->transform().Position() - kPivot);
    EXPECT_GT(Vec3::Dot(stick->transform().Forward(), aim), 0.999f);
    // 25 degrees is 77.8 percent. Rounding down to whole degrees can cost up to 1.1 percent, which
    // the tolerance of 2 allows for.
    EXPECT_NEAR(stick->LeverPercentageX, (25.0f + 45.0f) / 90.0f * 100.0f, 2.0f);
    EXPECT_LT(stick->LeverPercentageY, 50.0f);
}

TEST_F(JoystickTest, LimitsOfNoWidthReadCentredWithOneWarning) {
    Tarn::JoystickControl* stick =
        MakeStick([](Tarn::JoystickControl& s) { s.MinDegrees = s.MaxDegrees = 0.0f; });
    Tilt(*stick, 20.0f, -10.0f);
    Step(3);
    EXPECT_EQ(stick->LeverPercentageX, 50.0f);
    EXPECT_EQ(stick->LeverPercentageY, 50.0f);
    EXPECT_EQ(stick->LeverVector, Vector2(0.0f));
    EXPECT_EQ(Warnings("limits have no range"), 1);
}

TEST_F(JoystickTest, WithoutGrabbableOrBodyItStillReportsAndWarnsOnce) {
    world->BeginBuild(world->ActiveScene());
    GameObject* base = Make("Bare Base");
    auto* stick = Make("Bare Stick", &base->transform())->AddComponent<Tarn::JoystickControl>();
    world->EndBuild();
    Tilt(*stick, 45.0f, 0.0f);
    // Three more frames would repeat either warning if it were raised per frame. The two lacking
    // components are reported separately.
    Step(3);
    EXPECT_NEAR(stick->LeverPercentageY, 100.0f, 0.01f);
    EXPECT_EQ(Warnings("no Grabbable"), 1);
    EXPECT_EQ(Warnings("no rigid body"), 1);
}

}  // namespace
}  // namespace tarn::test
