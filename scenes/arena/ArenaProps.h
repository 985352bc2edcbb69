#pragma once

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace Tarn {
class Grabbable;
}

namespace Tarn::arena {

// The weapons table beside the player's start; its solid is part of the navigation mesh.
engine::BoxCollider* BuildWeaponsTable();

// What lies on the table (a mace, a pistol, crates) and the holster on the player's belt.
void BuildWeapons(engine::Transform& player);

// A small crate that hands can take and throw.
Grabbable* BuildCrate(const engine::Vector3& at);

}  // namespace Tarn::arena
