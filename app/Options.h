#pragma once

#include <optional>
#include <string>

namespace tarn {

struct AppOptions {
    std::string scene;
    std::string inputFile;
    int frames = 0;             // 0: run on the real clock until the game quits
    float step = 1.0f / 90.0f;  // fixed step of --frames and --input runs
    bool help = false;
    bool window = false;  // a window on the desktop
    int width = 1280, height = 720;
    std::string screenshot;  // the last frame as a PNG file, drawn in a hidden window without --window
};

// Parses the command line; on a bad argument returns nothing and says why.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error);
std::string Usage();

// Recorded input driving the run; inactive when no file was given.
struct InputPlayback {
    bool active = false;
    int lastFrame = 0;
};
bool StartPlayback(const std::string& path, InputPlayback& playback, std::string& error);
bool PlaybackFinished(const InputPlayback& playback);

}  // namespace tarn
