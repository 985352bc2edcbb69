/*
 * Checks how tracked feet drive the legs of a main and a mirror body: when calibration happens,
 * when the legs switch between tracking and animation, where targets and knee hints go, and when a
 * foot's collider is on. The BodyRigTest helpers build both bodies and feed simulated trackers and
 * sticks. Leg weights are 1 while tracking is on, calibration is done and the sticks are at rest;
 * losing tracking or moving drops them to 0. Tests recognise a calibration by its log line, so
 * they depend on its exact wording and on one line per calibration.
 */
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefsKeys.h"
#include "tests/game/body/BodyRigTest.h"

namespace tarn::test {
namespace {

using KickManagerTest = BodyRigTest;

TEST_F(KickManagerTest, PublishesTheTrackingFlagEveryFrame) {
    BuildBody();
    Step();
    EXPECT_FALSE(body.kicks->IsTrackingAvailable);
    SimulatedXR::SetBodyTracking(true);
    Step();
    EXPECT_TRUE(body.kicks->IsTrackingAvailable);
    EXPECT_TRUE(AllLegWeights(0.0f));  // not calibrated yet: the legs stay animated

    // This key starts a kick, which switches the main animator off. The assert matters because the
    // rest is about the flag changing in the middle of a kick.
    SimulatedInput::PressKey(KeyCode::Alpha7);
    Step();
    SimulatedInput::ReleaseKey(KeyCode::Alpha7);
    ASSERT_FALSE(body.main.animator->enabled());  // kicking
    SimulatedXR::SetBodyTracking(false);
    Step();
    EXPECT_FALSE(body.kicks->IsTrackingAvailable);
    SimulatedXR::SetBodyTracking(true);
    Step();
    EXPECT_TRUE(body.kicks->IsTrackingAvailable);
    EXPECT_FALSE(body.main.animator->enabled());
}

TEST_F(KickManagerTest, FirstCalibrationComesAfterOneSecondOfRealTime) {
    BuildBody();
    // Game time stands still, so the delay must count real time: nothing by 0.95 s, done by 1.05
    // s, and no second run by 3.05 s.
    Time::SetTimeScale(0.0f);
    StepSeconds(0.95f);
    EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), 0);
    StepSeconds(0.1f);
    EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), 1);
    // It takes the feet where they are posed.
    ExpectNear(body.main.left.target->Position(), body.main.left.foot->Position());
    StepSeconds(2.0f);
    EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), 1);
}

TEST_F(KickManagerTest, TrackedMovingAndUntrackedLegs) {
    CalibratedBody();
    Step();
    EXPECT_TRUE(AllLegWeights(1.0f));
    EXPECT_TRUE(body.main.animator->GetBool("TrackersActive"));
    EXPECT_TRUE(body.mirror.animator->GetBool("TrackersActive"));
    // CharacterIK's own foot handling is off on both bodies while the trackers drive the legs, so
    // the two do not compete for the feet. Losing tracking hands the feet back, as checked on the
    // main body below.
    for (const Tarn::CharacterIK* ik : {body.main.ik, body.mirror.ik}) {
        EXPECT_FALSE(ik->IKFeetActive);
        EXPECT_FALSE(ik->RaycastFeetPosition);
    }
    // The feet follow the trackers.
    const Vector3 lifted = body.main.right.foot->Position() + Vector3(0.0f, 0.3f, 0.2f);
    SimulatedXR::SetFootPose(FootSide::Right, lifted, Quat::Euler(0.0f, 40.0f, 0.0f));
    Step();
    ExpectNear(body.main.right.target->Position(), lifted, 1e-4f);
    EXPECT_TRUE(SameRotation(body.main.right.target->Rotation(), Quat::Euler(0.0f, 40.0f, 0.0f), 1e-2f));

    SimulatedXR::SetBodyTracking(false);
    Step();
    EXPECT_FALSE(body.kicks->IsTrackingAvailable);
    EXPECT_TRUE(AllLegWeights(0.0f));
    EXPECT_FALSE(body.main.animator->GetBool("TrackersActive"));
    EXPECT_TRUE(body.main.ik->IKFeetActive);
    EXPECT_TRUE(body.main.ik->RaycastFeetPosition);
    SimulatedXR::SetBodyTracking(true);
    Step();
    EXPECT_TRUE(AllLegWeights(1.0f));
    EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), 1);  // back without a new calibration
}

TEST_F(KickManagerTest, SticksAtRestAgainRecalibrate) {
    CalibratedBody();
    // The second entry deflects to the left, so -0.11 must count just like 0.11: the size matters,
    // not the sign.
    const struct {
        const char* name;
        std::function<void(KickManagerTest&, float)> deflect;
    } sticks[] = {
        {"left stick", [](KickManagerTest& t, float v) { t.LeftStick(Vector2(0.0f, v)); }},
        {"right stick turning", [](KickManagerTest& t, float v) { t.RightStick(Vector2(-v, 0.0f)); }},
    };
    int calibrations = 1;
    for (const auto& s : sticks) {
        s.deflect(*this, 0.1f);  // exactly the threshold is not moving
        Step();
        EXPECT_TRUE(AllLegWeights(1.0f)) << s.name;
        s.deflect(*this, 0.11f);
        Step(3);
        EXPECT_TRUE(AllLegWeights(0.0f)) << s.name;
        EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), calibrations) << s.name;
        // Moving only suspends the legs. The first frame back at rest is the one that calibrates,
        // and the weights return to 1 in that same step.
        s.deflect(*this, 0.0f);
        Step();
        EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), ++calibrations) << s.name;
        EXPECT_TRUE(AllLegWeights(1.0f)) << s.name;
    }
    // The right stick's forward axis only moves through the menus: no calibration.
    RightStick(Vector2(0.0f, 0.9f));
    Step(2);
    RightStick(Vector2(0.0f, 0.0f));
    Step();
    EXPECT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), calibrations);
}

// Hint placement on the main body: hips face +Z with +X to the right, the upper legs at (+-0.1, 0.9, 0).
TEST_F(KickManagerTest, KneeHintFollowsTheLegLine) {
    CalibratedBody();
    // The expected hints follow one rule: go along the leg to three times its length, but at least
    // 0.6 m, then add this bend scaled by 1 - length / 0.85. For leg (0, -0.1, 0), 3 * 0.1 = 0.3
    // is raised to 0.6 and the bend keeps 0.882 of its size, which puts the hint at about (0,
    // -0.512, 0.265).
    const Vector3 bend(0.0f, 0.1f, 0.3f);
    // A foot moved out to its own side adds a sideways part to the bend, 0.2 m here. For the right
    // leg (0.2, -0.5, 0) the length is sqrt(0.29) = 0.539 and the fade 0.366, so x becomes 0.6 +
    // 0.2 * 0.366 = 0.673. Crossing to the other side adds nothing.
    const struct {
        const char* name;
        bool left;
        Vector3 leg;   // foot minus upper leg
        Vector3 hint;  // hint minus upper leg
    } cases[] = {
        {"stretched 0.85 m: three legs out, no bend", false, Vector3(0.0f, -0.85f, 0.0f),
         Vector3(0.0f, -2.55f, 0.0f)},
        {"0.1 m: at least 0.6 m out", false, Vector3(0.0f, -0.1f, 0.0f),
         Vector3(0.0f, -0.6f, 0.0f) + bend * (1.0f - 0.1f / 0.85f)},
        {"no leg: the bend alone", false, Vector3(0.0f), bend},
        {"right foot out right opens the knee", false, Vector3(0.2f, -0.5f, 0.0f),
         Vector3(0.6f, -1.5f, 0.0f) + (bend + Vector3(0.2f, 0.0f, 0.0f)) * (1.0f - std::sqrt(0.29f) / 0.85f)},
        {"left foot out right does not", true, Vector3(0.2f, -0.5f, 0.0f),
         Vector3(0.6f, -1.5f, 0.0f) + bend * (1.0f - std::sqrt(0.29f) / 0.85f)},
        {"left foot out left does", true, Vector3(-0.2f, -0.5f, 0.0f),
         Vector3(-0.6f, -1.5f, 0.0f) +
             (bend + Vector3(-0.2f, 0.0f, 0.0f)) * (1.0f - std::sqrt(0.29f) / 0.85f)},
    };
    for (const auto& c : cases) {
        const Tarn::BodyAvatarLeg& leg = c.left ? body.main.left : body.main.right;
        const Vector3 upper = leg.upperLeg->Position();
        SimulatedXR::SetFootPose(c.left ? FootSide::Left : FootSide::Right, upper + c.leg, Quat::Identity());
        Step();
        ExpectNear(leg.hint->Position() - upper, c.hint, 1e-4f);
    }
}

TEST_F(KickManagerTest, NaturalModeTurnsTheKneeWithTheFoot) {
    CalibratedBody();
    body.kicks->useNaturalKicks = true;
    const Vector3 upper = body.main.right.upperLeg->Position();
    // Puts the right foot at an offset from its upper leg with a given yaw, lets one step solve
    // the leg and returns the hint relative to that same point.
    const auto hintFor = [&](const Vector3& leg, float yaw) {
        SimulatedXR::SetFootPose(FootSide::Right, upper + leg, Quat::Euler(0.0f, yaw, 0.0f));
        Step();
        return body.main.right.hint->Position() - upper;
    };
    const Vector3 low(0.0f, -0.6f, 0.3f);  // the foot at 0.3 m
    const float fade = 1.0f - std::sqrt(0.45f) / 0.85f;
    const Vector3 bend = Vector3(0.0f, 0.1f, 0.3f) * fade;
    const Vector3 straight = low * 3.0f + bend;
    ExpectNear(hintFor(low, 20.0f), straight, 1e-4f);  // within the dead zone
    // Past the dead zone the whole yaw counts, not just the part above 20 degrees. It turns only
    // the tripled leg line, from (0, -1.8, 0.9) to about (-0.45, -1.8, 0.78); the bend is added
    // unturned.
    ExpectNear(hintFor(low, -30.0f), Quat::AngleAxis(-30.0f, Vector3(0.0f, 1.0f, 0.0f)) * (low * 3.0f) + bend,
               1e-4f);
    ExpectNear(hintFor(low, 30.0f), Quat::AngleAxis(30.0f, Vector3(0.0f, 1.0f, 0.0f)) * (low * 3.0f) + bend,
               1e-4f);
    const Vector3 high(0.0f, -0.44f, 0.3f);  // the foot at 0.46 m: a high kick keeps the knee on the line
    ExpectNear(hintFor(high, -30.0f),
               high * 3.0f + Vector3(0.0f, 0.1f, 0.3f) * (1.0f - std::sqrt(0.2836f) / 0.85f), 1e-4f);
    body.kicks->useNaturalKicks = false;
    // The foot is still turned by 30 degrees, but with the mode off its yaw has no effect.
    ExpectNear(hintFor(low, -30.0f), straight, 1e-4f);
}

TEST_F(KickManagerTest, MirrorTakesTheMainTargetsAndHints) {
    CalibratedBody();
    SimulatedXR::SetFootPose(FootSide::Left, Vector3(-0.3f, 0.4f, 0.5f), Quat::Euler(20.0f, -10.0f, 0.0f));
    Step();
    // The mirror body takes world positions and rotations as they are, with no reflection applied.
    for (const auto& [main, mirror] :
         {std::pair{&body.main.left, &body.mirror.left}, std::pair{&body.main.right, &body.mirror.right}}) {
        ExpectNear(mirror->target->Position(), main->target->Position());
        EXPECT_TRUE(SameRotation(mirror->target->Rotation(), main->target->Rotation()));
        ExpectNear(mirror->hint->Position(), main->hint->Position());
    }
}

TEST_F(KickManagerTest, FootColliderNeedsMoreThanTheDamageSpeed) {
    CalibratedBody();
    const float frame = 0.125f;  // with these steps, 0.25 m a frame is exactly 2 m/s
    // The distances are binary fractions like the frame time, so the speeds come out exact: 0.25 /
    // 0.125 = 2 m/s is not above the limit, 0.3125 / 0.125 = 2.5 m/s is.
    const Vector3 start(0.5f, 0.25f, 0.0f);
    const auto moveTo = [&](float x) {
        SimulatedXR::SetFootPose(FootSide::Left, Vector3(x, start.y, start.z), Quat::Identity());
        world->StepFrames(1, frame);
    };
    moveTo(0.5f);
    moveTo(0.5f);  // the jump from the calibration pose is behind us
    EXPECT_FALSE(body.main.left.kickCollider->enabled());
    moveTo(0.75f);
    EXPECT_FALSE(body.main.left.kickCollider->enabled());
    moveTo(1.0625f);
    EXPECT_TRUE(body.main.left.kickCollider->enabled());
    EXPECT_FALSE(body.main.right.kickCollider->enabled());
    // Tracking lost: the collider keeps its state.
    SimulatedXR::SetBodyTracking(false);
    world->StepFrames(3, frame);
    EXPECT_TRUE(body.main.left.kickCollider->enabled());
    SimulatedXR::SetBodyTracking(true);
    // Tracking returns with the foot at the spot where it was last seen, so its speed is 0 and the
    // collider goes off.
    moveTo(1.0625f);
    EXPECT_FALSE(body.main.left.kickCollider->enabled());
}

// Kept as it is: the first speed after calibration is measured from the origin, so a still foot can
// switch its collider on for that one frame.
TEST_F(KickManagerTest, FirstSpeedAfterCalibrationMayFlashTheCollider) {
    BuildBody();
    TrackersOnFeet();
    while (log.Count("[KICK MANAGER] Calibration Complete.") == 0) Step();
    Step();
    EXPECT_TRUE(body.main.left.kickCollider->enabled());
    // By now there is a real previous position to measure from, so the resting foot reads as
    // still.
    Step();
    EXPECT_FALSE(body.main.left.kickCollider->enabled());
}

TEST_F(KickManagerTest, MissingLegPartsSkipThatLegWithOneWarning) {
    // The left leg lacks its tracker and is skipped whole. The right leg lacks only its hints, so
    // its target still follows the tracker. Weights go to 1 on all legs, the skipped one included.
    BuildBody([](VRKickManager& k) {
        k.leftTrackerCube = nullptr;
        k.rightFootIKHint = nullptr;
        k.rightFootIKHint_Mirror = nullptr;
    });
    TrackersOnFeet();
    StepSeconds(1.05f);
    const Vector3 hintBefore = body.main.left.hint->Position();
    SimulatedXR::SetFootPose(FootSide::Right, Vector3(0.1f, 0.4f, 0.3f), Quat::Identity());
    Step(5);
    EXPECT_EQ(log.Matching("[KICK MANAGER] Left leg not solved").size(), 1u);
    ExpectNear(body.main.left.hint->Position(), hintBefore);
    ExpectNear(body.main.right.target->Position(), Vector3(0.1f, 0.4f, 0.3f));  // the right foot alone
    EXPECT_TRUE(AllLegWeights(1.0f));
}

TEST_F(KickManagerTest, LoadSettingsTakesOnlyStoredKeys) {
    // No key is stored yet, so this value has to survive the load at start.
    BuildBody([](VRKickManager& k) { k.lateralOpener = 0.3f; });
    Step();
    EXPECT_EQ(log.Count("[KICK MANAGER] Settings Loaded. Natural: False | Aggression: 3"), 1);
    EXPECT_FLOAT_EQ(body.kicks->lateralOpener, 0.3f);  // the scene value stays

    // Only a stored 1 turns the mode on; 2 reads as off, so the test is not for any nonzero value.
    const struct {
        int natural;
        bool on;
    } cases[] = {{1, true}, {2, false}, {0, false}};
    for (const auto& c : cases) {
        Prefs::SetInt(PrefsKeys::KickNaturalMode, c.natural);
        Prefs::SetFloat(PrefsKeys::KickExtension, 2.5f);
        Prefs::SetFloat(PrefsKeys::KickHeightThreshold, 0.6f);
        // Set to the opposite first, so the expected value can only come from LoadSettings.
        body.kicks->useNaturalKicks = !c.on;
        log.Clear();
        body.kicks->LoadSettings();
        EXPECT_EQ(body.kicks->useNaturalKicks, c.on) << c.natural;
        EXPECT_FLOAT_EQ(body.kicks->extensionAggression, 2.5f);
        EXPECT_FLOAT_EQ(body.kicks->highKickThreshold, 0.6f);
        EXPECT_FLOAT_EQ(body.kicks->rotationDeadzone, 20.0f);
        EXPECT_EQ(log.Count(std::string("[KICK MANAGER] Settings Loaded. Natural: ") +
                            (c.on ? "True" : "False") + " | Aggression: 2.5"),
                  1);
    }
    // One call must reach both the stored prefs and the live component, so the checks read from
    // each of them.
    body.kicks->UpdateSettings(true, 4.0f, 0.25f, 0.5f, 15.0f);
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::KickNaturalMode), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsKeys::KickRotationDeadzone), 15.0f);
    EXPECT_FLOAT_EQ(body.kicks->lateralOpener, 0.25f);
}

}  // namespace
}  // namespace tarn::test
