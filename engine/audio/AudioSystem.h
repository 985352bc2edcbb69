#pragma once

#include <string>
#include <vector>

#include "engine/core/RecentLog.h"
#include "engine/core/World.h"
#include "engine/math/Types.h"

namespace engine {

class AudioSource;

// One sound that started playing, as tests and tools read them back.
struct AudioPlayRecord {
    std::string clipName;
    std::string sourceName;  // the source's object
    Vector3 position{0.0f};  // the source's world position at the start
    float volume = 1.0f;     // source volume times the one-shot's scale
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    double dspTime = 0.0;  // when it started, on the audio clock
    bool oneShot = false;
};

// The audio layer: the audio clock, which advances with real frame time whatever the time scale, and
// the sources it drives.
class AudioSystem final : public Subsystem {
public:
    explicit AudioSystem(World& world) : world_(world) {}

    // The current world's audio layer, or none outside a world.
    static AudioSystem* Current();

    double DspTime() const { return dspTime_; }
    void FrameBegin() override;

    const std::vector<AudioPlayRecord>& Started() const { return started_; }
    void ClearStarted() { started_.clear(); }
    void Record(AudioPlayRecord record) { AppendRecent(started_, std::move(record)); }

    float listenerVolume = 1.0f;
    bool listenerPaused = false;

    // The sources this layer drives, for an output device to mirror.
    const std::vector<Ref<AudioSource>>& Sources() const { return sources_; }
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

private:
    World& world_;
    double dspTime_ = 0.0;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioSource>> walk_;  // FrameBegin's copy of sources_
    std::vector<AudioPlayRecord> started_;
};

// The audio clock as game code reads it.
class AudioSettings {
public:
    // Seconds on the audio timeline; 0 outside a world.
    static double DspTime();
    static int OutputSampleRate() { return 48000; }
};

}  // namespace engine
