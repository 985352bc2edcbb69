/*
 * Turns a tagged object into a world-space build source, either its mesh as stored or a box
 * shifted to its local centre.
 */
#include "engine/nav/NavMeshSourceTag.h"

namespace engine {

NavMeshBuildSource NavMeshSourceTag::ToSource() const {
    const Matrix4x4& world = transform().LocalToWorldMatrix();
    if (shape == NavMeshBuildSourceShape::Mesh)
        return NavMeshBuildSource::Mesh(world, vertices, indices, area);
    return NavMeshBuildSource::Box(world * Mat4::TRS(center, Quat::Identity(), Vec3::One), size, area);
}

TARN_REGISTER_COMPONENT(NavMeshSourceTag);

}  // namespace engine
