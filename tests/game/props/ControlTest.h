#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {

// The grab world with what the controls' tests share: one-second silent clips and the one-shot sounds
// that play them.
class ControlTest : public GrabTest {
protected:
    static std::shared_ptr<AudioClip> Clip(const std::string& name) {
        return AudioClip::Create(name, 44100, 1, 44100);
    }

    // One-shot sounds alive now that play the named clip.
    static int Sounds(const std::string& clip) {
        int n = 0;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->gameObject().name == "SpatialAudio - Temp" && s->clip && s->clip->name == clip) ++n;
        return n;
    }

    int Warnings(const std::string& fragment) const {
        int n = 0;
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace tarn::test
