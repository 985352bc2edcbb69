#pragma once

#include <string>

#include "engine/core/World.h"

namespace engine {
class Text;
}

namespace Tarn {

// The board of an end scene: the last game's score and the best score kept in the preference store,
// written when the scene starts.
class ArenaResults : public engine::Behaviour {
public:
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> highScoreText;

    void Start() override;
    // Back to the arena for another game.
    void PlayAgain();
};

}  // namespace Tarn
