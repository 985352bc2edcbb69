#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class AudioClip;
}  // namespace engine

namespace Tarn {

// Plays a drawer's open and close sounds as its value (a slider's percentage, fed by a scene event)
// crosses two thresholds; each sound re-arms when the value crosses back.
class DrawerSound : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> DrawerOpenSound;
    float DrawerOpenValue = 80.0f;
    std::shared_ptr<engine::AudioClip> DrawerCloseSound;
    float DrawerCloseValue = 20.0f;

    void OnDrawerUpdate(float drawerValue);

private:
    struct Run {
        bool playedOpenSound = false;
        bool playedCloseSound = false;
    };
    engine::Fresh<Run> run_;
};

// A door or drawer sound: a positional one-shot at the position, at full volume and without pitch
// randomisation; nothing without a clip.
void PlayPropSound(const std::shared_ptr<engine::AudioClip>& clip, const engine::Vector3& position);

}  // namespace Tarn
