/*
 * Places the shared mesh's stored box in the world, falling back to the base renderer's bounds
 * when there is no filter or mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"

namespace engine {

TARN_REGISTER_COMPONENT(MeshRenderer);

engine::Bounds MeshRenderer::Bounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->SharedMesh()) return Renderer::Bounds();
    return TransformBounds(filter->SharedMesh()->bounds, transform().LocalToWorldMatrix());
}

}  // namespace engine
