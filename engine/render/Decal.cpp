/*
 * Builds a decal object from a unit quad, a mesh renderer and the given material, with shadow
 * casting turned off.
 */
#include "engine/render/Decal.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine::Decal {

GameObject* Create(const std::string& name, std::shared_ptr<Material> material, const Vector2& size,
                   Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    // The quad is one unit wide and high, so a size of 2 by 3 gives a 2 by 3 decal in the parent's
    // space.
    object->transform().SetLocalScale(Vector3(size.x, size.y, 1.0f));
    object->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad());
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    renderer->shadowCastingMode = ShadowCastingMode::Off;
    return object;
}

}  // namespace engine::Decal
