/*
 * Places the mesh's bounds in the world by the root bone's matrix, or uses the base renderer's
 * zero-size box without a mesh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

TARN_REGISTER_COMPONENT(SkinnedMeshRenderer);

engine::Bounds SkinnedMeshRenderer::Bounds() const {
    if (!sharedMesh) return Renderer::Bounds();
    const Transform* root = rootBone ? rootBone.Get() : &transform();
    return TransformBounds(sharedMesh->bounds, root->LocalToWorldMatrix());
}

}  // namespace engine
