/*
 * Moves the audio clock by unscaled frame time and steps the registered sources over the same
 * span. Sources add and remove themselves, with a flag on each one keeping the list free of
 * duplicates.
 */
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
    // Drops references whose source is gone before the copy is made.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // A source may stop, finish or destroy its object while we walk: walk a copy, kept between frames
    // so that the walk needs no allocation.
    walk_.assign(sources_.begin(), sources_.end());
    for (const Ref<AudioSource>& r : walk_) {
        AudioSource* source = r.Get();
        // An earlier source in this walk may have destroyed this one.
        if (!source) continue;
        if (!listenerPaused || source->ignoreListenerPause) source->Advance(from, dspTime_);
        // Runs under a listener pause too, so a source that has already finished is still cleaned
        // up.
        source->DestroyIfFinished();
    }
    walk_.clear();
}

void AudioSystem::Register(AudioSource& source) {
    if (source.registered_) return;
    source.registered_ = true;
    sources_.emplace_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    if (!source.registered_) return;
    source.registered_ = false;
    const ObjectHandle* handle = source.Handle().get();
    // Matches by handle, and clears out dead references on the way.
    std::erase_if(sources_,
                  [handle](const Ref<AudioSource>& r) { return r.RawHandle().get() == handle || !r; });
}

double AudioSettings::DspTime() {
    const AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->DspTime() : 0.0;
}

}  // namespace engine
