#pragma once

namespace engine {
class AudioSource;
}

namespace Tarn {

// Plays the stretch [from, to] seconds of a source's clip: the source is stopped, its pitch follows the
// time scale, it starts at `from` and is scheduled to stop (to - from) seconds later on the audio clock.
// A null source plays nothing. A negative volume leaves the source's volume as it is.
void PlayClipSegment(engine::AudioSource* source, float from, float to, float volume = -1.0f);

}  // namespace Tarn
