#include "game/enemies/VRBossSpawner.h"

TARN_REGISTER_COMPONENT(VRBossSpawner);
