#pragma once

#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"

namespace engine {

// The collider's solid as navigation geometry: boxes as boxes, spheres and capsules as low hulls
// around them, triangle meshes as their triangles. False when it has nothing to give.
bool ColliderNavSource(const Collider& c, NavMeshBuildSource& out);

// Every enabled, solid collider on an active object that no rigidbody carries; registered with
// NavMesh so scene builds stand on the static colliders.
void CollectColliderNavSources(std::vector<NavMeshBuildSource>& sources);

}  // namespace engine
