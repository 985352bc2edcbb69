/*
 * Keeps the playback state of a sound source and moves it along the audio clock. The play calls
 * meet in Begin, which only sets state; position changes when the audio layer calls Advance each
 * frame with the span of clock time passed. One-shots run beside the main clip with positions of
 * their own. Each start is recorded once with the audio layer, at once if due, or by Advance when
 * a later start comes round.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"

namespace engine {

TARN_REGISTER_COMPONENT(AudioSource);

// Playback state, registration and the destroy-when-done mark are left at their defaults, so a
// copy registers for itself when it is enabled.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      ignoreListenerPause(other.ignoreListenerPause),
      spatialBlend(other.spatialBlend),
      spread(other.spread),
      panStereo(other.panStereo),
      dopplerLevel(other.dopplerLevel),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      priority(other.priority) {}

AudioSource::~AudioSource() = default;

void AudioSource::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Register(*this);
    // Runs on each enable, not just the first; OnDisable has stopped playback, so the clip begins
    // from the start again.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* audio = AudioSystem::Current()) audio->Unregister(*this);
}

void AudioSource::OnDestroy() {
    // Does nothing if OnDisable has already unregistered the source.
    if (AudioSystem* audio = AudioSystem::Current()) audio->Unregister(*this);
}

bool AudioSource::IsWaitingToStart() const {
    return playing_ && startDsp_ > AudioSettings::DspTime();
}

void AudioSource::SetTime(float seconds) {
    const double length = clip ? clip->LengthSeconds() : 0.0;
    // The exact end of the clip is accepted. With no clip there is no upper limit, so a position
    // can be set before the clip is.
    if (!std::isfinite(seconds) || seconds < 0.0f || (clip && seconds > length)) {
        Debug::LogWarning("AudioSource: playback position " + std::to_string(seconds) +
                              " is outside the clip; kept " + std::to_string(position_),
                          this);
        return;
    }
    position_ = seconds;
}

int AudioSource::TimeSamples() const {
    return clip ? static_cast<int>(std::floor(position_ * clip->Frequency())) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    if (!clip || samples < 0 || samples > clip->Samples()) {
        Debug::LogWarning("AudioSource: sample position " + std::to_string(samples) + " is outside the clip",
                          this);
        return;
    }
    position_ = static_cast<double>(samples) / clip->Frequency();
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource: cannot ") + what + " on a disabled audio source", this);
    return false;
}

void AudioSource::Begin(double dspStart) {
    if (!clip || !CanPlay("play")) return;
    // Playing again restarts; a position set while stopped is where it starts.
    if (playing_) position_ = 0.0;
    playing_ = true;
    paused_ = false;
    startDsp_ = dspStart;
    // Each new play drops the earlier end time, so SetScheduledEndTime has to come after the play
    // call.
    endDsp_ = kNever;
    startRecorded_ = false;
    const double now = AudioSettings::DspTime();
    // A start still to come is left unrecorded; Advance records it once the clock gets there.
    if (dspStart <= now) {
        startRecorded_ = true;
        RecordStart(clip, 1.0f, false, now);
    }
}

void AudioSource::Play() {
    // On a paused source this resumes where it was, unlike PlayDelayed and PlayScheduled, which
    // restart from 0.
    if (IsPaused()) {
        paused_ = false;
        return;
    }
    Begin(AudioSettings::DspTime());
}

void AudioSource::PlayDelayed(float seconds) {
    const double delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    Begin(AudioSettings::DspTime() + delay);
}

void AudioSource::PlayScheduled(double dspTime) {
    Begin(std::isfinite(dspTime) ? dspTime : AudioSettings::DspTime());
}

void AudioSource::SetScheduledStartTime(double dspTime) {
    // Only a pending start can be moved; once recorded it is fixed.
    if (playing_ && !startRecorded_ && std::isfinite(dspTime)) startDsp_ = dspTime;
}

void AudioSource::SetScheduledEndTime(double dspTime) {
    if (!playing_) return;
    // NaN removes the end time.
    endDsp_ = std::isnan(dspTime) ? kNever : dspTime;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Debug::LogWarning("AudioSource: PlayOneShot was called with no clip", this);
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    // Recorded before the clip is moved into the list, as the move leaves oneShotClip empty.
    RecordStart(oneShotClip, volumeScale, true, AudioSettings::DspTime());
    oneShots_.push_back({std::move(oneShotClip), volumeScale, 0.0});
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    endDsp_ = kNever;
    oneShots_.clear();
}

void AudioSource::Advance(double from, double to) {
    // A pause holds the one-shots too. The scheduled times do not shift with it: an end time that
    // passes during the pause stops the source on the first step after it.
    if (paused_) return;
    // A NaN or infinite pitch would poison the position; it plays as held.
    const double rate = std::isfinite(pitch) ? pitch : 0.0;
    AdvanceOneShots((to - from) * rate);
    if (!playing_) return;
    if (!clip) {
        Stop();
        return;
    }
    // Only the part of the step between start and end counts. For a step from 1.0 to 1.5 with a
    // start at 1.2 and pitch 2, the clip moves (1.5 - 1.2) * 2 = 0.6 seconds.
    const double begin = std::max(from, startDsp_);
    const double end = std::min(to, endDsp_);
    if (!startRecorded_ && to >= startDsp_) {
        startRecorded_ = true;
        // Stamped with the scheduled time, not the end of the step in which it was noticed.
        RecordStart(clip, 1.0f, false, startDsp_);
    }
    if (end > begin) AdvanceClip((end - begin) * rate);
    if (playing_ && to >= endDsp_) Stop();
}

void AudioSource::AdvanceClip(double seconds) {
    const double length = clip->LengthSeconds();
    position_ += seconds;
    if (loop && length > 0.0) {
        // fmod copes with steps longer than the clip but keeps the sign. In a 2-second clip, 5
        // becomes 1, while -0.5 stays negative and is lifted to 1.5.
        position_ = std::fmod(position_, length);
        if (position_ < 0.0) position_ += length;
    } else if (position_ >= length || position_ < 0.0) {
        // Without looping, a negative pitch ends the clip once it passes below 0.
        Stop();
    }
}

void AudioSource::AdvanceOneShots(double seconds) {
    std::erase_if(oneShots_, [seconds](AudioOneShot& s) {
        // One-shots count elapsed time whatever the sign of the pitch, so a negative pitch still
        // finishes them; at pitch 0 they wait.
        s.position += std::fabs(seconds);
        return !s.clip || s.position >= s.clip->LengthSeconds();
    });
}

void AudioSource::DestroyIfFinished() {
    // The mark check avoids asking twice for the same object's destruction.
    if (destroyWhenDone_ && !playing_ && oneShots_.empty() && !gameObject().IsMarkedForDestroy())
        engine::Destroy(&gameObject());
}

void AudioSource::RecordStart(const std::shared_ptr<AudioClip>& played, float scale, bool oneShot,
                              double dsp) const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    // Volume, pitch and position are those at the moment of recording; later changes to the source
    // do not reach the record.
    audio->Record({played->name, gameObject().name, transform().Position(), volume * scale, pitch,
                   spatialBlend, dsp, oneShot});
}

AudioSource* AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                          float volume) {
    if (!clip) return nullptr;
    GameObject* object = GameObject::Create("One shot audio");
    object->transform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->volume = volume;
    source->spatialBlend = 1.0f;
    source->destroyWhenDone_ = true;
    // Called explicitly because OnEnable starts only a source that already has its clip.
    source->Play();
    return source;
}

}  // namespace engine
