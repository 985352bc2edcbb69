/*
 * Keeps one mesh pointer and a flag saying whether it is this filter's own, so Mesh() copies a
 * shared mesh once and then returns that same copy.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

TARN_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::SetSharedMesh(std::shared_ptr<engine::Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ownsMesh_ = false;
}

std::shared_ptr<engine::Mesh> MeshFilter::Mesh() {
    // An empty filter gets a new empty mesh, never null.
    if (!sharedMesh_) {
        sharedMesh_ = std::make_shared<engine::Mesh>();
        ownsMesh_ = true;
    } else if (!ownsMesh_) {
        auto copy = std::make_shared<engine::Mesh>(*sharedMesh_);
        copy->name += " Instance";
        sharedMesh_ = std::move(copy);
        ownsMesh_ = true;
    }
    return sharedMesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<engine::Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    // A mesh given here counts as owned, so Mesh() returns it without copying.
    ownsMesh_ = sharedMesh_ != nullptr;
}

}  // namespace engine
