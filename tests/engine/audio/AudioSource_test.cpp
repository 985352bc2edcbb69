/*
 * Exercises audio source playback by stepping a test world frame by frame and comparing the
 * results with clip lengths worked out by hand. MakeSource gives an object a source with a clip of
 * known length, the test plays it, and SecondsUntilStopped measures how long it runs in real
 * frames. What began, and at which audio time and volume, is read back from the record kept by the
 * world's AudioSystem. Many tests change the time scale first, because playback has to follow the
 * audio clock and not scaled game time.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// A thousand samples a second makes one sample one millisecond, so a 1.2 s clip has 1200 samples
// and a position of 0.5 s reads back as sample 500.
constexpr int kRate = 1000;

std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    // The cast drops any fraction of a sample, so lengths should be whole milliseconds.
    return AudioClip::Create(name, static_cast<int>(seconds * kRate), 1, kRate);
}

class AudioSourceTest : public WorldTest {
protected:
    // The clip is set after AddComponent has returned, so nothing starts by itself and a test
    // decides when to call Play. The name ends up as sourceName in the record of started sounds.
    AudioSource* MakeSource(float clipSeconds, const std::string& name = "Speaker") {
        auto* source = Make(name)->AddComponent<AudioSource>();
        source->clip = Clip("beep", clipSeconds);
        return source;
    }
    // Real seconds (frames stepped) until the source stops; -1 if it never does within limit.
    float SecondsUntilStopped(const AudioSource& source, float limit) {
        // The limit is cut down to whole frames, and a step comes before the first check, so the
        // shortest answer is one frame. A paused source also counts as stopped here, since
        // IsPlaying is false for it.
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            Step();
            if (!source.IsPlaying()) return frame * kFrame;
        }
        return -1.0f;
    }
    const std::vector<AudioPlayRecord>& Started() { return world->GetSubsystem<AudioSystem>()->Started(); }
};

TEST_F(AudioSourceTest, ClipPlaysOutInLengthOverPitchWhateverTheTimeScale) {
    struct Case {
        float pitch, timeScale;
    };
    // The expected time is 1.2 s over the pitch alone: pitch 2 gives 0.6 s, 0.5 gives 2.4 s, and
    // 1.5 gives 0.8 s even with game time frozen.
    const Case cases[] = {{1, 1}, {2, 1}, {0.5f, 1}, {1, 0.5f}, {1, 0}, {2, 0.25f}, {0.5f, 2}, {1.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale);
        Time::SetTimeScale(c.timeScale);
        AudioSource* source = MakeSource(1.2f);
        source->pitch = c.pitch;
        source->Play();
        // The end can only be noticed at a frame boundary, hence a tolerance of one and a half
        // frames. The -1 for a source that never stops falls outside it and fails.
        EXPECT_NEAR(SecondsUntilStopped(*source, 10), 1.2f / c.pitch, 1.5f * kFrame);
        // A clip that has played out leaves the position back at the start, not at its end.
        EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, PitchZeroHoldsAndALoopWraps) {
    AudioSource* held = MakeSource(1);
    AudioSource* looped = MakeSource(1);
    looped->loop = true;
    held->Play();
    looped->Play();
    StepSeconds(0.3f);
    // Pitch 0 is neither a stop nor a pause: the source still reports that it is playing, but its
    // position no longer moves.
    held->pitch = 0;
    const float heldAt = held->Time();
    StepSeconds(2.2f);  // 2.5 s in all
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_FLOAT_EQ(held->Time(), heldAt);
    EXPECT_TRUE(looped->IsPlaying());
    // 2.5 s through a 1 s looping clip is two full passes and half of a third, so the position is
    // near 0.5 s.
    EXPECT_NEAR(looped->Time(), 0.5f, 2 * kFrame);
}

TEST_F(AudioSourceTest, NonFinitePitchHoldsInsteadOfCorruptingThePosition) {
    AudioSource* source = MakeSource(1);
    source->Play();
    StepSeconds(0.2f);
    const float at = source->Time();
    // Both values go to the same source in turn. A NaN that once got into the position would
    // survive every later addition, so the check after the infinite pitch would catch it too.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        source->pitch = bad;
        Step(5);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FLOAT_EQ(source->Time(), at);
    }
}

TEST_F(AudioSourceTest, ScheduledEndStopsTheSourceOnTheAudioClock) {
    for (float timeScale : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(timeScale);
        Time::SetTimeScale(timeScale);
        AudioSource* source = MakeSource(2);
        source->Stop();
        source->SetTime(0.5f);
        source->Play();
        // The end is an absolute time on the audio clock, not a length. Starting at 0.5 s leaves
        // 1.5 s of the 2 s clip, so a stop after 0.4 s can only come from the schedule.
        source->SetScheduledEndTime(AudioSettings::DspTime() + 0.4);
        EXPECT_NEAR(SecondsUntilStopped(*source, 5), 0.4f, 1.5f * kFrame);
    }
}

TEST_F(AudioSourceTest, DelayedAndScheduledPlaysStartOnTheAudioClock) {
    AudioSource* delayed = MakeSource(0.5f, "Delayed");
    AudioSource* scheduled = MakeSource(0.5f, "Scheduled");
    Time::SetTimeScale(0);  // real time only
    const double now = AudioSettings::DspTime();
    delayed->PlayDelayed(0.3f);
    scheduled->PlayScheduled(now + 0.6);
    EXPECT_TRUE(delayed->IsWaitingToStart());
    // A play that is still waiting is not in the record; it is entered when the sound begins.
    EXPECT_TRUE(Started().empty());

    StepSeconds(0.35f);
    EXPECT_FALSE(delayed->IsWaitingToStart());
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_EQ(Started()[0].sourceName, "Delayed");
    // The recorded start is the due time itself, not the time of the frame that noticed it, so the
    // tolerance is far below a frame.
    EXPECT_NEAR(Started()[0].dspTime, now + 0.3, 1e-6);
    EXPECT_TRUE(scheduled->IsWaitingToStart());
    EXPECT_FLOAT_EQ(scheduled->Time(), 0.0f);

    // Delayed ends at 0.8 s, the scheduled one at 1.1 s.
    StepSeconds(0.5f);
    // 0.85 s have passed: the delayed clip ran from 0.3 to 0.8 s, and the scheduled one runs from
    // 0.6 to 1.1 s. The next 0.3 s take the total to 1.15 s, past the second end.
    EXPECT_FALSE(delayed->IsPlaying());
    EXPECT_TRUE(scheduled->IsPlaying());
    StepSeconds(0.3f);
    EXPECT_FALSE(scheduled->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsStopRewindsAndPlayStartsWhereTheTimeWasSet) {
    AudioSource* source = MakeSource(1);
    source->Play();
    StepSeconds(0.3f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    const float at = source->Time();
    StepSeconds(1);
    EXPECT_FLOAT_EQ(source->Time(), at);
    source->UnPause();
    // After UnPause only the rest of the clip is left, about 0.7 s; the second spent paused does
    // not count.
    EXPECT_NEAR(SecondsUntilStopped(*source, 2), 1 - at, 1.5f * kFrame);

    source->Play();
    StepSeconds(0.2f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    // Stop has rewound to 0, but a position set while stopped is where the next Play begins: 0.75
    // s into a 1 s clip leaves 0.25 s.
    source->SetTime(0.75f);
    source->Play();
    EXPECT_NEAR(SecondsUntilStopped(*source, 2), 0.25f, 1.5f * kFrame);
}

TEST_F(AudioSourceTest, PositionOutsideTheClipIsRefusedAndKept) {
    AudioSource* source = MakeSource(1);
    source->SetTime(0.5f);
    // NaN is in the list because it compares false with both bounds, so a test for "below 0 or
    // above the length" alone would let it through.
    for (float bad : {-0.1f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
        source->SetTime(bad);
        EXPECT_FLOAT_EQ(source->Time(), 0.5f);
    }
    source->SetTimeSamples(5000);
    EXPECT_EQ(source->TimeSamples(), 500);
    // One message for each refused position: three from SetTime and one from SetTimeSamples, where
    // 5000 samples lie far beyond the clip's 1000.
    EXPECT_EQ(log.Matching("outside the clip").size(), 4u);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipEachForItsOwnLength) {
    AudioSource* source = MakeSource(2);
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(Clip("short", 0.2f), 0.5f);
    source->PlayOneShot(Clip("long", 0.6f));
    ASSERT_EQ(source->OneShots().size(), 2u);
    // The source's own clip is entry 0 and the one-shots follow in the order they were played.
    ASSERT_EQ(Started().size(), 3u);
    EXPECT_EQ(Started()[1].clipName, "short");
    EXPECT_TRUE(Started()[1].oneShot);
    // A one-shot's volume is the source's volume times the scale passed to the call: 0.5 * 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(Started()[1].volume, 0.25f);

    // At 0.3 s the 0.2 s sound has gone and the 0.6 s one remains; at 0.7 s both have gone while
    // the 2 s clip still plays.
    StepSeconds(0.3f);
    ASSERT_EQ(source->OneShots().size(), 1u);
    EXPECT_EQ(source->OneShots()[0].clip->name, "long");
    StepSeconds(0.4f);
    EXPECT_TRUE(source->OneShots().empty());
    EXPECT_TRUE(source->IsPlaying());

    source->PlayOneShot(Clip("again", 1));
    source->Stop();
    EXPECT_TRUE(source->OneShots().empty());
}

// A long session starts sounds all the time; the record of them keeps the recent ones, in order.
TEST_F(AudioSourceTest, TheRecordOfStartedSoundsKeepsTheRecentOnes) {
    AudioSource* source = MakeSource(2);
    constexpr int kPlayed = 3000;
    for (int i = 0; i < kPlayed; ++i) {
        // The volume serves as a serial number, so each entry in the record shows which play it
        // came from.
        source->volume = static_cast<float>(i) / kPlayed;
        source->Play();
    }
    const auto& started = Started();
    EXPECT_GE(started.size(), 1024u);
    EXPECT_LE(started.size(), 2048u);
    // The last entry must be play 2999 and the others must lead up to it without gaps. With 2000
    // entries kept, for example, entry 0 would be play 1000.
    for (size_t i = 0; i < started.size(); ++i)
        ASSERT_FLOAT_EQ(started[i].volume, static_cast<float>(kPlayed - started.size() + i) / kPlayed) << i;
}

TEST_F(AudioSourceTest, PlayClipAtPointLeavesATemporaryObjectThatGoesWhenTheClipEnds) {
    Time::SetTimeScale(0.5f);  // the clip runs in real time, so the object goes in real time
    // Without a clip there is nothing to play, and the call returns null.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vector3(0)), nullptr);
    AudioSource* source = AudioSource::PlayClipAtPoint(Clip("boom", 0.5f), Vector3(1, 2, 3), 0.7f);
    ASSERT_NE(source, nullptr);
    GameObject* object = GameObject::Find("One shot audio");
    ASSERT_EQ(object, &source->gameObject());
    EXPECT_EQ(object->transform().Position(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_EQ(Started()[0].clipName, "boom");
    EXPECT_EQ(Started()[0].position, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(Started()[0].volume, 0.7f);

    StepSeconds(0.45f);
    EXPECT_NE(GameObject::Find("One shot audio"), nullptr);
    // 0.55 s of real time is past the 0.5 s clip but only 0.275 s of game time, so an object
    // removed on scaled time would still be here.
    StepSeconds(0.1f);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisabledSources) {
    // The build holds back the awake step until EndBuild, which gives the test time to assign the
    // clip that play-on-awake needs.
    world->BeginBuild(world->ActiveScene());
    GameObject* object = Make("Ambience");
    auto* awake = object->AddComponent<AudioSource>();
    awake->clip = Clip("wind", 1);
    world->EndBuild();
    EXPECT_TRUE(awake->IsPlaying());

    awake->SetEnabled(false);
    EXPECT_FALSE(awake->IsPlaying());
    awake->Play();
    awake->PlayOneShot(Clip("knock", 1));
    EXPECT_FALSE(awake->IsPlaying());
    EXPECT_TRUE(awake->OneShots().empty());
    // One message for Play and one for PlayOneShot; both calls are refused while the source is
    // disabled.
    EXPECT_EQ(log.Matching("disabled audio source").size(), 2u);

    awake->SetEnabled(true);  // plays on enable again, from the start
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_FLOAT_EQ(awake->Time(), 0.0f);
}

TEST_F(AudioSourceTest, CopiesKeepSettingsButNotPlayback) {
    AudioSource* source = MakeSource(1);
    // With play-on-awake left on, the copy could start by itself, and the checks below could not
    // tell that from copied playback.
    source->playOnAwake = false;
    source->pitch = 1.5f;
    source->Play();
    StepSeconds(0.2f);
    source->Pause();
    AudioSource* copy = Instantiate(*source, Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->pitch, 1.5f);
    EXPECT_EQ(copy->clip, source->clip);
    EXPECT_FALSE(copy->IsPaused());
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_FLOAT_EQ(copy->Time(), 0.0f);
}

TEST_F(AudioSourceTest, AudioClockRunsInRealTimeAndTheListenerCanPauseIt) {
    Time::SetTimeScale(0);
    const double start = AudioSettings::DspTime();
    StepSeconds(1);
    EXPECT_NEAR(AudioSettings::DspTime() - start, 1.0, 1e-4);

    AudioSource* source = MakeSource(1);
    AudioSource* menu = MakeSource(1, "Menu");
    menu->ignoreListenerPause = true;
    source->Play();
    menu->Play();
    AudioListener::SetPause(true);
    StepSeconds(0.5f);
    // With the listener paused for 0.5 s the ordinary source stays at 0, while the one that
    // ignores the pause moves on.
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    EXPECT_NEAR(menu->Time(), 0.5f, 1e-3);
    AudioListener::SetPause(false);
    StepSeconds(0.5f);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3);
}

TEST_F(AudioSourceTest, SourceWithoutClipOrDestroyedMidPlayIsHarmless) {
    auto* silent = Make()->AddComponent<AudioSource>();
    silent->Play();
    silent->PlayScheduled(1);
    EXPECT_FALSE(silent->IsPlaying());
    AudioSource* source = MakeSource(1);
    source->Play();
    source->clip = nullptr;  // taken away while playing: it ends
    Step();
    EXPECT_FALSE(source->IsPlaying());
    AudioSource* doomed = MakeSource(1);
    doomed->Play();
    Destroy(&doomed->gameObject());
    Step(3);
    // Leaving out the first letter lets the search match both "Error" and "error".
    EXPECT_TRUE(log.Matching("rror").empty());
}

// The audio layer's list is what an output device mirrors: each enabled source once, in the order
// they were enabled, and none that is disabled, on an inactive object or destroyed.
TEST_F(AudioSourceTest, TheAudioLayerDrivesEachEnabledSourceOnce) {
    auto* audio = world->GetSubsystem<AudioSystem>();
    // Skips references whose source is gone but keeps the list's order, so the comparisons below
    // check order as well as membership.
    auto listed = [&] {
        std::vector<const AudioSource*> out;
        for (const Ref<AudioSource>& r : audio->Sources())
            if (r) out.push_back(r.Get());
        return out;
    };
    using List = std::vector<const AudioSource*>;
    AudioSource* a = MakeSource(5, "A");
    AudioSource* b = MakeSource(5, "B");
    AudioSource* c = MakeSource(5, "C");
    EXPECT_EQ(listed(), (List{a, b, c}));
    a->SetEnabled(false);
    // The repeated calls check that a second disable removes nothing more and a second enable adds
    // no second entry.
    a->SetEnabled(false);
    EXPECT_EQ(listed(), (List{b, c}));
    a->SetEnabled(true);
    a->SetEnabled(true);
    // Enabling again puts a source at the end of the list, not back in its old place.
    EXPECT_EQ(listed(), (List{b, c, a}));
    b->gameObject().SetActive(false);
    EXPECT_EQ(listed(), (List{c, a}));
    b->gameObject().SetActive(true);
    Destroy(&c->gameObject());
    Step();
    EXPECT_EQ(listed(), (List{a, b}));
    // listed() hides empty references, so the raw size is needed to show that the destroyed
    // source's entry was really removed.
    EXPECT_EQ(audio->Sources().size(), 2u);
    // Listed once, each advances once a frame: a re-enabled source (which stopped on disable) plays
    // from its new start at the clock's pace.
    a->Play();
    StepSeconds(0.5f);
    EXPECT_NEAR(a->Time(), 0.5f, 1e-3);
}

}  // namespace
}  // namespace tarn::test
