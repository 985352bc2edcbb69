#pragma once

#include <cstdint>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {

// Moves its object over the navigation mesh toward a destination; the navigation layer steps it
// before Update every frame and the transform follows.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the transform sits this far above the surface point
    bool updatePosition = true;
    bool updateRotation = true;
    int areaMask = NavMesh::AllAreas;

    // Paths toward the nearest mesh point of target; false when the agent is off the mesh or no
    // mesh point is near the target.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    void ResetPath();
    bool isStopped() const { return state_.value.stopped; }
    void SetIsStopped(bool stopped);
    bool pathPending() const;
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // Along the path to the destination; Infinity while unknown, 0 with no destination.
    float remainingDistance() const;
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 desiredVelocity() const;
    Vector3 nextPosition() const;
    bool isOnNavMesh() const { return state_.value.crowdIndex >= 0; }
    // Moves to the nearest mesh point at once, dropping the path.
    bool Warp(const Vector3& position);
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;
    NavMeshPath path() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    struct State {
        int crowdIndex = -1;
        Vector3 destination{0.0f};
        uint64_t destinationRef = 0;  // its polygon on the current mesh
        bool hasDestination = false;
        bool stopped = false;
        bool arrived = false;
        bool loggedPlacement = false;
        Vector3 lastWritten{0.0f};
        uint64_t lastVersion = 0;
    };
    Fresh<State> state_;
};

}  // namespace engine
