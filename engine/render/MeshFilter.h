#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh a renderer draws. Mesh() gives this filter its own copy on first use; the shared mesh
// stays as it was for everyone else.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    // A copy shares the mesh and makes its own instance when asked.
    MeshFilter(const MeshFilter& other) : Component(other), sharedMesh_(other.sharedMesh_) {}

    std::shared_ptr<engine::Mesh> SharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<engine::Mesh> mesh);
    std::shared_ptr<engine::Mesh> Mesh();
    void SetMesh(std::shared_ptr<engine::Mesh> mesh);

private:
    std::shared_ptr<engine::Mesh> sharedMesh_;
    bool ownsMesh_ = false;
};

}  // namespace engine
