/*
 * Checks the car from its throttle and steering inputs through to wheel torque, steer angle, speed
 * label and engine sound. The tests build a car, set inputs or fields, step the world and read the
 * colliders, the audio source or the label; some call one controller method directly, so that no
 * step changes the values in between. The crank tests start with the engine off and count frames,
 * while the torque tests start from RunningCar().
 */
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "tests/game/props/VehicleTest.h"

namespace tarn::test {
namespace {

using Tarn::VehicleController;

TEST_F(VehicleTest, OnlyAThrottleAboveOneHundredthCranksInEitherDirection) {
    const struct {
        float throttle;
        bool cranks;
    } cases[] = {{0.01f, false}, {-0.01f, false}, {0.0101f, true}, {-0.5f, true}};
    // The threshold is strict and works on the size of the input: 0.01 and -0.01 do nothing, while
    // 0.0101 and -0.5 both crank.
    for (const auto& c : cases) {
        VehicleController* car = Car([](VehicleController& v) { v.CheckTriggerInput = false; });
        car->SetMotorTorqueInput(c.throttle);
        Step();
        EXPECT_EQ(car->CrankingEngine(), c.cranks) << c.throttle;
        // 0.3 s is well past the 0.1 s crank, so an engine that was going to start is on by now.
        StepSeconds(0.3f);
        EXPECT_EQ(car->EngineOn, c.cranks) << c.throttle;
        // Each case builds a full scene in the same world, so the car, floor and steering cube
        // must go before the next one is made.
        DestroyImmediate(&car->gameObject());
        DestroyImmediate(GameObject::Find("Floor"));
        DestroyImmediate(&steering->gameObject());
    }
}

TEST_F(VehicleTest, TheCrankPlaysItsClipsAndHoldsTorqueAndLabelUntilTheEngineIsOn) {
    VehicleController* car = Car([](VehicleController& v) { v.CheckTriggerInput = false; });
    StepSeconds(1.0f);
    // Rolling, so the speed changes while the label must not.
    body->SetVelocity(Vector3(0.0f, 0.0f, 5.0f));
    Step();
    // The label shows km/h: 5 m/s * 3.6 = 18.
    const std::string before = label->text;
    EXPECT_EQ(before, "18");
    car->SetMotorTorqueInput(1.0f);
    Step();
    ASSERT_TRUE(car->CrankingEngine());
    EXPECT_EQ(audio->clip, crank);
    EXPECT_FALSE(audio->loop);
    EXPECT_TRUE(audio->IsPlaying());
    // At the doubled speed a refreshed label would read 36, so the loop below can tell that the
    // old text is being held.
    body->SetVelocity(Vector3(0.0f, 0.0f, 10.0f));
    // Starts at 1 because the step that began the crank has already run.
    int frames = 1;
    // The limit of 100 frames stops the loop if the engine never comes on; the assertion after it
    // then reports that.
    while (!car->EngineOn && frames < 100) {
        EXPECT_EQ(Torque(*car), 0.0f) << "frame " << frames;
        EXPECT_EQ(label->text, before) << "frame " << frames;
        Step();
        ++frames;
    }
    ASSERT_TRUE(car->EngineOn);
    // 0.1 s of 1/90 s frames, then the end of the frame in which the wait ended.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(audio->clip, idle);
    EXPECT_TRUE(audio->loop);
    EXPECT_EQ(Torque(*car), 0.0f) << "the engine came on after this frame's physics step";
    Step();
    // Full throttle gives 500, and in the same step the label catches up with 10 * 3.6 = 36.
    EXPECT_EQ(Torque(*car), 500.0f) << "first torque in the first step after the engine is on";
    EXPECT_EQ(label->text, "36");
}

TEST_F(VehicleTest, MissingEngineAudioStillStartsTheEngineWithOneWarning) {
    VehicleController* car = Car([](VehicleController& v) {
        v.CheckTriggerInput = false;
        v.EngineAudio = nullptr;
    });
    car->SetMotorTorqueInput(1.0f);
    // Half a second covers the whole crank and many running frames, so a warning raised per frame
    // would be counted more than once.
    StepSeconds(0.5f);
    EXPECT_TRUE(car->EngineOn);
    EXPECT_EQ(log.Matching("no EngineAudio").size(), 1u);
}

TEST_F(VehicleTest, TriggersThrottleOnlyWhileTheWheelIsHeldAndLettingGoCutsItOnce) {
    right = Hand(true);
    left = Hand(false);
    Grip(true, 1.0f);
    Step();
    // CheckTriggerInput keeps its default here, unlike in the tests that set it to false, so the
    // triggers feed MotorInput while the wheel is held.
    VehicleController* car = Car([](VehicleController& v) { v.EngineOn = true; });
    Trigger(true, 1.0f);
    Step(2);
    EXPECT_EQ(car->MotorInput, 0.0f) << "not held: the triggers don't drive";
    right->GrabGrabbable(steering);
    Step();
    EXPECT_FLOAT_EQ(car->MotorInput, 1.0f);
    Trigger(true, 0.0f);
    Trigger(false, 0.5f);
    Step(2);
    EXPECT_FLOAT_EQ(car->MotorInput, -0.5f) << "the left trigger drives backward, whichever hand holds";
    Trigger(false, 0.0f);
    // The trigger stays at 0.6 through the release, so the zero checked below must come from the
    // cut and not from the trigger.
    Trigger(true, 0.6f);
    Step(2);
    right->TryRelease();
    Grip(true, 0.0f);
    ASSERT_FALSE(steering->BeingHeld);
    Step();
    EXPECT_EQ(car->MotorInput, 0.0f) << "the first frame not held";
    // The cut happens on the change from held to free, not in every free frame, so a value set
    // from elsewhere now lasts.
    car->SetMotorTorqueInput(0.3f);
    Step(3);
    EXPECT_FLOAT_EQ(car->MotorInput, 0.3f) << "later frames leave an event's value";
}

TEST_F(VehicleTest, LettingGoDuringTheCrankCutsTheThrottleInEveryCrankFrame) {
    right = Hand(true);
    Grip(true, 1.0f);
    Step();
    // The engine starts off, so the first trigger pull with the wheel in hand is what begins the
    // crank.
    VehicleController* car = Car();
    right->GrabGrabbable(steering);
    Step();
    // Held before the crank: the crank keeps that memory until it is over.
    Trigger(true, 1.0f);
    Step(2);
    ASSERT_TRUE(car->CrankingEngine());
    right->TryRelease();
    Grip(true, 0.0f);
    // Each pass puts 0.7 back after its check, so every zero seen is a fresh cut and not what the
    // first one left behind.
    while (car->CrankingEngine()) {
        Step();
        EXPECT_EQ(car->MotorInput, 0.0f);
        car->SetMotorTorqueInput(0.7f);
    }
    // The frame after the crank still remembers the hold from before it.
    Step();
    EXPECT_EQ(car->MotorInput, 0.0f);
    car->SetMotorTorqueInput(0.7f);
    // The cut for this release is over by now, so the input set just before survives both frames.
    Step(2);
    EXPECT_FLOAT_EQ(car->MotorInput, 0.7f);
}

TEST_F(VehicleTest, SteeringPassesOutOfRangeInputsAndWorksWithTheEngineOff) {
    VehicleController* car = Car([](VehicleController& v) { v.CheckTriggerInput = false; });
    // The scale is 45 degrees per unit with no clamp, so 2 gives 90. The inverted forms flip the
    // sign, so 0.5 gives -22.5. The vector forms read x alone: -1 gives -45, and the inverted -0.2
    // gives 9.
    const struct {
        std::function<void()> set;
        float angle;
    } cases[] = {
        {[&] { car->SetSteeringAngle(2.0f); }, 90.0f},
        {[&] { car->SetSteeringAngleInverted(0.5f); }, -22.5f},
        {[&] { car->SetSteeringAngle(Vector2(-1.0f, 0.3f)); }, -45.0f},
        {[&] { car->SetSteeringAngleInverted(Vector2(-0.2f, 1.0f)); }, 9.0f},
    };
    for (const auto& c : cases) {
        c.set();
        Step();
        EXPECT_FLOAT_EQ(car->Wheels[0].Wheel->steerAngle, c.angle);
        EXPECT_FLOAT_EQ(car->Wheels[1].Wheel->steerAngle, c.angle);
        EXPECT_EQ(car->Wheels[2].Wheel->steerAngle, 0.0f) << "rear wheels don't steer";
    }
    EXPECT_FALSE(car->EngineOn);
}

TEST_F(VehicleTest, ThrottleFormsReadTheRightComponent) {
    VehicleController* car = RunningCar();
    // The vector forms read y; the 0.9 in x would show up in the result if the wrong component
    // were taken. Torque is the input times 500, so 0.4 gives 200 and -0.25 gives -125.
    const struct {
        std::function<void()> set;
        float input;
    } cases[] = {
        {[&] { car->SetMotorTorqueInput(0.4f); }, 0.4f},
        {[&] { car->SetMotorTorqueInputInverted(0.4f); }, -0.4f},
        {[&] { car->SetMotorTorqueInput(Vector2(0.9f, -0.25f)); }, -0.25f},
        {[&] { car->SetMotorTorqueInputInverted(Vector2(0.9f, -0.25f)); }, 0.25f},
    };
    for (const auto& c : cases) {
        c.set();
        Step();
        EXPECT_FLOAT_EQ(car->MotorInput, c.input);
        EXPECT_FLOAT_EQ(Torque(*car), c.input * 500.0f);
    }
}

TEST_F(VehicleTest, TheEnginePitchFollowsTheSpeedWithinItsRange) {
    VehicleController* car = RunningCar();
    // The first three points lie on one line: pitch climbs by 2.5 over 75 km/h, so 30 gives 0.5 +
    // 2.5 * 30 / 75 = 1.5. Beyond that the pitch is held at 3.
    const struct {
        float speed, pitch;
    } cases[] = {{0.0f, 0.5f}, {30.0f, 1.5f}, {75.0f, 3.0f}, {200.0f, 3.0f}};
    for (const auto& c : cases) {
        // The speed is set by hand and the method called directly, since a physics step would
        // overwrite CurrentSpeed from the body.
        car->CurrentSpeed = c.speed;
        car->UpdateEngineAudio();
        EXPECT_FLOAT_EQ(audio->pitch, c.pitch) << c.speed;
    }
}

TEST_F(VehicleTest, AMaxSpeedOfZeroLeavesThePitchAloneWithOneWarning) {
    VehicleController* car = RunningCar();
    audio->pitch = 1.0f;
    car->MaxSpeed = 0.0f;
    body->SetVelocity(Vector3(0.0f, 0.0f, 3.0f));
    Step(5);
    EXPECT_EQ(audio->pitch, 1.0f);
    // Moving divides a positive speed by zero, which is infinite; at rest it would be 0 / 0, which
    // is NaN. Both cases must leave the pitch as it was.
    car->CurrentSpeed = 0.0f;
    car->UpdateEngineAudio();
    EXPECT_EQ(audio->pitch, 1.0f) << "no NaN at rest either";
    EXPECT_EQ(log.Matching("MaxSpeed must be above 0").size(), 1u);
}

TEST_F(VehicleTest, SpeedIsStoredToThousandthsAndShownGroupedWithoutDecimals) {
    EXPECT_FLOAT_EQ(VehicleController::RoundToThousandths(15.0004f), 15.0f);
    EXPECT_FLOAT_EQ(VehicleController::RoundToThousandths(1234.5678f), 1234.568f);
    // 0.0125 is 12.5 thousandths, halfway between 12 and 13, and the even neighbour wins.
    EXPECT_FLOAT_EQ(VehicleController::RoundToThousandths(0.0125f), 0.012f) << "ties go to even";
    VehicleController* car = RunningCar();
    body->isKinematic = true;
    body->SetVelocity(Vector3(0.0f));
    Step();
    car->CurrentSpeed = 1234.568f;
    // The next physics step reads the body again: a label made in between shows the stored speed.
    car->SpeedLabel = label;
    body->isKinematic = false;
    // Dividing by 3.6 turns km/h into m/s, here about 342.9 m/s.
    body->SetVelocity(Vector3(0.0f, 0.0f, 1234.5678f / 3.6f));
    Step();
    EXPECT_NEAR(car->CurrentSpeed, 1234.568f, 1.0f);
    // The label rounds to a whole number, 1234.568 to 1235, and puts a comma between the
    // thousands.
    EXPECT_EQ(label->text, "1,235");
}

TEST_F(VehicleTest, BelowMinusFiveHundredTheCarIsPutBackStillAndKeepsItsRotation) {
    VehicleController* car = RunningCar();
    // The starting point is where the car was placed, at y = 1, and not where it came to rest on
    // its wheels during RunningCar().
    const Vector3 start = car->InitialPosition();
    EXPECT_NEAR(start.y, 1.0f, 1e-5f);
    const Quaternion turned = Quat::Euler(10.0f, 40.0f, 5.0f);
    car->transform().SetPositionAndRotation(Vector3(3.0f, -500.0f, 4.0f), turned);
    car->CheckOutOfBounds();
    EXPECT_EQ(car->transform().Position(), Vector3(3.0f, -500.0f, 4.0f)) << "-500 itself stays";
    // Only the position changes, so the turned rotation is still there for the reset to keep.
    car->transform().SetPosition(Vector3(3.0f, -500.01f, 4.0f));
    // Both velocities are set so that the reset has something to clear; a car put back while still
    // falling at 60 m/s could pass through the floor.
    body->SetVelocity(Vector3(1.0f, -60.0f, 0.0f));
    body->SetAngularVelocity(Vector3(0.0f, 2.0f, 0.0f));
    car->CheckOutOfBounds();
    EXPECT_EQ(car->transform().Position(), start);
    EXPECT_LT(Quat::Angle(car->transform().Rotation(), turned), 0.01f);
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    EXPECT_EQ(body->angularVelocity(), Vector3(0.0f));
    // Back where it started, it lands on the floor instead of falling through it.
    car->transform().SetRotation(Quat::Identity());
    StepSeconds(2.0f);
    // The floor's top is at y = 0, so a height above 0.2 means the car is held up by its wheels.
    EXPECT_GT(car->transform().Position().y, 0.2f);
}

TEST_F(VehicleTest, AContactAboveATenthOfAMetrePerSecondSounds) {
    VehicleController* car = RunningCar();
    car->CollisionSound = AudioClip::Create("Bump", 4410, 1, 44100);
    const struct {
        Vector3 relative;
        size_t sounds;
    } cases[] = {{Vector3(0.1f, 0.0f, 0.0f), 0}, {Vector3(0.0f, -0.1001f, 0.0f), 1}, {Vector3(3.0f), 1}};
    // The length of the relative velocity is compared strictly, whatever its direction: 0.1 stays
    // silent, while 0.1001 straight down sounds.
    for (const auto& c : cases) {
        Collision hit;
        hit.relativeVelocity = c.relative;
        ContactPoint contact;
        contact.point = Vector3(1.0f, 0.0f, 2.0f);
        hit.contacts.push_back(contact);
        // The handler is called by hand with a made-up collision, whose single contact point
        // decides where the sound is placed.
        car->OnCollisionEnter(hit);
        std::vector<AudioSource*> sounds;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->gameObject().name == "SpatialAudio - Temp") sounds.push_back(s);
        ASSERT_EQ(sounds.size(), c.sounds) << c.relative.x << " " << c.relative.y;
        if (sounds.empty()) continue;
        EXPECT_EQ(sounds[0]->transform().Position(), contact.point);
        EXPECT_EQ(sounds[0]->volume, 1.0f);
        EXPECT_EQ(sounds[0]->spatialBlend, 1.0f);
        // Removed so that the next case counts only its own sound.
        DestroyImmediate(&sounds[0]->gameObject());
    }
}

TEST_F(VehicleTest, DrivesForwardAndTurnsWithTheVisualsOnTheWheels) {
    VehicleController* car = RunningCar();
    car->SetMotorTorqueInput(1.0f);
    car->SetSteeringAngle(0.5f);
    StepSeconds(2.0f);
    EXPECT_GT(car->CurrentSpeed, 5.0f);
    // Euler angles wrap into 0 to 360, so a small turn to the left would read just under 360 and
    // fail the upper bound.
    const float yaw = car->transform().EulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    EXPECT_LT(yaw, 180.0f) << "a positive steer turns right";
    for (const Tarn::WheelObject& w : car->Wheels) {
        Vector3 pos;
        Quaternion rot;
        w.Wheel->GetWorldPose(pos, rot);
        EXPECT_LT(Vec3::Distance(w.WheelVisual->Position(), pos), 1e-4f);
        // The step after the copy only spins the wheel about its axle.
        EXPECT_LT(Vec3::Angle(w.WheelVisual->Right(), rot * Vector3(1.0f, 0.0f, 0.0f)), 0.5f);
    }
}

TEST_F(VehicleTest, ANonFiniteInputNeitherMovesTheWheelsNorBreaksTheirVisuals) {
    VehicleController* car = RunningCar();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    car->SetSteeringAngle(nan);
    car->SetMotorTorqueInput(std::numeric_limits<float>::infinity());
    StepSeconds(0.5f);
    for (const Tarn::WheelObject& w : car->Wheels) {
        const Quaternion r = w.WheelVisual->Rotation();
        // One sum covers all four components: a NaN or an infinity in any of them leaves the sum
        // non-finite.
        EXPECT_TRUE(std::isfinite(r.x + r.y + r.z + r.w));
    }
    EXPECT_LT(car->CurrentSpeed, 0.5f) << "the forces of a non-finite input are dropped";
    // Two of the four wheels steer, and the many steps in half a second must not repeat the
    // warning for either.
    EXPECT_EQ(log.Matching("steerAngle is").size(), 2u) << "one per steered wheel";
}

TEST_F(VehicleTest, MissingBodyOrWheelColliderIsSkippedWithOneWarningEach) {
    VehicleController* car = Car([](VehicleController& v) {
        v.EngineOn = true;
        v.CheckTriggerInput = false;
        // The entry stays in the list without its collider, so index 1 is still the other front
        // wheel.
        v.Wheels[0].Wheel = nullptr;
    });
    car->SetSteeringAngle(1.0f);
    Step(3);
    EXPECT_FLOAT_EQ(car->Wheels[1].Wheel->steerAngle, 45.0f) << "the other wheels go on";
    EXPECT_EQ(log.Matching("has no wheel collider").size(), 1u);
    // The fixture's body pointer must not be used after this; the car has to notice the loss by
    // itself, and its speed then reads 0.
    DestroyImmediate(body);
    Step(3);
    EXPECT_EQ(car->CurrentSpeed, 0.0f);
    EXPECT_EQ(log.Matching("no rigidbody").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
