/*
 * Drives the yard's car through its stick with a simulated right hand: idle, gripped, pushed
 * forward and let go. The checks read the car's inputs and position directly, after enough steps
 * for the hand's pose and grip to take effect.
 */
#include "engine/xr/SimulatedXR.h"
#include "game/grab/Grabbable.h"
#include "game/props/VehicleController.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class VehicleYardTest : public WorldTest {
protected:
    void SetUp() override {
        // The rig comes first, since the poses are set on its devices.
        MakeRig();
        SimulatedXR::SetPose(rig.head, Vector3(0.0f, 1.7f, 0.0f), Quat::Identity());
        world->LoadSceneNow("VehicleYard");
        car = GameObject::Find("Car")->GetComponent<Tarn::VehicleController>();
        knob = GameObject::Find("Knob")->GetComponent<Tarn::Grabbable>();
    }
    void RightHand(const Vector3& at, float grip) {
        SimulatedXR::SetPose(rig.right, at, Quat::Identity());
        SimulatedXR::SetFeature(rig.right, CommonUsages::grip, grip);
    }
    Ref<Tarn::VehicleController> car;
    Ref<Tarn::Grabbable> knob;
};

TEST_F(VehicleYardTest, TheStickDrivesTheCarOnlyWhileItIsHeld) {
    // Copied before anything moves, so the later hand positions are measured from the stick's
    // resting place.
    const Vector3 knobAt = knob->transform().Position();
    RightHand(knobAt, 0.0f);
    StepSeconds(0.5f);
    const Vector3 start = car->transform().Position();
    EXPECT_EQ(car->MotorInput, 0.0f) << "the idle stick leaves the car alone";
    RightHand(knobAt, 1.0f);
    Step(5);
    ASSERT_TRUE(knob->BeingHeld);
    // Pushed away from the player: full throttle, no steering.
    RightHand(knobAt + Vector3(0.0f, 0.0f, 0.3f), 1.0f);
    StepSeconds(2.0f);
    EXPECT_TRUE(car->EngineOn);
    EXPECT_GT(car->MotorInput, 0.9f);
    EXPECT_NEAR(car->SteeringAngle, 0.0f, 0.05f);
    EXPECT_GT(car->transform().Position().z, start.z + 2.0f);
    // The hand stays where it was and only the grip drops, so the zero input below comes from
    // letting go, not from moving the stick back.
    RightHand(knobAt + Vector3(0.0f, 0.0f, 0.3f), 0.0f);
    Step(3);
    EXPECT_FALSE(knob->BeingHeld);
    EXPECT_EQ(car->MotorInput, 0.0f) << "letting go centres what the car was given";
}

}  // namespace
}  // namespace tarn::test
