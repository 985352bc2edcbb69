#pragma once

#include "engine/core/World.h"

namespace engine {

// Where the player hears from. The master volume and the pause switch belong to the world's audio layer.
class AudioListener : public Behaviour {
public:
    static float Volume();
    static void SetVolume(float volume);  // clamped to 0..1; NaN is refused
    // Paused, no source advances except those that ignore the listener's pause.
    static bool Pause();
    static void SetPause(bool paused);
};

}  // namespace engine
