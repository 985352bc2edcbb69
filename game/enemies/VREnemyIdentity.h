#pragma once

#include <string>

#include "engine/core/World.h"

// An enemy's display name, shown on the target display.
class VREnemyIdentity : public engine::Behaviour {
public:
    std::string enemyName;

    // Sets the display name and gives the object a unique name: "<name>_<instance number>".
    void AssignName(const std::string& newName);
};
