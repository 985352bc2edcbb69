/*
 * Logs from the car's state once a frame, with one-time flags and a time accumulator deciding
 * which lines go out, and writes a closing position line on the finished-playback path or the quit
 * path, whichever comes first.
 */
#include "scenes/yard/YardLogger.h"

#include "engine/core/Format.h"
#include "engine/input/InputSystem.h"
#include "game/props/VehicleController.h"
#include "game/util/VRUtils.h"

using namespace engine;

TARN_REGISTER_COMPONENT(YardLogger);

void YardLogger::Update() {
    State& s = *state_;
    if (Car && Car->EngineOn) {
        if (!s.engineLogged) {
            s.engineLogged = true;
            Tarn::VRUtils::Instance()->Log("[YARD] Engine on.");
        }
        s.sinceSpeed += Time::DeltaTime();
        if (s.sinceSpeed >= SpeedInterval) {
            // Subtracting the interval keeps the overshoot: at 1.02 s with an interval of 1, the
            // next line starts from 0.02, so the pace does not drift.
            s.sinceSpeed -= SpeedInterval;
            Tarn::VRUtils::Instance()->Log(Format("[YARD] Speed {0:n0} km/h.", Car->CurrentSpeed));
        }
    }
    // A recorded run stops after its last frame: this is that frame.
    const InputSystem* input = InputSystem::Find();
    if (input && input->PlaybackFinished()) LogWhereTheCarIs();
}

void YardLogger::LogWhereTheCarIs() {
    // Without a car the flag stays unset, so a later call can still log.
    if (state_->endLogged || !Car) return;
    state_->endLogged = true;
    const Vector3 at = Car->transform().Position();
    const float heading = Car->transform().EulerAngles().y;
    Tarn::VRUtils::Instance()->Log(
        Format("[YARD] Car at ({0:F1}, {1:F1}), heading {2:F0}.", at.x, at.z, heading));
}
