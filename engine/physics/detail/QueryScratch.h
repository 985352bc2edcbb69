#pragma once

#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

// A hit as Bullet reports it: the object, the child shape or triangle, where along the query.
struct RawHit {
    const btCollisionObject* object;
    int child;
    float fraction;
    btVector3 point;
    btVector3 normal;
};

struct ContactHit {
    const btCollisionObject* object;
    int child;
    btVector3 outward;  // for the probe
    float distance;
};

// An object whose bounds a ray crosses, and how far along the ray it enters them.
struct RayCandidate {
    const btCollisionObject* object;
    float enter;
};

// Lists the queries reuse, so that a query in a running frame allocates nothing once they have grown.
// Queries never run inside one another.
struct QueryScratch {
    QueryScratch();
    QueryScratch(const QueryScratch&) = delete;
    ~QueryScratch();

    std::vector<RawHit> raw, sweep;
    std::vector<ContactHit> contacts;
    std::vector<RayCandidate> candidates;
    std::vector<RaycastHit> first;
    std::vector<std::pair<const Collider*, bool>> tested;  // a sweep's start-inside answers
    std::vector<Collider*> colliders;
};

}  // namespace engine
