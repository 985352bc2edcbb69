#include "game/flow/VRPlayerHealth.h"

#include "engine/core/SceneSingleton.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRPlayerHealth);

VRPlayerHealth* VRPlayerHealth::Instance() {
    return SceneSingleton<VRPlayerHealth>::Instance();
}

void VRPlayerHealth::Awake() {
    SceneSingleton<VRPlayerHealth>::Claim(*this, SingletonRule::LastCreatedWins);
}
