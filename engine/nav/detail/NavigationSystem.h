/*
 * Keeps the Detour state of one world behind engine types. Build supplies the mesh, position and
 * path queries run against query_, and enabled agents are steered by crowd_. The query and the
 * crowd both point into the mesh, so the three have to be replaced and released as one set. Agents
 * enter through AddAgent and are held as plain pointers, so each must leave through RemoveAgent
 * before it dies.
 */
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <DetourNavMesh.h>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavMeshBuilder.h"

// Used here only through pointers and references, so a declaration is enough. dtPolyRef is an
// integer typedef held by value, which is why DetourNavMesh.h is included.
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class NavMeshAgent;

// Engine-side: Detour types live here, out of the public navigation headers.
// The navigation layer of a world: the mesh, its queries, and the crowd that moves every enabled agent.
class NavigationSystem final : public Subsystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;
    // The reference member world_ already rules out assignment, so this is enough to bar copying.
    NavigationSystem(const NavigationSystem&) = delete;

    static NavigationSystem* Current();

    void NavigationUpdate(float dt) override;

    bool Build(const NavMeshBuildSettings& settings, const std::vector<NavMeshBuildSource>& sources);
    void Clear();
    bool HasData() const { return query_ != nullptr; }

    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) const;
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) const;

    // Agents, called by NavMeshAgent.
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const Vector3& position);
    bool SetDestination(NavMeshAgent& agent, const Vector3& target);
    void ResetPath(NavMeshAgent& agent);
    void SetVelocity(NavMeshAgent& agent, const Vector3& v);
    // dtCrowd owns its agents, so the pointer must not be kept once the crowd may have been
    // replaced.
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
    float RemainingDistance(const NavMeshAgent& agent) const;
    NavMeshPath AgentPath(const NavMeshAgent& agent) const;

private:
    // The call operator is defined out of line, which lets unique_ptr own a type that is
    // incomplete here.
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };

    bool FindNearest(const Vector3& centre, const Vector3& halfExtents, int areaMask, dtPolyRef& ref,
                     Vector3& point) const;
    bool Place(NavMeshAgent& agent, const Vector3& surfacePoint, bool logFailure);
    void Teleport(NavMeshAgent& agent, dtPolyRef ref, const Vector3& point);
    bool RequestTarget(NavMeshAgent& agent);
    bool FindDestination(const Vector3& target, int areaMask, dtPolyRef& ref, Vector3& point);
    static float RetargetTolerance(const dtCrowdAgent& ag, const Vector3& destination);
    static bool TargetNear(const dtCrowdAgent& ag, const Vector3& destination);
    bool MoveTarget(NavMeshAgent& agent, dtPolyRef ref, const Vector3& point);
    void FollowDestination(NavMeshAgent& agent);
    void MakeCrowd(int capacity);
    void ReplaceAll(const std::vector<Vector3>& surfacePoints);
    int FilterSlot(int areaMask);
    void SyncParams(NavMeshAgent& agent);
    void FollowTransform(NavMeshAgent& agent);
    void CheckArrival(NavMeshAgent& agent);
    void WriteTransform(NavMeshAgent& agent, float dt);
    Vector3 SurfacePointOf(const NavMeshAgent& agent) const;
    // Corners into cornerScratch_; their count.
    int StraightCorners(const Vector3& from, const Vector3& to, const dtPolyRef* polys, int count) const;
    void StraightPath(const Vector3& from, const Vector3& to, const dtPolyRef* polys, int count,
                      std::vector<Vector3>& corners) const;

    // One remembered search, keyed by target and area mask, so agents sharing a destination can
    // share the result.
    struct DestinationLookup {
        Vector3 target{0.0f};
        int areaMask = 0;
        // Zero is Detour's invalid reference. Other values mean something only to the mesh they
        // came from.
        dtPolyRef ref = 0;
        Vector3 point{0.0f};
        bool found = false;
    };
    static constexpr int kDestinationLookups = 8;

    World& world_;
    // Declared before the query and the crowd: members die in reverse order, so the mesh outlives
    // both users.
    nav::DetourMeshPtr mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    // dtCrowd fixes its agent limit at init, so growing means making a new crowd.
    int crowdCapacity_ = 0;
    // A crowd has a fixed number of query filters, so agents with equal masks share a slot.
    std::map<int, int> filterSlots_;  // area mask -> crowd filter index
    NavMeshBuildSettings settings_;
    std::vector<NavMeshAgent*> agents_;  // enabled agents, on the mesh or waiting for one
    // Mutable so that const queries can fill them; two queries on one system must therefore not
    // run at once.
    mutable std::vector<dtPolyRef> polyScratch_;
    mutable std::vector<float> cornerScratch_;
    std::array<DestinationLookup, kDestinationLookups> destinations_{};  // this frame's, on this mesh
    int destinationFrame_ = -1;
    int destinationCount_ = 0;
};

}  // namespace engine
