/*
 * Runs the car in two loops. Update turns trigger input into a throttle value, cranks the engine
 * at the first throttle and refreshes sound and label; FixedUpdate measures the speed and hands
 * throttle and steering to the wheel colliders. The two meet in fields such as MotorInput,
 * EngineOn and CurrentSpeed, so an input set between physics steps reaches the wheels at the next
 * one. Start has to cache the rigidbody and the starting position before the speed reading and the
 * fall check can use them.
 */
#include "game/props/VehicleController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Text.h"
#include "game/grab/Grabbable.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VehicleController);

namespace {
// Below this the car counts as fallen out of the world.
constexpr float kOutOfBoundsY = -500.0f;
constexpr float kCrankThreshold = 0.01f;
constexpr float kSilentContactSpeed = 0.1f;
}  // namespace

void VehicleController::WarnOnce(Warning which, const char* message) {
    // Each warning is one bit of the mask: after NoBody (1) and NoAudio (4) it holds 5, and
    // NoWheel (2) can still report once.
    if (state_->warned & which) return;
    state_->warned |= which;
    Debug::LogWarning(Format("Vehicle '{0}': {1}", gameObject().name, message), this);
}

void VehicleController::Start() {
    state_->rigid = GetComponent<Rigidbody>();
    state_->initialPosition = transform().Position();
}

void VehicleController::Update() {
    State& s = *state_;
    s.holdingWheel = SteeringGrabbable && SteeringGrabbable->BeingHeld;
    if (CheckTriggerInput) GetTorqueInputFromTriggers();
    // The size counts, not the sign, so a throttle of -0.5 cranks the engine as well.
    if (std::abs(MotorInput) > kCrankThreshold && !EngineOn) CrankEngine();
    // The label, the pitch and the fall check wait for the crank; so does the held state of the wheel.
    if (s.crankingEngine) return;
    UpdateEngineAudio();
    if (SpeedLabel) SpeedLabel->text = Format("{0:n0}", CurrentSpeed);
    CheckOutOfBounds();
    s.wasHoldingWheel = s.holdingWheel;
}

void VehicleController::FixedUpdate() {
    if (Rigidbody* body = state_->rigid.Get()) {
        // Metres per second to km/h: 10 m/s reads 36.
        CurrentSpeed = RoundToThousandths(Vec3::Magnitude(body->velocity()) * 3.6f);
    } else {
        WarnOnce(NoBody, "no rigidbody on the vehicle; its speed reads 0");
        CurrentSpeed = 0.0f;
    }
    UpdateWheelTorque();
}

float VehicleController::RoundToThousandths(float x) {
    const float scaled = x * 1000.0f;
    return static_cast<float>(std::nearbyint(static_cast<double>(scaled)) / 1000.0);
}

void VehicleController::GetTorqueInputFromTriggers() {
    if (state_->holdingWheel) {
        InputBridge* input = InputBridge::Instance();
        // The triggers work against each other: right at 1.0 and left at 0.25 give 0.75.
        SetMotorTorqueInput(input->RightTrigger - input->LeftTrigger);
    } else if (state_->wasHoldingWheel) {
        // Letting go of the wheel clears the throttle; while it stays free, later frames leave
        // MotorInput to the scene's events.
        SetMotorTorqueInput(0.0f);
    }
}

void VehicleController::CrankEngine() {
    // Update asks again on each frame that has throttle but no running engine; this keeps one
    // crank from starting another.
    if (state_->crankingEngine || EngineOn) return;
    StartCoroutine(CrankEngineRoutine());
}

void VehicleController::PlayEngineClip(const std::shared_ptr<AudioClip>& clip, bool loop) {
    if (!clip) return;
    AudioSource* audio = EngineAudio.Get();
    if (!audio) {
        WarnOnce(NoAudio, "an engine clip is set but no EngineAudio plays it");
        return;
    }
    audio->clip = clip;
    // Crank and idle share one source, so the loop flag is set with each clip: the crank plays
    // once, the idle goes on.
    audio->loop = loop;
    audio->Play();
}

Routine VehicleController::CrankEngineRoutine() {
    state_->crankingEngine = true;
    PlayEngineClip(CrankSound, false);
    co_await WaitForSeconds(CrankTime);
    PlayEngineClip(IdleSound, true);
    co_await WaitForEndOfFrame();
    // No wait lies between these two lines, so no frame finds the engine neither cranking nor on
    // and cranks it again.
    state_->crankingEngine = false;
    EngineOn = true;
}

void VehicleController::UpdateEngineAudio() {
    if (!EngineAudio || !EngineOn) return;
    // A speed scale of zero or less has no pitch to give: the pitch stays where it is.
    if (!(MaxSpeed > 0.0f)) {
        WarnOnce(NoMaxSpeed, "MaxSpeed must be above 0; the engine pitch stays as it is");
        return;
    }
    // At rest the pitch is 0.5; with MaxSpeed at 30, 30 km/h gives 1.5 and the cap of 3 is reached
    // at 75 km/h.
    EngineAudio->pitch = Mathf::Clamp(CurrentSpeed / MaxSpeed + 0.5f, -0.1f, 3.0f);
}

void VehicleController::CheckOutOfBounds() {
    if (!(transform().Position().y < kOutOfBoundsY)) return;
    transform().SetPosition(state_->initialPosition);
    // Put back with the speed of its fall, it would plunge through what it lands on.
    if (Rigidbody* body = state_->rigid.Get()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
}

void VehicleController::UpdateWheelTorque() {
    // Until the engine is on, driven wheels are given 0, while steering already works.
    const float drive = EngineOn ? MotorInput : 0.0f;
    for (const WheelObject& entry : Wheels) {
        WheelCollider* wheel = entry.Wheel.Get();
        if (!wheel) {
            if (entry.ApplySteering || entry.ApplyTorque)
                WarnOnce(NoWheel, "a steered or driven wheel has no wheel collider; it is left out");
            continue;
        }
        if (entry.ApplySteering) wheel->steerAngle = SteeringAngle * MaxSteeringAngle;
        if (entry.ApplyTorque) wheel->motorTorque = drive * MotorTorque;
        UpdateWheelVisuals(entry);
    }
}

void VehicleController::UpdateWheelVisuals(const WheelObject& wheel) {
    if (!wheel.Wheel || !wheel.WheelVisual) return;
    Vector3 position;
    Quaternion rotation;
    wheel.Wheel->GetWorldPose(position, rotation);
    wheel.WheelVisual->SetPositionAndRotation(position, rotation);
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
    if (!(Vec3::Magnitude(collision.relativeVelocity) > kSilentContactSpeed)) return;
    // A collision that lists no contact points sounds from the vehicle's own position.
    const Vector3 at = collision.contacts.empty() ? transform().Position() : collision.contacts.front().point;
    VRUtils::Instance()->PlaySpatialClipAt(CollisionSound, at, 1.0f, 1.0f, 0.0f);
}

}  // namespace Tarn
