#include "game/body/VRKickManager.h"

TARN_REGISTER_COMPONENT(VRKickManager);
