/*
 * Collects a build source from each collider in the list and builds the navigation mesh once in
 * Awake, skipping missing colliders and those that yield no source; a failed build is only logged.
 */
#include "scenes/arena/ArenaNavMesh.h"

#include "engine/core/Debug.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsNavSources.h"

using namespace engine;

TARN_REGISTER_COMPONENT(Tarn::ArenaNavMesh);

namespace Tarn {

void ArenaNavMesh::Awake() {
    std::vector<NavMeshBuildSource> built;
    for (const Ref<Collider>& c : sources) {
        NavMeshBuildSource source;
        if (c && ColliderNavSource(*c, source)) built.push_back(source);
    }
    if (!NavMesh::Build(NavMeshBuildSettings{}, built))
        Debug::LogError("[ARENA] The navigation mesh did not build: enemies cannot walk.", this);
}

}  // namespace Tarn
