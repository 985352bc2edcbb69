/*
 * Static access to the volume and pause switch held by the current world's audio layer. Without
 * one, reads give full volume and not paused, and writes do nothing.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/math/Mathf.h"

namespace engine {

TARN_REGISTER_COMPONENT(AudioListener);

float AudioListener::Volume() {
    const AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->listenerVolume : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    AudioSystem* audio = AudioSystem::Current();
    // NaN is dropped before the clamp, and the old volume stays.
    if (audio && !std::isnan(volume)) audio->listenerVolume = Mathf::Clamp01(volume);
}

bool AudioListener::Pause() {
    const AudioSystem* audio = AudioSystem::Current();
    return audio && audio->listenerPaused;
}

void AudioListener::SetPause(bool paused) {
    if (AudioSystem* audio = AudioSystem::Current()) audio->listenerPaused = paused;
}

}  // namespace engine
