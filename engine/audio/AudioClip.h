#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Sound data: interleaved samples in [-1, 1], `samples` frames of `channels` values each.
class AudioClip {
public:
    std::string name;

    // A silent clip of the given shape; nothing (and an error on the log) for a shape that cannot be.
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels,
                                             int frequency);
    // Larger WAV files are refused before they are read: 128 MiB is over 12 minutes of 16-bit stereo at
    // 44.1 kHz, and decodes to twice that in memory.
    static constexpr size_t kMaxWavFileBytes = size_t{128} << 20;

    // Reads a RIFF/WAVE file of 8- or 16-bit PCM or 32-bit float samples. A missing or malformed file,
    // one that is not a regular file or is over kMaxWavFileBytes, or float samples that are NaN or
    // infinite give nothing, with the reason in `error` (when given) and on the log. Finite float
    // samples beyond [-1, 1] are clamped into it.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> FromWavBytes(const std::string& name, const std::vector<uint8_t>& bytes,
                                                   std::string* error = nullptr);

    int Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    float Length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    double LengthSeconds() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }

    const std::vector<float>& Data() const { return data_; }
    // Copies interleaved samples in from frame offsetSamples on; false when they do not fit.
    bool SetData(const std::vector<float>& data, int offsetSamples);
    // Fills out (its size decides how many values) from frame offsetSamples on; false when out of range.
    bool GetData(std::vector<float>& out, int offsetSamples) const;

private:
    AudioClip() = default;
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
};

}  // namespace engine
