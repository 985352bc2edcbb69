#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

class World;
class AudioClip;
class AudioSource;

// Plays the world's audio on an OpenAL device: every playing source and each of its one-shots is a
// voice with its volume, pitch, loop and spatial blend, heard from the audio listener. The audio layer
// keeps its own clock and state; this only mirrors them onto the device each frame.
class AudioOutput {
public:
    // Nothing, with the reason, when there is no audio device; the game then stays silent.
    static std::unique_ptr<AudioOutput> Open(std::string& error);
    AudioOutput(const AudioOutput&) = delete;
    ~AudioOutput();

    void Update(World& world);
    int ActiveVoices() const;

private:
    AudioOutput() = default;
    struct Voice {
        const void* owner = nullptr;  // the source, or its one-shot entry
        uint32_t source = 0;
        const AudioClip* clip = nullptr;
        bool used = false;
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        uint32_t id = 0;
    };
    uint32_t BufferOf(const std::shared_ptr<AudioClip>& clip);
    Voice& VoiceFor(const void* owner, const AudioClip* clip, bool& fresh);
    void Place(uint32_t source, const AudioSource& s, float volume);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    Vector3 listenerPosition_{0.0f};
};

}  // namespace engine
