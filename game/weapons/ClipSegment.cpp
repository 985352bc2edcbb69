/*
 * Plays part of a clip by seeking to its start and scheduling its end.
 */
#include "game/weapons/ClipSegment.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace Tarn {

void PlayClipSegment(engine::AudioSource* source, float from, float to, float volume) {
    if (source == nullptr) return;
    if (source->IsPlaying()) source->Stop();
    source->pitch = engine::Time::TimeScale();
    source->SetTime(from);
    if (volume >= 0.0f) source->volume = volume;
    source->Play();
    // The end is an absolute time on the audio clock: from 0.2 to 0.7 stops 0.5 s from now.
    source->SetScheduledEndTime(engine::AudioSettings::DspTime() + static_cast<double>(to - from));
}

}  // namespace Tarn
