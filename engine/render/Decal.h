#pragma once

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer;

// A decal is a textured quad laid on a surface: its face points along -Z of its object, so an object
// turned with +Z into the surface shows it.
namespace Decal {
// An object with a quad mesh of the given size and the material; under parent when given.
GameObject* Create(const std::string& name, std::shared_ptr<Material> material, const Vector2& size,
                   Transform* parent = nullptr);
}  // namespace Decal

}  // namespace engine
