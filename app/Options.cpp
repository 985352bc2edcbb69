/*
 * Turns the command line into an AppOptions, and starts and watches the recorded input that can
 * drive a run. ParseOptions walks the arguments once from left to right and gives up at the first
 * bad one, leaving the reason in error. StartPlayback hands a loaded recording to the input system
 * and fills in an InputPlayback. PlaybackFinished then reads that same record together with the
 * input system, so it is meant to be asked after StartPlayback.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordedInput.h"

namespace tarn {

namespace {

// True only if the whole text is one number: "12x" stops at the x and fails, though out already
// holds 12 by then. A leading space or plus sign fails too.
bool ParseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string Usage() {
    return "usage: tarn [--scene NAME] [--frames N] [--step SECONDS] [--input FILE] [--window] [--size WxH]\n"
           "            [--screenshot FILE]\n"
           "  --scene NAME    start in this scene (default: the first scene of the build)\n"
           "  --frames N      run N frames of a fixed step as fast as possible, then stop\n"
           "  --step SECONDS  the fixed step of --frames and --input runs (default 1/90)\n"
           "  --input FILE    play recorded input on the fixed step until it ends\n"
           "  --window        draw the game in a window, heard through the speakers\n"
           "  --size WxH      the window's size in pixels (default 1280x720)\n"
           "  --screenshot FILE  write the last frame as a PNG when the run ends\n";
}

std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad argument after --help still makes the whole call fail.
            o.help = true;
            continue;
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (arg != "--scene" && arg != "--frames" && arg != "--step" && arg != "--input" && arg != "--size" &&
            arg != "--screenshot") {
            error = "unknown argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        // Stepping i here keeps the loop from reading the value as an option of its own. An option
        // given twice keeps its last value.
        const std::string_view value = argv[++i];
        if (arg == "--scene") {
            o.scene = value;
        } else if (arg == "--input") {
            o.inputFile = value;
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else if (arg == "--size") {
            // "1280x720" splits at index 4 into "1280" and "720"; in "1280x720x2" the second part
            // is "720x2", which ParseInt refuses. The npos test must come first, as npos + 1 wraps
            // to 0.
            const size_t x = value.find('x');
            if (x == std::string_view::npos || !ParseInt(value.substr(0, x), o.width) ||
                !ParseInt(value.substr(x + 1), o.height) || o.width < 1 || o.height < 1 || o.width > 16384 ||
                o.height > 16384) {
                error =
                    "--size takes WIDTHxHEIGHT in pixels from 1 to 16384, not '" + std::string(value) + "'";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            // A typed 0 is refused because 0 in this field stands for no frame count.
            if (!ParseInt(value, o.frames) || o.frames <= 0) {
                error = "--frames takes a whole number above 0, not '" + std::string(value) + "'";
                return std::nullopt;
            }
        } else if (!ParseFloat(value, o.step) || !std::isfinite(o.step) || o.step <= 0 || o.step > 1) {
            // Only --step gets this far, since the name check above lets no other option through.
            // from_chars also reads "nan", which would slip past both range comparisons, hence the
            // isfinite test.
            error = "--step takes seconds above 0 and at most 1, not '" + std::string(value) + "'";
            return std::nullopt;
        }
    }
    return o;
}

bool StartPlayback(const std::string& path, InputPlayback& playback, std::string& error) {
    engine::InputSystem* input = engine::InputSystem::Find();
    if (!input) {
        error = "no input layer to play '" + path + "' on";
        return false;
    }
    engine::RecordedInputResult loaded = engine::RecordedInput::Load(path);
    if (!loaded.Ok()) {
        error = loaded.message;
        return false;
    }
    input->Play(*loaded.input);
    playback.active = true;
    playback.lastFrame = loaded.input->Length();
    return true;
}

bool PlaybackFinished(const InputPlayback& playback) {
    // A run without a recording counts as finished, so callers test active first if they need to
    // tell the two apart.
    if (!playback.active) return true;
    const engine::InputSystem* input = engine::InputSystem::Find();
    // If the input system is gone, nothing can play any more, and true lets a loop waiting on this
    // end.
    return !input || input->PlaybackFinished();
}

}  // namespace tarn
