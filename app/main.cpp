// The tarn executable: picks the first scene (or the one named), then runs the frame loop on the real
// clock, or a fixed number of fixed-step frames as fast as it can.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/Options.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/window/AudioOutput.h"
#include "engine/window/WindowSystem.h"

namespace {

// Steps the world by the time measured since the previous step until the game quits. The first
// step gets a dt close to zero, as last is set just before the loop.
int RunRealClock(engine::World& world) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(11111);  // about 90 Hz
    auto last = Clock::now();
    while (!world.HasQuit()) {
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Step(dt);
        // The deadline counts from the start of the frame, so the step's own time is part of it: a
        // 4 ms step leaves about 7 ms of sleep. After a 15 ms step the deadline has passed, the
        // call returns at once, and the next dt carries the longer time.
        std::this_thread::sleep_until(now + frame);
    }
    return 0;
}

}  // namespace

// Exits with 2 for a bad command line, scene name or input file, and with 1 when the window or the
// screenshot fails.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<tarn::AppOptions> options = tarn::ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "tarn: " << error << "\n" << tarn::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << tarn::Usage();
        return 0;
    }
    const std::string scene =
        options->scene.empty() ? engine::SceneManager::FirstSceneName() : options->scene;
    if (!engine::SceneManager::HasScene(scene)) {
        std::cerr << "tarn: no scene named '" << scene << "'. Scenes:";
        for (const auto& n : engine::SceneManager::SceneNames()) std::cerr << " \"" << n << "\"";
        std::cerr << "\n";
        return 2;
    }

    engine::World world;
    tarn::InputPlayback playback;
    if (!options->inputFile.empty() && !tarn::StartPlayback(options->inputFile, playback, error)) {
        std::cerr << "tarn: " << error << "\n";
        return 2;
    }
    // A screenshot needs a window to draw in even when none was asked for; it then stays hidden.
    if (options->window || !options->screenshot.empty()) {
        engine::WindowSystem* desktop = engine::WindowSystem::Of(world);
        engine::WindowOptions wo;
        wo.width = options->width;
        wo.height = options->height;
        wo.visible = options->window;
        // Fixed-step runs go as fast as they can; the real clock waits for the display.
        wo.vsync = options->frames == 0 && !playback.active;
        if (!desktop || !desktop->Open(wo, error)) {
            std::cerr << "tarn: " << error << "\n";
            return 1;
        }
        // Sound goes only with a visible window, and failing to open it is a warning, not an end
        // to the run.
        if (options->window) {
            std::string audioError;
            if (auto audio = engine::AudioOutput::Open(audioError))
                desktop->SetAudio(std::move(audio));
            else
                engine::Debug::LogWarning("tarn: no sound: " + audioError);
        }
    }
    world.LoadSceneNow(scene);

    int rc = 0;
    // A frame count wins over the recording's length: with both --frames 100 and --input, the run
    // stops after 100 steps at most, wherever the recording stands.
    if (options->frames > 0) {
        for (int i = 0; i < options->frames && !world.HasQuit(); ++i) world.Step(options->step);
    } else if (playback.active) {
        while (!world.HasQuit() && !tarn::PlaybackFinished(playback)) world.Step(options->step);
    } else {
        rc = RunRealClock(world);
    }
    if (!options->screenshot.empty()) {
        // The window system is used without a null check because a screenshot path already made
        // the block above open it or return.
        if (!engine::WindowSystem::Of(world)->SaveScreenshot(options->screenshot, error)) {
            std::cerr << "tarn: screenshot: " << error << "\n";
            rc = 1;
        }
    }
    // Reached after a failed screenshot too, but not by the early returns above.
    engine::Prefs::Save();
    return rc;
}
