/*
 * Tests a steering wheel by moving simulated hands around its rim and comparing the stored angle,
 * the limited angle, the rim's rotation and the raised events. The fixture tracks each hand's
 * place as an angle and turns it into a world position; a grab starts the measurement, and later
 * hand motion turns the wheel. A moved hand needs two frames to show: one to bring the hand there
 * and one for the wheel to read it. Tests that build several wheels release and destroy each one
 * and put the hands back before the next.
 */
#include <cmath>
#include <functional>
#include <map>

#include "engine/ui/Text.h"
#include "game/props/SteeringWheel.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::SteeringWheel;

// A wheel facing the player at chest height, held by the simulated rig's hands on its rim: a hand's
// place on the rim is an angle, counter-clockwise from the wheel's right as the player sees it.
class SteeringWheelTest : public GrabTest {
protected:
    static constexpr float kRadius = 0.2f;
    const Vector3 center{0.0f, 1.0f, 0.5f};

    SteeringWheelTest() {
        // Both hands are put on opposite sides of the rim before they are created, so they start
        // at 0 and 180 degrees and already stand there when a wheel is built.
        PlaceHand(true, 0.0f);
        PlaceHand(false, 180.0f);
        right = Hand(true);
        left = Hand(false);
        Grip(true, 1.0f);
        Grip(false, 1.0f);
        Step();
    }

    SteeringWheel* Wheel(const std::function<void(SteeringWheel&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        GameObject* w = Make("Steering Wheel");
        w->transform().SetPosition(center);
        w->AddComponent<Rigidbody>()->isKinematic = true;
        // Small enough that hands on the rim only hold it when told to.
        w->AddComponent<BoxCollider>()->size = Vector3(0.1f, 0.1f, 0.05f);
        auto* g = w->AddComponent<Tarn::Grabbable>();
        g->GrabPhysics = Tarn::GrabPhysicsMode::None;
        // Lets the left hand join while the right one keeps its hold, which the two-handed cases
        // depend on.
        g->SecondaryGrabBehavior = Tarn::SecondGrabBehavior::DualGrab;
        // The wheel turns this child, not its own object, so the rim's local z angle can be
        // compared with the wheel's reported angle.
        rim = &Make("Rim", &w->transform())->transform();
        auto* wheel = w->AddComponent<SteeringWheel>();
        wheel->RotatorObject = rim;
        wheel->onValueChange.AddListener([this](float v) { values.push_back(v); });
        wheel->onAngleChange.AddListener([this](float a) { angles.push_back(a); });
        // Settings come after the defaults and before the build ends, so a test can also take the
        // rim away again.
        if (settings) settings(*wheel);
        world->EndBuild();
        grabbable = g;
        return wheel;
    }
    // Records the angle as given, without wrapping it, so that turns add up beyond 360; cosine and
    // sine bring it back onto the circle. At 90 degrees the hand is 0.2 above the centre.
    void PlaceHand(bool rightHand, float degrees) {
        place[rightHand] = degrees;
        const float r = degrees * Mathf::Deg2Rad;
        Pose(rightHand, center + Vector3(std::cos(r), std::sin(r), 0.0f) * kRadius);
    }
    // Moves the hand along the rim in steps of at most 20 degrees, two frames each.
    void Turn(bool rightHand, float degrees) {
        const float to = place[rightHand] + degrees;
        while (std::abs(to - place[rightHand]) > 1e-4f) {
            // The last step is whatever remains: 90 degrees go as four steps of 20 and one of 10,
            // with the sign following the direction.
            const float step = std::clamp(to - place[rightHand], -20.0f, 20.0f);
            PlaceHand(rightHand, place[rightHand] + step);
            Step(2);
        }
    }
    void TurnBoth(float rightDegrees, float leftDegrees) {
        PlaceHand(true, place[true] + rightDegrees);
        PlaceHand(false, place[false] + leftDegrees);
        Step(2);
    }
    // Euler angles come back as 0 to 360, so 315 is read as -45. Whole turns are lost here, so
    // this suits angles within half a turn of the centre.
    float RimAngle() const {
        const float z = rim->LocalEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    // Keyed by the same flag as the hands: true is the right hand, false the left.
    std::map<bool, float> place;
    Tarn::Grabbable* grabbable = nullptr;
    Transform* rim = nullptr;
    std::vector<float> values, angles;
};

TEST_F(SteeringWheelTest, TheDefaultLimitsGiveTwoTurnsFromStopToStop) {
    SteeringWheel* wheel = Wheel();
    right->GrabGrabbable(grabbable);
    Step();
    Turn(true, 90.0f);
    EXPECT_NEAR(wheel->Angle(), 90.0f, 0.05f) << "the rim turns with the hand";
    EXPECT_NEAR(RimAngle(), 90.0f, 0.05f);
    Turn(true, 710.0f);
    EXPECT_FLOAT_EQ(wheel->Angle(), 360.0f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    Turn(true, -1600.0f);
    EXPECT_FLOAT_EQ(wheel->Angle(), -360.0f);
    EXPECT_FLOAT_EQ(values.back(), -1.0f);
    // The hand went far past both stops. Were the excess stored, 800 - 1600 + 360 would give -440
    // and the wheel would still be at its lower stop; since it is dropped, -360 + 360 gives 0.
    Turn(true, 360.0f);
    EXPECT_NEAR(wheel->Angle(), 0.0f, 0.05f) << "the stop holds: turning back starts at once";
    EXPECT_NEAR(values.back(), 0.0f, 1e-3f);
}

TEST_F(SteeringWheelTest, ALimitAtZeroLeavesTheStoredAngleFreeWhileTheRimStaysInside) {
    const struct {
        float turn, raw, angle, value;
        const char* preview;
    } cases[] = {{180.0f, 180.0f, 90.0f, 1.0f, "-90\n-1.00"}, {-45.0f, -45.0f, 0.0f, -1.0f, "0\n1.00"}};
    for (const auto& c : cases) {
        SteeringWheel* wheel = Wheel([this](SteeringWheel& w) {
            w.MinAngle = 0.0f;
            w.MaxAngle = 90.0f;
            w.DebugText = Make("Preview")->AddComponent<Text>();
        });
        right->GrabGrabbable(grabbable);
        Step();
        Turn(true, c.turn);
        EXPECT_NEAR(wheel->RawAngle(), c.raw, 0.05f) << c.turn;
        // The angle event carries the stored angle, here 180 or -45, not the limited one that the
        // rim shows.
        EXPECT_NEAR(angles.back(), c.raw, 0.05f) << c.turn;
        EXPECT_NEAR(wheel->Angle(), c.angle, 1e-4f) << c.turn;
        EXPECT_NEAR(RimAngle(), c.angle, 1e-3f) << c.turn;
        EXPECT_NEAR(values.back(), c.value, 1e-4f) << c.turn;
        EXPECT_EQ(wheel->DebugText->text, c.preview) << c.turn;
        right->TryRelease();
        DestroyImmediate(&wheel->gameObject());
        PlaceHand(true, 0.0f);
        Step(2);
    }
}

TEST_F(SteeringWheelTest, TwoHandsTurnItByTheMeanOfTheirMotions) {
    const struct {
        const char* name;
        bool twoHanded;
        float right, left, angle;
    } cases[] = {
        {"together", true, 10.0f, 10.0f, 10.0f},          {"opposite", true, 10.0f, -10.0f, 0.0f},
        {"left alone", true, 0.0f, 10.0f, 5.0f},          {"one-handed, left", false, 0.0f, 10.0f, 0.0f},
        {"one-handed, both", false, 10.0f, 30.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SteeringWheel* wheel = Wheel([&](SteeringWheel& w) { w.AllowTwoHanded = c.twoHanded; });
        right->GrabGrabbable(grabbable);
        Step();
        // The left hand joins without a grab callback: its first measurement starts from nothing.
        left->GrabGrabbable(grabbable);
        Step(2);
        ASSERT_EQ(grabbable->HeldByGrabbers().size(), 2u) << c.name;
        // The left hand joins half a turn away from the right one, and that distance must not be
        // taken for a motion.
        EXPECT_EQ(wheel->RawAngle(), 0.0f) << c.name;
        TurnBoth(c.right, c.left);
        EXPECT_NEAR(wheel->RawAngle(), c.angle, 0.05f) << c.name;
        left->TryRelease();
        right->TryRelease();
        DestroyImmediate(&wheel->gameObject());
        PlaceHand(true, 0.0f);
        PlaceHand(false, 180.0f);
        Step(2);
    }
}

TEST_F(SteeringWheelTest, ALeftHandAloneIsMeasuredFromItsOwnGrab) {
    SteeringWheel* wheel = Wheel();
    left->GrabGrabbable(grabbable);
    Step();
    EXPECT_EQ(wheel->SecondaryGrabber(), left);
    // A left hand alone fills the secondary place and leaves the primary one null, so a held wheel
    // does not imply a primary grabber. Its motion counts in full: 30 degrees, not half of it.
    EXPECT_EQ(wheel->PrimaryGrabber(), nullptr);
    Turn(false, 30.0f);
    EXPECT_NEAR(wheel->RawAngle(), 30.0f, 0.05f);
}

TEST_F(SteeringWheelTest, LetGoItReturnsToTheCentreWithoutCrossingIt) {
    SteeringWheel* wheel = Wheel([](SteeringWheel& w) { w.ReturnToCenter = true; });
    right->GrabGrabbable(grabbable);
    Step();
    Turn(true, 10.0f);
    ASSERT_NEAR(wheel->Angle(), 10.0f, 0.05f);
    right->TryRelease();
    float previous = wheel->Angle();
    int frames = 0;
    // The frame cap keeps a wheel that fails to return from looping forever; the time check below
    // then fails instead.
    while (wheel->Angle() > 0.0f && frames < 100) {
        Step();
        ++frames;
        EXPECT_GE(wheel->Angle(), 0.0f);
        EXPECT_LE(wheel->Angle(), previous);
        previous = wheel->Angle();
    }
    // At 45 degrees a second, 10 degrees take about 0.22 s; the slack of one and a half frames
    // covers the count being a whole number.
    EXPECT_NEAR(frames * kFrame, 10.0f / 45.0f, 1.5f * kFrame);
    EXPECT_EQ(wheel->RawAngle(), 0.0f);
}

TEST_F(SteeringWheelTest, ANearlyCentredReturnSnapsToZero) {
    const struct {
        float turn, left, after;
    } cases[] = {{10.0f, 0.015f, 0.0f},
                 {10.0f, 0.019f, 0.0f},
                 {10.0f, 0.025f, 0.025f},
                 {-10.0f, 0.015f, 0.0f},
                 {-10.0f, 0.025f, 0.025f}};
    for (const auto& c : cases) {
        SteeringWheel* wheel = Wheel([](SteeringWheel& w) { w.ReturnToCenter = true; });
        right->GrabGrabbable(grabbable);
        Step();
        Turn(true, c.turn);
        // One frame of return leaves exactly `left` degrees to go.
        const float from = std::abs(wheel->Angle());
        // Works from the measured angle rather than from 10, because the hand's tracking may be
        // off by more than the hundredths of a degree tested here. For 10 and 0.015 the speed
        // covers 9.985 degrees in one frame.
        wheel->ReturnToCenterSpeed = (from - c.left) / kFrame;
        right->TryRelease();
        Step();
        EXPECT_NEAR(std::abs(wheel->Angle()), c.after, 1e-4f) << c.turn << " " << c.left;
        DestroyImmediate(&wheel->gameObject());
        PlaceHand(true, 0.0f);
        Step(2);
    }
}

TEST_F(SteeringWheelTest, TheValueIsRaisedEveryFrameAndTheAngleOnlyOnAChange) {
    SteeringWheel* wheel = Wheel();
    right->GrabGrabbable(grabbable);
    Step();
    values.clear();
    Step(5);
    EXPECT_EQ(values.size(), 5u);
    EXPECT_TRUE(angles.empty());
    PlaceHand(true, 15.0f);
    Step(2);
    EXPECT_EQ(values.size(), 7u);
    // Two frames raise two values but one angle, since the hand's motion reaches the wheel in just
    // one of them.
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_NEAR(angles[0], 15.0f, 0.05f);
    EXPECT_NEAR(wheel->Angle(), 15.0f, 0.05f);
}

TEST_F(SteeringWheelTest, SmoothingClosesAFixedShareOfTheGapEachFrame) {
    SteeringWheel* wheel = Wheel([](SteeringWheel& w) { w.RotationSpeed = 10.0f; });
    right->GrabGrabbable(grabbable);
    Step();
    PlaceHand(true, 60.0f);
    // The share closed depends on the frame's length, so it is fixed here: a speed of 10 times
    // 1/60 s closes a sixth of the gap, and a gap of 30 becomes 25.
    const float frame = 1.0f / 60.0f;
    world->Step(frame);
    world->Step(frame);
    ASSERT_NEAR(wheel->RawAngle(), 60.0f, 0.05f);
    for (int i = 0; i < 6; ++i) {
        const float gap = wheel->RawAngle() - wheel->Angle();
        world->Step(frame);
        EXPECT_NEAR(wheel->RawAngle() - wheel->Angle(), gap * 5.0f / 6.0f, 1e-3f) << "frame " << i;
    }
}

TEST_F(SteeringWheelTest, ThePreviewShowsTheInvertedAngleCutAndTheInvertedValueRounded) {
    SteeringWheel* wheel =
        Wheel([this](SteeringWheel& w) { w.DebugText = Make("Preview")->AddComponent<Text>(); });
    right->GrabGrabbable(grabbable);
    Step();
    Turn(true, 45.7f);
    ASSERT_NEAR(wheel->Angle(), 45.7f, 0.05f);
    // The flipped angle, -45.7, is cut toward zero to -45. The value is 45.7 / 360 = 0.127,
    // flipped and rounded to -0.13.
    EXPECT_EQ(wheel->DebugText->text, "-45\n-0.13");
}

TEST_F(SteeringWheelTest, AnEmptyRangeOrAMissingRimKeepsItQuietAndFinite) {
    SteeringWheel* wheel = Wheel([](SteeringWheel& w) {
        // With equal limits the range has no length to divide by, so the value must stay at 0
        // however far the hand turns, and each of the two problems is logged once over all the
        // frames.
        w.MinAngle = 30.0f;
        w.MaxAngle = 30.0f;
        w.RotatorObject = nullptr;
    });
    right->GrabGrabbable(grabbable);
    Step();
    Turn(true, 40.0f);
    ASSERT_FALSE(values.empty());
    for (float v : values) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(wheel->ScaleValue(), 0.0f);
    EXPECT_EQ(log.Matching("MinAngle equals MaxAngle").size(), 1u);
    EXPECT_EQ(log.Matching("no RotatorObject").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
