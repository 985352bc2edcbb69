/*
 * Plays part of a generated clip through PlayClipSegment and checks position, pitch, volume and
 * the moment it stops. Each test makes its own source, and stepping the world brings the stop
 * about.
 */
#include "game/weapons/ClipSegment.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class ClipSegmentTest : public WorldTest {
protected:
    engine::AudioSource* NewSource() {
        GameObject* go = Make("Sound");
        auto* source = go->AddComponent<engine::AudioSource>();
        // 48000 * 3 samples at 48000 Hz last 3 s, longer than the latest segment end used here,
        // 2.68 s.
        source->clip = engine::AudioClip::Create("clip", 48000 * 3, 1, 48000);
        return source;
    }
};

TEST_F(ClipSegmentTest, PlaysTheStretchAtTheTimeScaleAndStopsOnTheAudioClock) {
    engine::AudioSource* source = NewSource();
    source->Play();
    Step(9);
    engine::Time::SetTimeScale(0.5f);
    Tarn::PlayClipSegment(source, 1.0f, 1.5f, 0.4f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 1.0f);
    EXPECT_FLOAT_EQ(source->pitch, 0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    // The stretch from 1.0 to 1.5 is 0.5 s long, so the checks at 0.4 s and 0.6 s lie on either
    // side of the stop.
    StepSeconds(0.4f);
    EXPECT_TRUE(source->IsPlaying());
    StepSeconds(0.2f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(ClipSegmentTest, KeepsTheVolumeWhenNoneIsGivenAndIgnoresAMissingSource) {
    engine::AudioSource* source = NewSource();
    source->volume = 0.7f;
    Tarn::PlayClipSegment(source, 2.462f, 2.68f);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);
    EXPECT_TRUE(source->IsPlaying());
    Tarn::PlayClipSegment(nullptr, 0.0f, 1.0f, 1.0f);
}

}  // namespace
}  // namespace tarn::test
