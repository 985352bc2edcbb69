/*
 * Static front for the navigation mesh: queries and builds are forwarded to the current
 * NavigationSystem, and without one they report failure rather than crash. Scene builds first
 * gather geometry from tagged objects and then from registered collectors, and pass the whole list
 * to Build. The collector list is the state held here, together with the counter that hands out
 * tokens.
 */
#include "engine/nav/NavMesh.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/nav/NavMeshSourceTag.h"
#include "engine/nav/detail/NavigationSystem.h"

namespace engine {

namespace {

struct Collector {
    uint64_t token;
    NavMesh::SourceCollector collect;
};

// Filled at start-up by layers that own static geometry, like the component registry.
std::vector<Collector>& Collectors() {
    // Constructed on first use, so registrations made from other files' static initialisers find a
    // live list whatever order those files are initialised in.
    static std::vector<Collector> collectors;
    return collectors;
}

}  // namespace

NavMeshBuildSource NavMeshBuildSource::Box(const Matrix4x4& transform, const Vector3& size, int area) {
    NavMeshBuildSource s;
    s.shape = NavMeshBuildSourceShape::Box;
    s.transform = transform;
    s.size = size;
    s.area = area;
    return s;
}

NavMeshBuildSource NavMeshBuildSource::Mesh(const Matrix4x4& transform, std::vector<Vector3> vertices,
                                            std::vector<int> indices, int area) {
    NavMeshBuildSource s;
    s.shape = NavMeshBuildSourceShape::Mesh;
    s.transform = transform;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    s.area = area;
    return s;
}

float NavMeshPath::Length() const {
    float length = 0.0f;
    // Starting at 1 means no corners or a single corner give 0. Corners (0,0,0), (3,0,0) and
    // (3,0,4) give 7.
    for (size_t i = 1; i < corners.size(); ++i) length += Vec3::Distance(corners[i - 1], corners[i]);
    return length;
}

bool NavMesh::Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources) {
    NavigationSystem* nav = NavigationSystem::Current();
    return nav && nav->Build(settings, sources);
}

std::vector<NavMeshBuildSource> NavMesh::CollectSceneSources() {
    std::vector<NavMeshBuildSource> sources;
    // With no current world the collectors are not called either, and the list comes back empty.
    if (!World::HasCurrent()) return sources;
    for (const NavMeshSourceTag* tag : FindObjectsOfType<NavMeshSourceTag>())
        sources.push_back(tag->ToSource());
    // A copy: a collector may register or remove others while it runs.
    const std::vector<Collector> collectors = Collectors();
    // Each collector appends to the same list, so it can also see what the tags and earlier
    // collectors added.
    for (const Collector& c : collectors) c.collect(sources);
    return sources;
}

bool NavMesh::BuildFromScene(const NavMeshBuildSettings& settings) {
    return Build(settings, CollectSceneSources());
}

void NavMesh::RemoveAllNavMeshData() {
    if (NavigationSystem* nav = NavigationSystem::Current()) nav->Clear();
}

bool NavMesh::HasData() {
    const NavigationSystem* nav = NavigationSystem::Current();
    return nav && nav->HasData();
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    // Reset first, so a caller reusing its hit does not read an old result when there is no
    // system.
    hit = NavMeshHit{};
    const NavigationSystem* nav = NavigationSystem::Current();
    return nav && nav->SamplePosition(sourcePosition, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                            NavMeshPath& path) {
    // Without a system the path is left empty with status PathInvalid, not with the corners of an
    // earlier query.
    path.ClearCorners();
    const NavigationSystem* nav = NavigationSystem::Current();
    return nav && nav->CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                      int areaMask) {
    const NavigationSystem* nav = NavigationSystem::Current();
    if (nav) return nav->Raycast(sourcePosition, targetPosition, hit, areaMask);
    // With no system the ray counts as blocked at its start. Returning false would tell the caller
    // that the way to the target is clear.
    hit = NavMeshHit{};
    hit.position = sourcePosition;
    hit.distance = 0.0f;
    hit.hit = true;
    return true;
}

uint64_t NavMesh::AddSourceCollector(SourceCollector collector) {
    static uint64_t next = 0;
    // The first token is 1, so a caller can keep 0 to mean not registered.
    Collectors().push_back({++next, std::move(collector)});
    return next;
}

void NavMesh::RemoveSourceCollector(uint64_t token) {
    // Tokens are not reused, so an unknown or already removed one simply matches nothing.
    std::erase_if(Collectors(), [token](const Collector& c) { return c.token == token; });
}

}  // namespace engine
