#pragma once

#include "engine/core/World.h"
#include "engine/math/Color.h"

namespace engine {
class BoxCollider;
}

namespace Tarn {
class Grabbable;
}

namespace Tarn::arena {

// The weapons table beside the player's start; its solid is part of the navigation mesh.
engine::BoxCollider* BuildWeaponsTable();

// What a window draws of a box: a child "Model", a cube of the box's size in one flat colour.
void AddBoxModel(engine::GameObject& box, const engine::Vector3& size, const engine::Color& color,
                 const engine::Vector3& center = engine::Vector3(0.0f));

// What lies on the table (a mace, a pistol, crates) and the holster on the player's belt.
void BuildWeapons(engine::Transform& player);

// A small crate that hands can take and throw.
Grabbable* BuildCrate(const engine::Vector3& at);

}  // namespace Tarn::arena
