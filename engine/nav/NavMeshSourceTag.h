#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Marks its object's geometry for NavMesh::BuildFromScene: a box (size and centre in local space) or a
// triangle mesh in local space.
class NavMeshSourceTag : public Component {
public:
    NavMeshBuildSourceShape shape = NavMeshBuildSourceShape::Box;
    Vector3 size{1.0f, 1.0f, 1.0f};
    Vector3 center{0.0f, 0.0f, 0.0f};
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    int area = NavMesh::WalkableArea;

    NavMeshBuildSource ToSource() const;
};

}  // namespace engine
