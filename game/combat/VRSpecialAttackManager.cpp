#include "game/combat/VRSpecialAttackManager.h"

TARN_REGISTER_COMPONENT(VRSpecialAttackManager);
