// The two scenes a game in the arena ends in: the results and a button that starts another game.
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "scenes/arena/ArenaNames.h"
#include "scenes/arena/ArenaResults.h"
#include "scenes/flow/SetupUi.h"

using namespace engine;

namespace Tarn::arena {

namespace {

// Both end scenes share this board and differ only in the title. The two score texts start empty
// because ArenaResults fills them in its Start, and the same component answers the button, so it
// must exist before the listener is added.
void BuildEndScene(const char* title) {
    setup::BuildPointingPlayer();
    Canvas* panel = setup::Panel("Results Panel", Vector3(0.0f, 1.4f, 1.5f), Vector2(800, 600));
    Transform& p = panel->transform();
    setup::Label(p, "Title", title, Vector2(0, 210), Vector2(700, 100), 64);
    auto* results = GameObject::Create("Results")->AddComponent<ArenaResults>();
    results->scoreText = setup::Label(p, "Score", "", Vector2(0, 80), Vector2(700, 70));
    results->highScoreText = setup::Label(p, "HighScore", "", Vector2(0, -10), Vector2(700, 70));
    Button* again = setup::PushButton(p, "PlayAgain", "Play again", Vector2(0, -170));
    again->onClick.AddPersistentListener(results, &ArenaResults::PlayAgain);
}

void BuildVictory(Scene&) {
    BuildEndScene("Victory");
}
void BuildGameOver(Scene&) {
    BuildEndScene("Game over");
}

}  // namespace

}  // namespace Tarn::arena

// The arena's game manager is given these same two constants as the scenes for a win and a loss,
// so registering under them is what ties the scenes to the game.
TARN_REGISTER_SCENE(Tarn::arena::kVictoryScene, 310, Tarn::arena::BuildVictory);
TARN_REGISTER_SCENE(Tarn::arena::kGameOverScene, 320, Tarn::arena::BuildGameOver);
