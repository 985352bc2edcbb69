#pragma once

#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
class Text;
class WheelCollider;
}  // namespace engine

namespace Tarn {

class Grabbable;

// One wheel of a vehicle as the scene fills it in.
struct WheelObject {
    engine::Ref<engine::WheelCollider> Wheel;
    engine::Ref<engine::Transform> WheelVisual;
    bool ApplyTorque = false;
    bool ApplySteering = false;
};

// A car on wheel colliders. Scene-wired events steer and throttle it; while its steering wheel is held
// the triggers throttle it too. The first throttle cranks the engine, which then runs for good.
class VehicleController : public engine::Behaviour {
public:
    float MotorTorque = 500.0f;
    // The speed in km/h at which the engine pitch has risen by 1; it does not cap the speed.
    float MaxSpeed = 30.0f;
    float MaxSteeringAngle = 45.0f;
    bool CheckTriggerInput = true;
    engine::Ref<Grabbable> SteeringGrabbable;
    bool EngineOn = false;
    float CrankTime = 0.1f;
    engine::Ref<engine::Text> SpeedLabel;
    engine::Ref<engine::AudioSource> EngineAudio;
    std::shared_ptr<engine::AudioClip> IdleSound;
    std::shared_ptr<engine::AudioClip> CrankSound;
    std::shared_ptr<engine::AudioClip> CollisionSound;
    // Inputs, nominally -1..1, kept as given.
    float SteeringAngle = 0.0f;
    float MotorInput = 0.0f;
    // km/h, refreshed every physics step.
    float CurrentSpeed = 0.0f;
    std::vector<WheelObject> Wheels;

    bool CrankingEngine() const { return state_->crankingEngine; }
    engine::Vector3 InitialPosition() const { return state_->initialPosition; }

    virtual void CrankEngine();
    virtual void SetSteeringAngle(float v) { SteeringAngle = v; }
    virtual void SetMotorTorqueInput(float v) { MotorInput = v; }
    virtual void UpdateWheelVisuals(const WheelObject& wheel);
    virtual void UpdateWheelTorque();
    virtual void UpdateEngineAudio();
    virtual void SetMotorTorqueInputInverted(float v) { MotorInput = -v; }
    virtual void SetSteeringAngleInverted(const engine::Vector2& v) { SteeringAngle = -v.x; }
    virtual void CheckOutOfBounds();
    virtual void SetMotorTorqueInputInverted(const engine::Vector2& v) { MotorInput = -v.y; }
    virtual void SetMotorTorqueInput(const engine::Vector2& v) { MotorInput = v.y; }
    virtual void SetSteeringAngleInverted(float v) { SteeringAngle = -v; }
    virtual void SetSteeringAngle(const engine::Vector2& v) { SteeringAngle = v.x; }
    virtual void GetTorqueInputFromTriggers();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Routine CrankEngineRoutine();
    // x to three decimals, ties to even: 15.0004 gives 15.000.
    static float RoundToThousandths(float x);

private:
    enum Warning { NoBody = 1, NoWheel = 2, NoAudio = 4, NoMaxSpeed = 8 };
    void WarnOnce(Warning which, const char* message);
    void PlayEngineClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop);

    struct State {
        engine::Vector3 initialPosition{0.0f};
        engine::Ref<engine::Rigidbody> rigid;
        bool wasHoldingWheel = false;
        bool holdingWheel = false;
        bool crankingEngine = false;
        int warned = 0;
    };
    engine::Fresh<State> state_;
};

}  // namespace Tarn
