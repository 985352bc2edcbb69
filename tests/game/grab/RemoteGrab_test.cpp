/*
 * Checks how an object out of reach flies to the hand in the linear, velocity and flick modes.
 * Ball registers a candidate with the right hand, Pull closes the grip to start the flight, and
 * the tests then step frame by frame, watching speed, turn, gravity and the moment of handover.
 * The last two tests check the launch velocity calculation without a hand taking part. Loops that
 * reuse the hand must open the grip and end the previous flight or hold before the next round.
 */
#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::GrabMechanicKind;
using Tarn::RemoteGrabMode;

class RemoteGrabTest : public GrabTest {
protected:
    void SetUp() override {
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        hand = Hand(true);
        StepSeconds(0.2f);
    }
    // A remote candidate of the right hand; without a collider it never becomes a near one.
    Grabbable* Ball(RemoteGrabMode mode, const Vector3& at,
                    const std::function<void(Grabbable&)>& settings = {}) {
        // The caller's settings run last, so they can override the defaults set here, such as the
        // 5 m reach.
        Grabbable* g = Cube(
            "Ball", at,
            [&](Grabbable& c) {
                c.RemoteGrabbable = true;
                c.RemoteGrabDistance = 5.0f;
                c.RemoteGrabMechanic = mode;
                c.GrabMechanic = GrabMechanicKind::Snap;
                if (settings) settings(c);
            },
            /*gravity=*/true);
        // A disabled collider raises no trigger contacts, so the candidate has to be handed to the
        // hand's list directly.
        g->GetComponent<Collider>()->SetEnabled(false);
        hand->GetComponent<Tarn::GrabbablesInTrigger>()->AddValidRemoteGrabbable(g->GetComponent<Collider>(),
                                                                                 g);
        return g;
    }
    // Grips, which starts the remote grab in this frame.
    void Pull() {
        Grip(true, 1.0f);
        Step();
        // A fatal assertion needs a function that returns void, and it ends only this helper; the
        // calling test carries on with the failure recorded.
        ASSERT_TRUE(hand->RemoteGrabbingItem());
    }
    // Counts steps after the one already taken in Pull, so 1 means held on the very next frame. It
    // gives -1 when the limit runs out, which is why callers test for a value above zero.
    int FramesUntilHeld(const Grabbable* g, int limit) {
        for (int frames = 1; frames <= limit; ++frames) {
            Step();
            if (hand->HeldGrabbable.Get() == g) return frames;
        }
        return -1;
    }

    Tarn::Grabber* hand = nullptr;
};

TEST_F(RemoteGrabTest, LinearAndVelocityHandOverWithinTheirLastMillimetres) {
    // The offsets bracket each mode's handover distance: between 1.9 and 2.1 mm for linear,
    // between 2.4 and 2.6 mm for velocity. Just inside, the ball is held after one frame; just
    // outside, it needs one more.
    const struct {
        RemoteGrabMode mode;
        float offset;
        int frames;
    } cases[] = {
        {RemoteGrabMode::Linear, 0.0019f, 1},
        {RemoteGrabMode::Linear, 0.0021f, 2},
        {RemoteGrabMode::Velocity, 0.0024f, 1},
        {RemoteGrabMode::Velocity, 0.0026f, 2},
    };
    for (const auto& c : cases) {
        // The last round left the grip closed. Opening it for a frame makes the grip in Pull a new
        // press.
        Grip(true, 0.0f);
        Step();
        // In one frame of 1/90 s gravity can shift a free body by about a millimetre, more than
        // the 0.2 mm between paired offsets.
        Grabbable* ball = Ball(c.mode, Vector3(c.offset, 1.0f, 0.0f),
                               [](Grabbable& g) { g.GetComponent<Rigidbody>()->useGravity = false; });
        Pull();
        EXPECT_EQ(FramesUntilHeld(ball, 5), c.frames) << static_cast<int>(c.mode) << " " << c.offset;
        EXPECT_FALSE(ball->RemoteGrabbing());
        // Released before it is destroyed, so the hand enters the next round empty.
        hand->TryRelease();
        DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(RemoteGrabTest, LinearTurnsFastestAtFirstAndSlowsAsItNears) {
    // The hand is yawed far round so that the ball still has turning left after three steps of
    // about 12 degrees; otherwise the last angles would be cut short.
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 170.0f, 0.0f));
    Step();
    Grabbable* ball =
        Ball(RemoteGrabMode::Linear, Vector3(0.0f, 1.0f, 1.5f), [](Grabbable& g) { g.GrabSpeed = 3.0f; });
    Pull();
    std::vector<float> turns;
    Quaternion before = ball->transform().Rotation();
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_TRUE(ball->GetComponent<Rigidbody>()->isKinematic) << "a linear flight is kinematic";
        turns.push_back(Quat::Angle(before, ball->transform().Rotation()));
        before = ball->transform().Rotation();
    }
    const float first = 360.0f * 3.0f * kFrame;  // 12 degrees in the first step
    EXPECT_NEAR(turns[0], first, 0.05f);
    // Each later step in proportion to the distance left of the 1.5 m.
    EXPECT_NEAR(turns[1], first * (1.5f - 3.0f * kFrame) / 1.5f, 0.05f);
    // At 3 m/s the ball covers 3.3 cm a frame, so the expected turns are 12, about 11.7 and about
    // 11.5 degrees.
    EXPECT_NEAR(turns[2], first * (1.5f - 6.0f * kFrame) / 1.5f, 0.05f);
    EXPECT_EQ(FramesUntilHeld(ball, 120) > 0, true);
    EXPECT_FALSE(ball->GetComponent<Rigidbody>()->isKinematic) << "its own setting back once in the hand";
}

TEST_F(RemoteGrabTest, AVelocityFlightSteersGravityFreeAndACancelGivesGravityBack) {
    Grabbable* ball = Ball(RemoteGrabMode::Velocity, Vector3(0.0f, 1.0f, 1.0f),
                           [](Grabbable& g) { g.CanDropMidGrab = true; });
    auto* rb = ball->GetComponent<Rigidbody>();
    Pull();
    // The hand is at z = 0 and the ball starts at z = 1, so flying towards the hand means negative
    // z velocity. Three steering steps gaining at most 1 m/s each give the lower bound of -3.
    Step(3);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_LT(rb->velocity().z, -0.5f);
    EXPECT_GE(rb->velocity().z, -3.0f - 1e-3f) << "at most 1 m/s more each step";
    // Opening the grip cancels the flight only because CanDropMidGrab was set above.
    Grip(true, 0.0f);
    Step();
    EXPECT_FALSE(hand->RemoteGrabbingItem());
    EXPECT_TRUE(rb->useGravity) << "a cancelled flight must not leave it floating";

    // The same ball is pulled again, which also shows that a cancel leaves it available as a
    // candidate.
    Grip(true, 1.0f);
    Step();
    ASSERT_TRUE(hand->RemoteGrabbingItem());
    EXPECT_GT(FramesUntilHeld(ball, 180), 0);
    EXPECT_FALSE(rb->useGravity) << "held by velocity, as its mode wants";
}

TEST_F(RemoteGrabTest, AFlickPlansItsFlightByDistance) {
    const struct {
        float distance;
        float flight;
    } cases[] = {{0.4f, 0.5f / 3.0f}, {0.8f, 0.5f / 1.5f}, {3.0f, 0.5f}};
    for (const auto& c : cases) {
        Grip(true, 0.0f);
        // Stills the wrist after the previous round, whose motion would otherwise launch this ball
        // before the waiting check.
        SimulatedXR::SetVelocity(rig.right, Vector3(0.0f), Vector3(0.0f));
        Step();
        Grabbable* ball = Ball(RemoteGrabMode::Flick, Vector3(0.0f, 1.0f, c.distance));
        Pull();
        Step(3);
        // Only z, the direction of the hand, is checked, since this ball has gravity and may gain
        // speed downwards.
        EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().z, 0.0f, 1e-4f) << "waits for the wrist";
        SimulatedXR::SetVelocity(rig.right, Vector3(0.0f), Vector3(0.0f, 0.0f, 2.0f));
        Step();
        const Vector3 v = ball->GetComponent<Rigidbody>()->velocity();
        // Gravity acts only on y, so distance over horizontal speed gives the planned flight time.
        // From 0.8 m a flight of 0.333 s means 2.4 m/s; from 3 m, 0.5 s means 6 m/s.
        const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
        EXPECT_NEAR(c.distance / horizontal, c.flight, 0.01f) << c.distance;
        EXPECT_GT(v.y, 0.0f) << "launched against gravity";
        // The ball is still in flight here, so the hand has to let go of the flight before the
        // ball is destroyed.
        hand->ResetRemoteGrabbing();
        DestroyImmediate(&ball->gameObject());
    }
}

TEST_F(RemoteGrabTest, AFlickRelaunchesAtMostEveryTenthOfASecond) {
    Grabbable* ball = Ball(RemoteGrabMode::Flick, Vector3(0.0f, 1.0f, 3.0f),
                           [](Grabbable& g) { g.GetComponent<Rigidbody>()->useGravity = false; });
    Pull();
    SimulatedXR::SetVelocity(rig.right, Vector3(0.0f), Vector3(0.0f, 0.0f, 2.0f));
    std::vector<float> launches;
    for (int i = 0; i < 45; ++i) {
        Step();
        // A changed launch time marks a new launch. Exact comparison of floats works because both
        // sides are copies of the same stored value.
        if (launches.empty() || ball->lastFlickTime != launches.back())
            launches.push_back(ball->lastFlickTime);
    }
    ASSERT_GE(launches.size(), 3u);
    // The 45 steps last half a second and 0.1 s is nine frames, so five launches fit and the bound
    // leaves one to spare.
    EXPECT_LE(launches.size(), 6u);
    for (size_t i = 1; i < launches.size(); ++i) EXPECT_GE(launches[i] - launches[i - 1], 0.1f - 1e-5f) << i;
}

TEST_F(RemoteGrabTest, TheLaunchVelocityReachesTheTargetInTime) {
    const Vector3 g(0.0f, -9.81f, 0.0f);
    const struct {
        Vector3 start, target, gravity;
        float time;
    } cases[] = {
        {Vector3(0, 0, 0), Vector3(3, 0, 0), g, 0.5f},
        {Vector3(0, 1, 0), Vector3(1, 2, 1), g, 0.3f},
        {Vector3(0, 2, 0), Vector3(-1, 0, 0.5f), g, 0.4f},
        {Vector3(0, 0, 0), Vector3(0, 2, 0), g, 0.5f},
        {Vector3(0, 0, 0), Vector3(0, -1, 0), g, 0.2f},
        {Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(0.0f), 0.5f},
        {Vector3(1, 1, 1), Vector3(1, 1, 1), g, 0.5f},
        {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(-5, 0, 0), 1.0f},
    };
    for (const auto& c : cases) {
        const Vector3 v = Grabbable::GetVelocityToHitTargetByTime(c.start, c.target, c.gravity, c.time);
        // Puts the result back into the equation of motion. For the first case the velocity must
        // be (6, 2.4525, 0): after 0.5 s the rise of 1.226 m and the fall of 1.226 m cancel and x
        // is 3. Equal start and target gives a throw straight up that returns in time.
        const Vector3 landed = c.start + v * c.time + 0.5f * c.gravity * c.time * c.time;
        EXPECT_NEAR(Vec3::Distance(landed, c.target), 0.0f, 1e-4f)
            << c.target.x << " " << c.target.y << " " << c.target.z;
    }
}

TEST_F(RemoteGrabTest, UnderPlainGravityAFlickArrivesAboveItsAimPoint) {
    // Aimed under 1.1 g, a body falls less than planned and passes above the aim point.
    const Vector3 start(0.0f, 1.0f, 2.0f), target(0.0f, 1.0f, 0.0f);
    const float time = 0.5f;
    GameObject* body = Make("Free");
    body->transform().SetPosition(start);
    auto* rb = body->AddComponent<Rigidbody>();
    // The launch is 4 m/s along -z and about 2.7 m/s upwards, while the body itself falls under
    // ordinary gravity.
    rb->SetVelocity(Grabbable::GetVelocityToHitTargetByTime(start, target, Physics::gravity() * 1.1f, time));
    StepSeconds(time);
    const Vector3 at = body->transform().Position();
    // Comes to about 0.12 m, three times the tolerance below, so the extra height cannot be
    // mistaken for integration error.
    const float above = 0.5f * 0.1f * 9.81f * time * time;  // the tenth of gravity left out, over the flight
    EXPECT_NEAR(at.z, target.z, 0.02f);
    EXPECT_NEAR(at.y - target.y, above, 0.04f);  // the integrator's own step adds a few centimetres
}

}  // namespace
}  // namespace tarn::test
