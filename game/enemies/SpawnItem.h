#pragma once

#include <string>

#include "engine/core/World.h"

// One entry of a random spawner's list: `quantity` objects of `prefab`, made in turn.
struct SpawnItem {
    std::string name;                        // the entry's label; the spawner does not read it
    engine::Ref<engine::GameObject> prefab;  // template; unset: its turns make nothing
    int quantity = 0;
};
