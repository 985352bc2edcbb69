/*
 * Picks places and headings for spawned objects, testing random samples against the navigation
 * mesh until one lies close enough.
 */
#include "game/enemies/NavMeshPlacement.h"

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

using namespace engine;

namespace Tarn {

namespace {
constexpr float kSampleReach = 2.0f;
}

Vector3 NavMeshPointNear(const Vector3& center, float radius, int tries) {
    for (int i = 0; i < tries; ++i) {
        NavMeshHit hit;
        if (NavMesh::SamplePosition(center + Random::InsideUnitSphere() * radius, hit, kSampleReach,
                                    NavMesh::AllAreas))
            return hit.position;
    }
    // Also reached at once when tries is 0 or less; the centre itself is not tested against the
    // mesh.
    return center;
}

Quaternion RandomWholeDegreeTurn() {
    return Quat::Euler(0.0f, static_cast<float>(Random::RangeInclusive(0, 359)), 0.0f);
}

}  // namespace Tarn
