/*
 * Registers the projectile component; its data is declared in the header.
 */
#include "game/combat/SpecialAttackProjectile.h"

TARN_REGISTER_COMPONENT(SpecialAttackProjectile);
