/*
 * Checks that WAV data becomes float samples and that malformed data is refused with a reason. Wav
 * holds header fields and samples, and Bytes() lays them out as a file image, which reaches
 * AudioClip through a file on disk (LoadWav) or straight from memory (FromWavBytes). The last test
 * covers clips made without a file, through Create, SetData and GetData.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// Builds WAV files byte by byte, so each test can break exactly one thing.
struct Wav {
    uint16_t tag = 1, channels = 1, bits = 16;
    uint32_t rate = 8000;
    // Shifts the declared block size, and the byte rate computed from it, away from what channels
    // and bits give.
    int blockAlignDelta = 0;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> extraChunkBeforeData;  // a chunk of its own, with its header
    bool writeFormat = true, writeData = true;
    // Changes the declared data size only; the sample bytes written stay the same.
    uint32_t dataSizeDelta = 0;

    // Low byte first, as WAV requires, whatever the machine's own order: 0x1234 becomes 34 12.
    static void Put16(std::vector<uint8_t>& b, uint16_t v) {
        for (int shift = 0; shift < 16; shift += 8) b.push_back(static_cast<uint8_t>(v >> shift));
    }
    static void Put32(std::vector<uint8_t>& b, uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<uint8_t>(v >> shift));
    }
    // Copies exactly four characters and no terminator, so t needs at least four; hence the space
    // in "fmt ".
    static void Tag(std::vector<uint8_t>& b, const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    }

    // The chunks are gathered first because the RIFF size in front of them has to be known. It
    // counts "WAVE" and the chunks, but not the 8 bytes of the RIFF tag and the size itself.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> body;
        Tag(body, "WAVE");
        if (writeFormat) {
            Tag(body, "fmt ");
            Put32(body, 16);
            Put16(body, tag);
            Put16(body, channels);
            Put32(body, rate);
            const int align = channels * bits / 8 + blockAlignDelta;
            Put32(body, rate * align);
            Put16(body, static_cast<uint16_t>(align));
            Put16(body, bits);
        }
        body.insert(body.end(), extraChunkBeforeData.begin(), extraChunkBeforeData.end());
        if (writeData) {
            Tag(body, "data");
            Put32(body, static_cast<uint32_t>(samples.size()) + dataSizeDelta);
            // No pad byte follows an odd number of sample bytes, such as the 3 of mono8, so a last
            // chunk without padding has to load.
            body.insert(body.end(), samples.begin(), samples.end());
        }
        std::vector<uint8_t> file;
        Tag(file, "RIFF");
        Put32(file, static_cast<uint32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }
};

std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> b;
    for (int16_t v : values) Wav::Put16(b, static_cast<uint16_t>(v));
    return b;
}

class AudioClipTest : public WorldTest {};

TEST_F(AudioClipTest, LoadsPcmAndFloatFilesWrittenToDisk) {
    Wav stereo16;
    stereo16.channels = 2;
    stereo16.rate = 4;
    // 16-bit values are divided by 32768, so 16384 reads back as 0.5 and 32767 as just below 1.
    // Eight values over two channels make 4 samples, one second at rate 4.
    stereo16.samples = Pcm16({0, 16384, -32768, 32767, 8192, -8192, 0, 0});
    // A LIST chunk of odd size is padded; the reader must step over the pad byte.
    stereo16.extraChunkBeforeData = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};

    Wav mono8;
    mono8.bits = 8;
    mono8.rate = 2;
    // 8-bit samples are unsigned with silence at 128: 255 becomes 127/128 and 0 becomes -1.
    mono8.samples = {128, 255, 0};

    Wav float32;
    float32.tag = 3;
    float32.bits = 32;
    float32.rate = 2;
    for (float f : {0.25f, -1.0f}) {
        uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        for (uint8_t byte : raw) float32.samples.push_back(byte);
    }

    struct Case {
        const char* file;
        Wav wav;
        int samples, channels, frequency;
        std::vector<float> data;
    };
    const Case cases[] = {
        {"stereo16.wav", stereo16, 4, 2, 4, {0, 0.5f, -1, 32767 / 32768.0f, 0.25f, -0.25f, 0, 0}},
        {"mono8.wav", mono8, 3, 1, 2, {0, 127 / 128.0f, -1}},
        {"float.wav", float32, 2, 1, 2, {0.25f, -1}},
    };
    // The process id keeps test processes running side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tarn_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir / c.file;
        const std::vector<uint8_t> bytes = c.wav.Bytes();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadWav opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string error;
        auto clip = AudioClip::LoadWav(path.string(), &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->name, std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->Samples(), c.samples);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.frequency);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(c.samples) / c.frequency);
        ASSERT_EQ(clip->Data().size(), c.data.size());
        for (size_t i = 0; i < c.data.size(); ++i) EXPECT_FLOAT_EQ(clip->Data()[i], c.data[i]) << i;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AudioClipTest, MalformedFilesAreRefusedWithAReason) {
    Wav good;
    good.samples = Pcm16({1, 2, 3, 4});
    // The unchanged file must load, or the refusals below could have some other cause than the one
    // change each case makes.
    ASSERT_NE(AudioClip::FromWavBytes("good", good.Bytes()), nullptr);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, const char* reason, auto change) {
        Wav w = good;
        change(w);
        cases.push_back({what, w.Bytes(), reason});
    };
    cases.push_back({"empty", {}, "not a RIFF/WAVE file"});
    cases.push_back(
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"});
    with("24-bit", "unsupported sample format", [](Wav& w) { w.bits = 24; });
    with("compressed", "unsupported sample format", [](Wav& w) { w.tag = 2; });
    with("no channels", "bad channel count", [](Wav& w) { w.channels = 0; });
    with("no rate", "bad sample rate", [](Wav& w) { w.rate = 0; });
    with("block size", "block size", [](Wav& w) { w.blockAlignDelta = 1; });
    with("no format", "no format chunk", [](Wav& w) { w.writeFormat = false; });
    with("no data", "no data chunk", [](Wav& w) { w.writeData = false; });
    with("data past end", "past the end", [](Wav& w) { w.dataSizeDelta = 1000; });
    // The declared size becomes 0xFFFFFFF8. Added in 32 bits to the data offset 44 it would wrap
    // to 36, inside the 52-byte file, so the bounds check must not be fooled by that wrap.
    with("huge chunk", "past the end", [](Wav& w) { w.dataSizeDelta = 0xFFFFFFF0u; });
    // Here the data chunk exists with size 0, unlike "no data", where the chunk itself is left
    // out.
    with("no samples", "no samples", [](Wav& w) { w.samples.clear(); });
    std::vector<uint8_t> truncated = good.Bytes();
    // After 12 bytes of RIFF header and 8 of chunk header, 10 of the 16 format bytes remain.
    truncated.resize(30);  // inside the format chunk
    cases.push_back({"truncated", truncated, "past the end"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(AudioClip::FromWavBytes("bad", c.bytes, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // One log message per refusal is expected, even though the caller also receives the reason
    // through error.
    EXPECT_EQ(log.Matching("Could not load audio clip 'bad'").size(), cases.size());

    std::string error;
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/dir/none.wav", &error), nullptr);
    EXPECT_EQ(error, "cannot open file");
}

TEST_F(AudioClipTest, CreateMakesSilenceOfTheGivenShapeAndRefusesImpossibleOnes) {
    // The sample count is per channel: 22050 at 44100 per second last 0.5 s, and two channels make
    // 44100 floats.
    auto clip = AudioClip::Create("tone", 22050, 2, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Data().size(), 44100u);
    // The offset is per channel too. 22049 is the last position and has room for two floats, so
    // three are refused, and the GetData below shows that the refused write changed nothing.
    EXPECT_TRUE(clip->SetData({0.5f, -0.5f}, 22049));
    EXPECT_FALSE(clip->SetData({0.5f, -0.5f, 1.0f}, 22049));
    std::vector<float> back(2);
    EXPECT_TRUE(clip->GetData(back, 22049));
    EXPECT_EQ(back, (std::vector<float>{0.5f, -0.5f}));

    // Each entry has one impossible value. The first is spelled out as std::tuple so that the
    // list's element type can be deduced.
    for (auto [samples, channels, rate] :
         {std::tuple{0, 1, 44100}, {100, 0, 44100}, {100, 1, 0}, {-5, 1, 8000}})
        EXPECT_EQ(AudioClip::Create("bad", samples, channels, rate), nullptr);
}

}  // namespace
}  // namespace tarn::test
