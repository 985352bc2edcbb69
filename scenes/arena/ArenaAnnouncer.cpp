/*
 * Polls the health and the countdown every frame and logs only changes. Start stores the first
 * values, so the opening state is not reported as news, and once the game is over Update reports
 * nothing.
 */
#include "scenes/arena/ArenaAnnouncer.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/flow/VRGameManager.h"
#include "game/flow/VRPlayerHealth.h"

using namespace engine;

TARN_REGISTER_COMPONENT(Tarn::ArenaAnnouncer);

namespace Tarn {

namespace {
int IntervalsLeft(float timer, float interval) {
    return interval > 0.0f ? static_cast<int>(std::ceil(timer / interval)) : 0;
}
}  // namespace

void ArenaAnnouncer::Start() {
    if (health) lastHealth.value = health->currentHealth;
    if (wrist) lastReport.value = IntervalsLeft(wrist->gameTimer, reportInterval);
    Debug::Log(
        Format("[ARENA] Survive {0} s: enemies come through the portals. Fists, the mace and the pistol "
               "on the table fight them; P or a click of the right stick pauses.",
               wrist ? wrist->gameTimer : 0.0f),
        this);
}

void ArenaAnnouncer::Update() {
    if (!game || game->IsGameOver()) return;
    if (health && health->currentHealth != lastHealth.value) {
        lastHealth.value = health->currentHealth;
        Debug::Log(Format("[ARENA] Health {0}", lastHealth.value), this);
    }
    if (!wrist) return;
    const int left = IntervalsLeft(wrist->gameTimer, reportInterval);
    if (left >= lastReport.value) return;
    lastReport.value = left;
    if (left > 0)
        Debug::Log(Format("[ARENA] {0} s left | Score: {1}", static_cast<float>(left) * reportInterval,
                          game->currentScore()),
                   this);
}

}  // namespace Tarn
