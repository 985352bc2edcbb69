/*
 * Shows and logs the two scores left in the preference store, which is how they outlive the change
 * of scene. A score never saved reads as 0, and a missing text is skipped while the log line is
 * still written.
 */
#include "scenes/arena/ArenaResults.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefsKeys.h"
#include "scenes/arena/ArenaNames.h"

using namespace engine;

TARN_REGISTER_COMPONENT(Tarn::ArenaResults);

namespace Tarn {

void ArenaResults::Start() {
    const int score = Prefs::GetInt(PrefsKeys::LastSessionScore, 0);
    const int best = Prefs::GetInt(PrefsKeys::HighScore, 0);
    if (scoreText) scoreText->text = Format("Score: {0}", score);
    if (highScoreText) highScoreText->text = Format("High score: {0}", best);
    Debug::Log(
        Format("[ARENA] {0} | Score: {1} | High score: {2}", gameObject().GetScene()->Name(), score, best),
        this);
}

void ArenaResults::PlayAgain() {
    SceneManager::LoadScene(arena::kArenaScene);
}

}  // namespace Tarn
