#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/math/Types.h"

namespace engine {

// A one-shot playing over a source's own clip.
struct AudioOneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
    double position = 0.0;  // seconds into the clip
};

// Plays a clip on the audio clock. Time runs at `pitch` clip seconds per real second, so a clip
// plays out in length / pitch seconds whatever the time scale; pitch 0 holds.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    // Copies the settings; a copy starts silent.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    bool ignoreListenerPause = false;
    float spatialBlend = 0.0f;  // 0 heard without position, 1 fully positional
    float spread = 0.0f;
    float panStereo = 0.0f;
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;

    // True from Play (or a scheduled play) until it ends, is stopped or paused.
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }
    // Waiting for a delayed or scheduled start.
    bool IsWaitingToStart() const;

    // Playback position in seconds and in sample frames of the clip. Set while stopped, it is where the
    // next Play starts. A position outside the clip is refused with a warning.
    float Time() const { return static_cast<float>(position_); }
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int samples);

    void Play();
    void PlayDelayed(float seconds);
    void PlayScheduled(double dspTime);
    void SetScheduledStartTime(double dspTime);
    void SetScheduledEndTime(double dspTime);
    void PlayOneShot(std::shared_ptr<AudioClip> oneShotClip, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    // Ends the clip and every one-shot; the position goes back to the start.
    void Stop();

    const std::vector<AudioOneShot>& OneShots() const { return oneShots_; }

    // A temporary "One shot audio" object at position that plays clip once, fully positional, and
    // destroys itself once the clip has played out. Nothing without a clip.
    static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                        float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Driven by the audio layer: the audio clock moved from `from` to `to`.
    void Advance(double from, double to);
    void DestroyIfFinished();

private:
    friend class AudioSystem;
    bool CanPlay(const char* what) const;
    void Begin(double dspStart);
    void AdvanceClip(double seconds);
    void AdvanceOneShots(double seconds);
    void RecordStart(const std::shared_ptr<AudioClip>& played, float scale, bool oneShot, double dsp) const;

    static constexpr double kNever = std::numeric_limits<double>::infinity();
    bool playing_ = false;
    bool paused_ = false;
    bool startRecorded_ = false;
    bool destroyWhenDone_ = false;
    bool registered_ = false;  // in its audio layer's list: registering needs no search
    double position_ = 0.0;
    double startDsp_ = 0.0;
    double endDsp_ = kNever;
    std::vector<AudioOneShot> oneShots_;
};

}  // namespace engine
