/*
 * Declares the static calls through which game code casts, overlaps and configures physics; the
 * class holds no data beyond two constants, so no instance is needed. Casts follow a point or a
 * shape along a direction, or a line between two points, while overlaps test a shape that stands
 * still and report colliders. Single casts return a bool and fill a RaycastHit where the overload
 * takes one. The All casts and the Overlap calls give a list, either as a return value or in a
 * vector the caller passes in. The rest reads and writes global settings and turns collisions
 * between colliders or layers off and on.
 */
#pragma once

#include <limits>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// The physics of the current world, as game code reads it. Every query takes a layer mask and
// whether trigger colliders count (UseGlobal: queriesHitTriggers).
class Physics {
public:
    // Stands for no limit on a cast's reach. PhysicsWorld::RayAll and SweepAll swap it for a
    // finite horizon, because a cast needs an end point with finite coordinates.
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr int DefaultMask = LayerMask::DefaultRaycastLayers;
    using QTI = QueryTriggerInteraction;

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // Decides for the queries that leave their last argument at UseGlobal, so changing it affects
    // callers elsewhere. A query that must not depend on it passes Ignore or Collide.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static int defaultSolverIterations();
    static void SetDefaultSolverIterations(int iterations);

    // The third argument is the distance, and an int converts to it silently: Raycast(o, d, 1 <<
    // 8) casts 256 units with the default mask. To give a mask, give the distance first.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    // The RaycastHit in third place selects this overload and moves the distance to fourth.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultMask,
                                              QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    // The two points already bound the cast, so there is no distance and the mask comes directly
    // after them, unlike in Raycast.
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultMask,
                         QTI q = QTI::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius,
                                                 const Vector3& direction, float maxDistance = Infinity,
                                                 int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                            int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    // Orientation comes before the distance, so a caller that limits the reach must spell out the
    // orientation too. With w first, as in glm's quaternion constructor, the default is no
    // rotation.
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RaycastHit& hit, const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                        float maxDistance = Infinity, int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    // The list holds plain pointers and does not keep the colliders alive.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = DefaultMask,
                            QTI q = QTI::UseGlobal);

    // The same queries into the caller's list (cleared first), returning how many they found: once
    // the list has grown, a query allocates nothing.
    static int RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
                          float maxDistance = Infinity, int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    // A vector in second place selects this form; a float there selects the one that returns a new
    // list.
    static int RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = Infinity,
                          int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static int SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                             std::vector<RaycastHit>& results, float maxDistance = Infinity,
                             int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                             int layerMask = DefaultMask, QTI q = QTI::UseGlobal);
    static int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                          const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = DefaultMask,
                          QTI q = QTI::UseGlobal);
    static int OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                              std::vector<Collider*>& results, int layerMask = DefaultMask,
                              QTI q = QTI::UseGlobal);

    // Passing false as the last argument lets the pair collide again.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);
    // Takes layer numbers, not masks: layer 8 is passed as 8 here, but as 1 << 8 in a query's
    // mask.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
