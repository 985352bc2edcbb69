/*
 * Keeps the plain name for display and adds the instance number only to the object's name.
 */
#include "game/enemies/VREnemyIdentity.h"

#include "engine/core/Format.h"

TARN_REGISTER_COMPONENT(VREnemyIdentity);

void VREnemyIdentity::AssignName(const std::string& newName) {
    enemyName = newName;
    gameObject().name = engine::Format("{0}_{1}", newName, gameObject().InstanceId());
}
