#include "game/enemies/VRRandomObjectSpawner.h"

TARN_REGISTER_COMPONENT(VRRandomObjectSpawner);

void VRRandomObjectSpawner::StopSpawning() {
    isSpawning = false;
    StopAllCoroutines();
}
