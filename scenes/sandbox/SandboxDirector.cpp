/*
 * Counts the run in the preferences, then lets a coroutine report the spinner's yaw at intervals,
 * wait out any input playback and quit the application.
 */
#include "scenes/sandbox/SandboxDirector.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SandboxSpinner);
TARN_REGISTER_COMPONENT(SandboxDirector);

void SandboxSpinner::Update() {
    // Scaling by the frame time keeps the rate independent of frame length: 90 degrees per second
    // over 0.02 s is 1.8 degrees.
    transform().Rotate(Vector3(0, DegreesPerSecond * Time::DeltaTime(), 0));
}

void SandboxDirector::Start() {
    const int runs = Prefs::GetInt("SandboxRuns", 0) + 1;
    Prefs::SetInt("SandboxRuns", runs);
    // Saved before the narration starts, so the count does not depend on the run reaching its end.
    Prefs::Save();
    Debug::Log(Format("[SANDBOX] Run {0} of the sandbox on this machine.", runs));
    StartCoroutine(Narrate());
}

Routine SandboxDirector::Narrate() {
    for (int i = 1; i <= Reports; ++i) {
        co_await WaitForSeconds(ReportInterval);
        const float yaw = Spinner ? Spinner->EulerAngles().y : 0.0f;
        Debug::Log(Format("[SANDBOX] {0:F1} s: spinner at {1:F0} degrees.", Time::GameTime(), yaw));
    }
    // A recorded run longer than the narration plays out to its end.
    co_await WaitWhile([] {
        // Looked up again on each check; with no input system, or none playing, the wait ends.
        const InputSystem* input = InputSystem::Find();
        return input && input->IsPlaying() && !input->PlaybackFinished();
    });
    Debug::Log("[SANDBOX] Done, quitting.");
    Application::Quit();
}
