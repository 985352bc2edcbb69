#include "game/enemies/VREnemyAI.h"

TARN_REGISTER_COMPONENT(VREnemyAI);

void VREnemyAI::TriggerEndGameBehavior(GameEndReason /*reason*/) {}
