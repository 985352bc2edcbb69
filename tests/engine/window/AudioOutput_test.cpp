#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/window/AudioOutput.h"
#include "engine/window/WindowSystem.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// The device writes what it mixes to a file instead of a speaker, at the pace of a real one.
const fs::path& WaveFile() {
    static const fs::path path =
        fs::temp_directory_path() / ("tarn-audio-" + std::to_string(::getpid()) + ".wav");
    return path;
}

void UseWaveDevice() {
    static const bool configured = [] {
        const fs::path conf =
            fs::temp_directory_path() / ("tarn-alsoft-" + std::to_string(::getpid()) + ".conf");
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = mono\nfrequency = 48000\nsample-type = "
                               "int16\nhrtf = false\n[wave]\nfile = "
                            << WaveFile().string() << "\n";
        return setenv("ALSOFT_CONF", conf.c_str(), 1) == 0 && setenv("ALSOFT_DRIVERS", "wave", 1) == 0;
    }();
    ASSERT_TRUE(configured);
}

struct Recording {
    int rate = 0;
    std::vector<float> samples;
};

// The mono 16-bit samples of the device's file.
Recording ReadWave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    size_t at = 12;
    uint16_t channels = 1;
    while (at + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        const std::string id(&bytes[at], 4);
        if (id == "fmt ") {
            std::memcpy(&channels, &bytes[at + 10], 2);
            uint32_t rate = 0;
            std::memcpy(&rate, &bytes[at + 12], 4);
            r.rate = static_cast<int>(rate);
        } else if (id == "data") {
            // A file closed mid-write may say less (or nothing) in its size: read what is there.
            const size_t end = bytes.size();
            for (size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels) {
                int16_t v = 0;
                std::memcpy(&v, &bytes[i], 2);
                r.samples.push_back(static_cast<float>(v) / 32768.0f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return r;
}

struct Heard {
    double frequency = 0;
    double rms = 0;
};

// Frequency by rising zero crossings and loudness over the part of the file where the tone sounds.
Heard Analyse(const Recording& r) {
    size_t first = r.samples.size(), last = 0;
    for (size_t i = 0; i < r.samples.size(); ++i)
        if (std::fabs(r.samples[i]) > 0.01f) {
            first = std::min(first, i);
            last = i;
        }
    Heard h;
    if (first >= last || r.rate == 0) return h;
    // Leave out the edges, where the tone starts and stops.
    const size_t margin = (last - first) / 10;
    first += margin;
    last -= margin;
    int crossings = 0;
    double sum = 0;
    for (size_t i = first + 1; i <= last; ++i) {
        crossings += r.samples[i - 1] < 0.0f && r.samples[i] >= 0.0f;
        sum += static_cast<double>(r.samples[i]) * r.samples[i];
    }
    const double seconds = static_cast<double>(last - first) / r.rate;
    h.frequency = crossings / seconds;
    h.rms = std::sqrt(sum / static_cast<double>(last - first));
    return h;
}

std::shared_ptr<AudioClip> Tone(float hz) {
    constexpr int kRate = 48000;
    auto clip = AudioClip::Create("Tone", kRate, 1, kRate);
    std::vector<float> data(kRate);
    for (int i = 0; i < kRate; ++i)
        data[static_cast<size_t>(i)] =
            0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
    clip->SetData(data, 0);
    return clip;
}

struct Play {
    float distance;
    float pitch;
};

// One run of its own: a listener at the origin looking ahead, a looping 440 Hz tone in front of it,
// about 0.4 s of real frames, then the device closes and its file is read.
Heard PlayTone(const Play& p) {
    UseWaveDevice();
    Heard heard;
    {
        World world;
        std::string error;
        auto output = AudioOutput::Open(error);
        EXPECT_NE(output, nullptr) << error;
        if (!output) return heard;
        WindowSystem::Of(world)->SetAudio(std::move(output));
        GameObject::Create("Listener")->AddComponent<AudioListener>();
        GameObject* speaker = GameObject::Create("Speaker");
        speaker->transform().SetPosition(Vector3(0.0f, 0.0f, p.distance));
        auto* source = speaker->AddComponent<AudioSource>();
        source->clip = Tone(440.0f);
        source->loop = true;
        source->spatialBlend = 1.0f;
        source->pitch = p.pitch;
        source->Play();
        for (int i = 0; i < 40; ++i) {
            world.Step(1.0f / 90.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(11));
        }
    }
    heard = Analyse(ReadWave(WaveFile()));
    fs::remove(WaveFile());
    return heard;
}

TEST(AudioOutputTest, ASourceAheadIsHeardAtItsFrequencyFallingWithDistanceAndRisingWithPitch) {
    const Heard near = PlayTone({1.0f, 1.0f});
    EXPECT_NEAR(near.frequency, 440.0, 5.0);
    EXPECT_GT(near.rms, 0.1);

    const Heard far = PlayTone({2.0f, 1.0f});
    EXPECT_NEAR(far.frequency, 440.0, 5.0);
    // Twice the reference distance is half the gain.
    EXPECT_NEAR(far.rms / near.rms, 0.5, 0.05);

    const Heard high = PlayTone({1.0f, 2.0f});
    EXPECT_NEAR(high.frequency, 880.0, 10.0);
    EXPECT_NEAR(high.rms / near.rms, 1.0, 0.1);
}

TEST(AudioOutputTest, AStoppedSourceFreesItsVoice) {
    UseWaveDevice();
    World world;
    std::string error;
    auto output = AudioOutput::Open(error);
    ASSERT_NE(output, nullptr) << error;
    AudioOutput* out = output.get();
    WindowSystem::Of(world)->SetAudio(std::move(output));
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(440.0f);
    source->Play();
    source->PlayOneShot(Tone(220.0f));
    world.Step(1.0f / 90.0f);
    EXPECT_EQ(out->ActiveVoices(), 2);
    source->Stop();
    world.Step(1.0f / 90.0f);
    EXPECT_EQ(out->ActiveVoices(), 0);
}

}  // namespace
}  // namespace tarn::test
