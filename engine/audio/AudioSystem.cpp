#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(AudioSystem, 500);

AudioSystem* AudioSystem::Current() {
    return World::HasCurrent() ? World::Current().GetSubsystem<AudioSystem>() : nullptr;
}

void AudioSystem::FrameBegin() {
    const double from = dspTime_;
    dspTime_ += world_.Clock().unscaledDeltaTime;
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // A source may stop, finish or destroy its object while we walk: walk a copy.
    const std::vector<Ref<AudioSource>> sources = sources_;
    for (const Ref<AudioSource>& r : sources) {
        AudioSource* source = r.Get();
        if (!source) continue;
        if (!listenerPaused || source->ignoreListenerPause) source->Advance(from, dspTime_);
        source->DestroyIfFinished();
    }
}

void AudioSystem::Register(AudioSource& source) {
    for (const Ref<AudioSource>& r : sources_)
        if (r.Get() == &source) return;
    sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& r) { return !r || r.Get() == &source; });
}

double AudioSettings::DspTime() {
    const AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->DspTime() : 0.0;
}

}  // namespace engine
