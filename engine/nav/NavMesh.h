#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// How the walkable surface is carved out of the scene's geometry.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;      // degrees
    float cellSize = 0.5f / 3.0f;  // a third of the radius keeps corners tight around obstacles
    float cellHeight = 0.1f;
    float minRegionArea = 2.0f;  // square metres; smaller islands are dropped
};

enum class NavMeshBuildSourceShape { Box, Mesh };

// One piece of static geometry. A box is a unit cube scaled by size, centred on the transform's origin;
// a mesh is a triangle list in the transform's local space.
struct NavMeshBuildSource {
    NavMeshBuildSourceShape shape = NavMeshBuildSourceShape::Box;
    Matrix4x4 transform{1.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    int area = 0;  // 0 walkable, 1 not walkable, 2..15 walkable areas of their own

    static NavMeshBuildSource Box(const Matrix4x4& transform, const Vector3& size, int area = 0);
    static NavMeshBuildSource Mesh(const Matrix4x4& transform, std::vector<Vector3> vertices,
                                   std::vector<int> indices, int area = 0);
};

struct NavMeshHit {
    Vector3 position{0.0f};
    Vector3 normal{0.0f};
    float distance = Mathf::Infinity;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    float Length() const;
};

// The navigation mesh of the current world. Area masks have one bit per area; AllAreas takes every one.
class NavMesh {
public:
    NavMesh() = delete;

    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int MaxAreas = 16;

    // Replaces the mesh on success; a failed build logs why and keeps the previous mesh.
    static bool Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources);
    // Builds from NavMeshSourceTag objects of the loaded scenes plus every registered collector.
    static bool BuildFromScene(const NavMeshBuildSettings& settings = {});
    static std::vector<NavMeshBuildSource> CollectSceneSources();
    static void RemoveAllNavMeshData();
    static bool HasData();

    // Nearest point of the mesh within maxDistance of sourcePosition.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);
    // True when a path was found, complete or partial; the path's status tells which.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);
    // Walks the surface from source toward target; true when an edge stopped it first.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                        int areaMask);

    // Other layers (physics colliders) add their static geometry to scene builds through these, so
    // navigation never depends on them. The token removes the collector again.
    using SourceCollector = std::function<void(std::vector<NavMeshBuildSource>&)>;
    static uint64_t AddSourceCollector(SourceCollector collector);
    static void RemoveSourceCollector(uint64_t token);
};

}  // namespace engine
