#include "engine/audio/AudioSource.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class AudioAllocationsTest : public WorldTest {};

// Sources waiting for a play and sources playing cost the frame no heap allocation.
TEST_F(AudioAllocationsTest, SteadyFramesWithSourcesAllocateNothing) {
    auto clip = AudioClip::Create("Long", 44100 * 60, 1, 44100);
    for (const bool playing : {false, true, false}) {
        auto* source = Make("Speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = clip;
        if (playing) source->Play();
    }
    Step(10);
    AllocationCounter counter;
    Step(30);
    EXPECT_EQ(counter.Allocations(), 0);
}

}  // namespace
}  // namespace tarn::test
