/*
 * Builds the scene the vehicle tests share: a floor, a car with four driven wheels, its engine
 * audio and speed label, and a separate steering grabbable. Car() assembles the car between
 * BeginBuild and EndBuild, and RunningCar() adds the settings and the settling time that torque
 * tests need. The pointers kept in the fixture refer to the parts of the latest car, so a test
 * that builds several must destroy the earlier ones itself.
 */
#pragma once

#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Text.h"
#include "game/props/VehicleController.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {

// A 1000 kg box car on four wheel colliders over a wide floor, front wheels steering, all four driven,
// each with a visual of its own; and a steering-wheel grabbable for the hands.
class VehicleTest : public GrabTest {
protected:
    Tarn::VehicleController* Car(const std::function<void(Tarn::VehicleController&)>& settings = {}) {
        steering = Cube("Steering", Vector3(0.0f, 3.0f, -30.0f),
                        [](Tarn::Grabbable& g) { g.GrabPhysics = Tarn::GrabPhysicsMode::None; });
        world->BeginBuild(world->ActiveScene());
        Wall("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(200.0f, 1.0f, 200.0f));
        GameObject* car = Make("Car");
        car->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        body = car->AddComponent<Rigidbody>();
        body->mass = 1000.0f;
        car->AddComponent<BoxCollider>()->size = Vector3(1.8f, 0.5f, 4.0f);
        auto* vehicle = car->AddComponent<Tarn::VehicleController>();
        // Front pair first (z = 1.4), then the rear pair; ApplySteering below and Torque() both
        // rely on this order.
        const Vector3 corners[] = {Vector3(-0.9f, -0.2f, 1.4f), Vector3(0.9f, -0.2f, 1.4f),
                                   Vector3(-0.9f, -0.2f, -1.4f), Vector3(0.9f, -0.2f, -1.4f)};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = Make("Wheel", &car->transform());
            w->transform().SetLocalPosition(corners[i]);
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = 0.35f;
            GameObject* visual = Make("Wheel Visual", &car->transform());
            Tarn::WheelObject entry;
            entry.Wheel = wheel;
            entry.WheelVisual = &visual->transform();
            entry.ApplySteering = i < 2;
            entry.ApplyTorque = true;
            vehicle->Wheels.push_back(entry);
        }
        audio = car->AddComponent<AudioSource>();
        vehicle->EngineAudio = audio;
        label = Make("Speed Label", &car->transform())->AddComponent<Text>();
        vehicle->SpeedLabel = label;
        // 4410 samples at 44100 Hz last 0.1 s, the crank time that the tests count in frames.
        crank = AudioClip::Create("Crank", 4410, 1, 44100);
        idle = AudioClip::Create("Idle", 44100, 1, 44100);
        vehicle->CrankSound = crank;
        vehicle->IdleSound = idle;
        vehicle->SteeringGrabbable = steering;
        // Runs after the wiring above, so a test can override any of it, for instance by clearing
        // EngineAudio.
        if (settings) settings(*vehicle);
        world->EndBuild();
        return vehicle;
    }
    // The car settled on its wheels with the engine running.
    Tarn::VehicleController* RunningCar() {
        Tarn::VehicleController* car = Car([](Tarn::VehicleController& v) {
            v.EngineOn = true;
            v.CheckTriggerInput = false;
        });
        StepSeconds(1.0f);
        return car;
    }
    // Reads a rear wheel, which is driven but not steered; that wheel must still have its
    // collider.
    float Torque(const Tarn::VehicleController& car) const { return car.Wheels[2].Wheel->motorTorque; }

    Rigidbody* body = nullptr;
    AudioSource* audio = nullptr;
    Text* label = nullptr;
    Tarn::Grabbable* steering = nullptr;
    std::shared_ptr<AudioClip> crank, idle;
};

}  // namespace tarn::test
