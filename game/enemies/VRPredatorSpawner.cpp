#include "game/enemies/VRPredatorSpawner.h"

TARN_REGISTER_COMPONENT(VRPredatorSpawner);

void VRPredatorSpawner::StopSpawning() {
    spawningEnabled = false;
    StopAllCoroutines();
}
