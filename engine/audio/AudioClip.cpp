/*
 * Decodes WAV bytes into interleaved floats and gives bounds-checked access to them. LoadWav reads
 * the file and hands its bytes to FromWavBytes, which finds the chunks, checks the format and only
 * then decodes. Each step relies on the one before: the decoder does no bounds or format checks of
 * its own. A load failure passes through Fail, which gives the caller a null clip and one reason,
 * both logged and returned.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"
#include "engine/core/Format.h"

namespace engine {

namespace {

constexpr int kMaxChannels = 16;
constexpr int kMaxFrequency = 768000;

// Assembled byte by byte, so the little-endian file reads the same on any host and from any
// alignment.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    // Widened before shifting: a byte of 0x80 or more shifted by 24 would not fit in an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The data pointer looks into the byte vector given to FindChunks and is good only while that
// vector lives unchanged.
struct WavChunks {
    WavFormat format;
    bool hasFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
};

// The extensible header carries the real sample format in its sub-format id.
bool ParseFormat(const uint8_t* p, uint32_t size, WavFormat& f, std::string& error) {
    if (size < 16) {
        error = "format chunk too short";
        return false;
    }
    f.tag = ReadU16(p);
    f.channels = ReadU16(p + 2);
    // Clearing the top bit keeps the value non-negative as an int; CheckFormat then applies the
    // real range.
    f.frequency = static_cast<int>(ReadU32(p + 4) & 0x7fffffff);
    f.blockAlign = ReadU16(p + 12);
    f.bits = ReadU16(p + 14);
    if (f.tag == 0xFFFE) {
        if (size < 40) {
            error = "extensible format chunk too short";
            return false;
        }
        // The sub-format id takes bytes 24 to 39, hence the minimum of 40; its first two bytes
        // hold the tag.
        f.tag = ReadU16(p + 24);
    }
    return true;
}

bool CheckFormat(const WavFormat& f, std::string& error) {
    const bool pcm = f.tag == 1 && (f.bits == 8 || f.bits == 16);
    const bool real = f.tag == 3 && f.bits == 32;
    if (!pcm && !real) {
        error = "unsupported sample format (tag " + std::to_string(f.tag) + ", " + std::to_string(f.bits) +
                " bits)";
        return false;
    }
    if (f.channels < 1 || f.channels > kMaxChannels) {
        error = "bad channel count " + std::to_string(f.channels);
        return false;
    }
    if (f.frequency < 1 || f.frequency > kMaxFrequency) {
        error = "bad sample rate " + std::to_string(f.frequency);
        return false;
    }
    // For 16-bit stereo this asks for 2 * 16 / 8 = 4. With channels and bits already checked, it
    // also proves the block size is not zero, which FromWavBytes divides by, and that samples lie
    // packed without gaps, as DecodeSamples steps through them.
    if (f.blockAlign != f.channels * f.bits / 8) {
        error = "block size does not match channels and bits";
        return false;
    }
    return true;
}

// Walks the chunk list from byte 12, skipping chunks of other kinds. The format and data chunks
// may come in either order, and a repeated one replaces the earlier. Fewer than 8 bytes left at
// the end are ignored.
bool FindChunks(const std::vector<uint8_t>& bytes, WavChunks& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* head = bytes.data() + at;
        const uint32_t size = ReadU32(head + 4);
        const size_t bodyAt = at + 8;
        // The loop condition keeps bodyAt within the file, so the subtraction cannot wrap; adding
        // size to bodyAt instead could overflow where size_t is 32 bits.
        if (size > bytes.size() - bodyAt) {
            error = "chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (!ParseFormat(bytes.data() + bodyAt, size, out.format, error)) return false;
            out.hasFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            out.data = bytes.data() + bodyAt;
            out.dataSize = size;
        }
        // A body of 5 bytes at offset 20 puts the next header at 26.
        at = bodyAt + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!out.hasFormat)
        error = "no format chunk";
    else if (!out.data)
        error = "no data chunk";
    return out.hasFormat && out.data;
}

float DecodeSample(const WavFormat& f, const uint8_t* p) {
    if (f.tag == 3) {
        float v;
        // The sample may sit at an unaligned address, so it is copied out rather than read through
        // a float pointer.
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives about 0.992.
    // 16-bit ones are signed, so -32768 gives -1 and 32767 stays just under 1.
    if (f.bits == 8) return (static_cast<int>(p[0]) - 128) / 128.0f;
    return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
}

// Float files may hold anything; a NaN or an infinity would poison every mix it reaches, while a
// loud but finite sample only needs bringing into range.
bool DecodeSamples(const WavFormat& f, const uint8_t* data, std::vector<float>& out, std::string& error) {
    // The size of out decides how many samples are read, so the caller must size it to what the
    // data holds.
    const size_t step = f.bits / 8;
    for (size_t i = 0; i < out.size(); ++i) {
        const float v = DecodeSample(f, data + i * step);
        if (!std::isfinite(v)) {
            // In a stereo file, sample 7 is reported as frame 3, channel 1.
            error = Format("sample {0} (frame {1}, channel {2}) is not a finite number", i, i / f.channels,
                           i % f.channels);
            return false;
        }
        out[i] = std::clamp(v, -1.0f, 1.0f);
    }
    return true;
}

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& reason, std::string* error) {
    if (error) *error = reason;
    Debug::LogError("Could not load audio clip '" + name + "': " + reason);
    return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels,
                                             int frequency) {
    if (lengthSamples < 1 || channels < 1 || channels > kMaxChannels || frequency < 1 ||
        frequency > kMaxFrequency) {
        Debug::LogError("AudioClip::Create: bad clip shape for '" + name + "'");
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not call.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = name;
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // The cast makes the product size_t: a long clip with 16 channels would overflow an int.
    clip->data_.assign(static_cast<size_t>(lengthSamples) * channels, 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(const std::string& name, const std::vector<uint8_t>& bytes,
                                                   std::string* error) {
    WavChunks chunks;
    std::string reason;
    if (!FindChunks(bytes, chunks, reason) || !CheckFormat(chunks.format, reason))
        return Fail(name, reason, error);
    const WavFormat& f = chunks.format;
    // A partial frame at the end is dropped: 10 bytes in blocks of 4 make 2 frames.
    const size_t frames = chunks.dataSize / f.blockAlign;
    if (frames == 0) return Fail(name, "no samples", error);
    if (frames > static_cast<size_t>(INT32_MAX)) return Fail(name, "too many samples", error);
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = name;
    clip->samples_ = static_cast<int>(frames);
    clip->channels_ = f.channels;
    clip->frequency_ = f.frequency;
    clip->data_.resize(frames * f.channels);
    // On a bad sample the half-filled clip is released here and never reaches the caller.
    if (!DecodeSamples(f, chunks.data, clip->data_, reason)) return Fail(name, reason, error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    const FileReadResult read = ReadRegularFile(path, kMaxWavFileBytes, bytes);
    if (read.status == FileReadResult::Status::CannotOpen) return Fail(path, "cannot open file", error);
    if (!read.Ok()) return Fail(path, read.Reason(), error);
    std::string name = path;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    // Only the last extension goes, so "sounds/step.left.wav" becomes "step.left". A leading dot
    // stays, or ".wav" would leave an empty name.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    auto clip = FromWavBytes(name, bytes, error);
    return clip;
}

bool AudioClip::SetData(const std::vector<float>& data, int offsetSamples) {
    // An offset equal to the length passes, but leaves room only for empty data. Checking it first
    // keeps the subtraction below from wrapping. With 100 stereo frames and offset 90, start is
    // 180 and up to 20 values fit.
    if (offsetSamples < 0 || offsetSamples > samples_) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * channels_;
    if (data.size() > data_.size() - start) return false;
    std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

bool AudioClip::GetData(std::vector<float>& out, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples > samples_) return false;
    const size_t start = static_cast<size_t>(offsetSamples) * channels_;
    // All or nothing: when the request runs past the end, out is left as it was.
    if (out.size() > data_.size() - start) return false;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
    return true;
}

}  // namespace engine
