#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactDispatch.h"
#include "engine/physics/detail/PairTable.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
class WheelCollider;
struct QueryScratch;

// Broad-phase groups: static geometry never meets static geometry; a pair needs a body or a capsule.
namespace PhysicsGroup {
constexpr int Body = 1;
constexpr int StaticSolid = 2;
constexpr int StaticTrigger = 4;
constexpr int Character = 8;
}  // namespace PhysicsGroup

// Tags in btCollisionObject::getUserIndex(): what the user pointer points to.
constexpr int kColliderTag = 0x7a11;
constexpr int kBodyTag = 0x7a12;       // a body of several shapes, or none: the Rigidbody
constexpr int kBodyShapeTag = 0x7a14;  // a body whose shape is one collider's own: that Collider

// How far a shape may sink into a collider and still only touch it: sweeps stop at what they touch
// and pass out of what they start inside.
constexpr float kTouchTolerance = 1e-3f;

// What a query may hit.
struct QueryFilter {
    int layerMask = ~0;
    bool hitTriggers = true;
    const Collider* against = nullptr;  // skip it and everything it may not collide with
};

// The simulation of one World: Bullet's dynamics world plus the engine's bodies, colliders,
// joints and wheels, the collision matrix and the contact and trigger reports.
class PhysicsWorld : public Subsystem {
public:
    static constexpr float kMaxQueryDistance = 1e5f;
    static constexpr float kContactOffset = 0.01f;

    explicit PhysicsWorld(World& world);
    PhysicsWorld(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // The current world's physics, or null when there is no world.
    static PhysicsWorld* Find();

    void FrameBegin() override;
    void PhysicsStep(float dt) override;

    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    const btDiscreteDynamicsWorld& Dynamics() const { return *dynamics_; }
    btRigidBody& FixedBody() { return *fixedBody_; }
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    int SolverIterations() const;
    void SetSolverIterations(int n);
    bool queriesHitTriggers = true;
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    float StepLength() const { return stepLength_; }

    // Registration, from the components' enable and disable steps.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ForgetCollider(Collider& c);  // destroyed: drop its ignore pairs
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    // Gives the simulator the body's settings now rather than at the next step.
    void ApplyPendingSettings(Rigidbody& b) {
        if (!SettingsApplied(b)) ApplySettings(b);
    }
    // Puts the body (and its transform) there at once, keeping its velocities.
    void PlaceBody(Rigidbody& b, const Vector3& position, const Quaternion& rotation);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);

    // Filtering.
    bool ShouldCollide(const Collider& a, const Collider& b) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // The contact pass and the queries resolve every object they meet, so these stay inline.
    static Collider* ResolveCollider(const btCollisionObject* object, int childIndex) {
        if (!object) return nullptr;
        const int tag = object->getUserIndex();
        if (tag == kColliderTag || tag == kBodyShapeTag)
            return static_cast<Collider*>(object->getUserPointer());
        if (tag != kBodyTag) return nullptr;
        return static_cast<const Rigidbody*>(object->getUserPointer())->ColliderAt(childIndex);
    }
    static Rigidbody* BodyOf(const btCollisionObject* object) {
        const int tag = object->getUserIndex();
        if (tag == kBodyTag) return static_cast<Rigidbody*>(object->getUserPointer());
        if (tag == kColliderTag || tag == kBodyShapeTag)
            return static_cast<const Collider*>(object->getUserPointer())->Runtime().body;
        return nullptr;
    }
    // The collider of an object that has exactly one (standalone colliders, single-shape bodies).
    static Collider* SingleCollider(const btCollisionObject* object) {
        const int tag = object->getUserIndex();
        return tag == kColliderTag || tag == kBodyShapeTag ? static_cast<Collider*>(object->getUserPointer())
                                                           : nullptr;
    }

    // Puts the character capsule's object where its transform says.
    void SyncStandalone(Collider& c);
    // Brings every collider edit and static move since the last sync to Bullet. Public queries call
    // it first; the ones below read Bullet as it is.
    void SyncPending() { SyncColliders(false); }
    void SyncPending(Collider& c);  // that collider only

    // Where a collider's shape sits in the world, as Bullet has it.
    static btTransform ShapePose(const Collider& c);
    // The exact crossing of the segment from-to with a box, sphere, capsule or convex mesh collider
    // (Bullet's casts stop up to a millimetre short and round the edges). Empty for other shapes.
    struct RayCrossing {
        bool hit = false;
        float fraction = 0.0f;
        Vector3 normal{0.0f};
    };
    static std::optional<RayCrossing> ExactRay(const Collider& c, const btVector3& from, const btVector3& to);
    static bool HasExactRay(const Collider& c);

    // Queries fill the caller's list (cleared first), nearest hit first, and allocate nothing once
    // the lists have grown. A ray that starts inside a collider does not hit it; a sweep ignores
    // what overlaps its start by more than kTouchTolerance.
    void RayAll(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
                std::vector<RaycastHit>& out) const;
    // RayAll's first hit, found without gathering the others.
    bool RayFirst(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
                  RaycastHit& hit) const;
    void SweepAll(const btConvexShape& shape, const Quaternion& rotation, const Vector3& origin,
                  const Vector3& direction, float distance, const QueryFilter& filter,
                  std::vector<RaycastHit>& out) const;
    bool SweepFirst(const btConvexShape& shape, const Quaternion& rotation, const Vector3& origin,
                    const Vector3& direction, float distance, const QueryFilter& filter,
                    RaycastHit& hit) const;
    // What the shape touches, counting contacts up to within apart (negative: only that deep or deeper).
    void Overlap(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                 std::vector<Collider*>& out, float within = 0.0f) const;
    bool OverlapsAny(const btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter) const;
    // What the shape sinks into, with the way out for the shape (unit) and how deep it is.
    struct Penetration {
        Collider* collider = nullptr;
        Vector3 outward{0.0f};
        float depth = 0.0f;
    };
    // Valid until the next query.
    const std::vector<Penetration>& Penetrations(const btCollisionShape& shape, const btTransform& pose,
                                                 const QueryFilter& filter) const;
    bool Accepts(const Collider& c, const QueryFilter& filter) const;

private:
    bool Ray(const Vector3& origin, const Vector3& direction, float distance, const QueryFilter& filter,
             bool nearestOnly, std::vector<RaycastHit>& out) const;
    bool Sweep(const btConvexShape& shape, const Quaternion& rotation, const Vector3& origin,
               const Vector3& direction, float distance, const QueryFilter& filter, bool nearestOnly,
               std::vector<RaycastHit>& out) const;
    bool StartsInside(const btConvexShape& shape, const btTransform& from, const Collider& c,
                      const btCollisionObject* object) const;
    // Contacts of the shape at pose into the scratch list: with the world, or with one object only.
    void ContactTest(const btCollisionShape& shape, const btTransform& pose, float within,
                     const QueryFilter* filter, const btCollisionObject* only) const;
    // Materials and layers matter to the simulation only: queries leave them for the step (a query
    // reads the layer as it is now).
    void SyncColliders(bool surfaces);
    // The colliders whose transforms the log holds.
    void SyncMoved(std::vector<Collider*>& reregister);
    void Reregister(const std::vector<Collider*>& colliders);
    void SyncCollider(Collider& c, std::vector<Collider*>& reregister);
    void PushBodies(float dt);
    void PushKinematic(Rigidbody& b, float dt);
    void PushDynamic(Rigidbody& b, float dt);
    void ApplySettings(Rigidbody& b);
    static bool SettingsApplied(const Rigidbody& b);
    void PullBodies();
    void PlaceTriggers(Rigidbody& b);
    void RebuildBody(Rigidbody& b);
    void RefreshProxy(btCollisionObject* object);
    void AddStandalone(Collider& c, Rigidbody* body);
    Rigidbody* OwningBody(const Collider& c) const;
    // Shapes of bodies with continuous detection where the step found them, so the triggers their
    // path crossed count as touched even when no step ends inside.
    void RecordSweeps(const Rigidbody& b);
    void SweepTriggers();
    void CollectContacts();
    void PrefetchManifolds(btPersistentManifold* const* manifolds, int i, int count);
    // Sets a lone object's pose; new bounds only when it moved or its shape changed.
    void Place(btCollisionObject& o, const btTransform& pose, bool reshaped);
    // Marks the pair as touching in this step; its record's index when anyone listens, else -1.
    int TouchPair(Collider* c0, Collider* c1, bool trigger);
    void AddPoint(int record, const btManifoldPoint& p, bool swapped, Collider* a, Collider* b);
    void PurgePairs(const Collider* c);
    // Some component on the collider's object or its body's listens to contacts.
    bool Heard(Collider& c);
    static bool Listened(const Collider& c);
    Vector3 VelocityOf(const Collider& c) const;
    bool Asleep(const Collider& c) const;
    // Nothing can touch, part or stay: every body sleeps and no trigger or character capsule has an
    // object of its own.
    bool Quiescent() const;
    static void PreTick(btDynamicsWorld* world, btScalar dt);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btRigidBody> fixedBody_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    float stepLength_ = 0.02f;
    uint64_t step_ = 0;

    // A registered collider with what its last sync saw: the transform's version, the layer, the
    // bytes of the trigger flag and shape fields, and the material. The step compares all of them
    // with the collider's own, a query the shape fields and, for moved transforms, the rest but the
    // material; SyncCollider stays the judge of what changed, so a stale record only costs a call.
    struct Registered {
        static constexpr size_t kMinFieldBytes = 16, kFieldBytes = 32;
        Collider* collider;
        const Transform* transform;
        const GameObject* object;
        const std::byte* fields;  // null: a run the record cannot hold, every check asks SyncCollider
        uint64_t version;
        int layer;
        uint32_t fieldCount;
        std::array<std::byte, kFieldBytes> seen;
        PhysicMaterial surface;  // for the step's check
    };
    static bool Unchanged(const Registered& r);
    static void Prefetch(const Registered& r);
    static void PrefetchFields(const Registered& r);
    // Copies what the collider's runtime now holds, after a sync or a registration.
    static void Record(Registered& r);
    // Syncs the collider and, unless it waits to be registered again, records what it now holds.
    void Resync(Registered& r, std::vector<Collider*>& reregister);
    Registered* Entry(Collider& c);
    // The collider's transform is in the simulator as it is now.
    void Seen(Collider& c);
    std::vector<Registered> colliders_;
    // The registered colliders' transforms that moved since the last look.
    TransformChangeLog moved_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Joint*> joints_;
    std::vector<Ref<Joint>> jointWalk_;
    std::vector<Rigidbody*> kinematic_;  // this step's, for the solver's tick
    std::vector<WheelCollider*> wheels_;
    int awakeObjects_ = 0;  // standalone objects Bullet never deactivates: triggers, capsules
    std::array<uint32_t, 32> layerCollides_;
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs_;  // instance ids, lower first
    PairTable pairs_;
    ContactDispatch contacts_;
    struct SweptShape {
        Ref<Collider> collider;
        const btCollisionShape* shape;
        btTransform from;
    };
    std::vector<SweptShape> swept_;
    std::unique_ptr<QueryScratch> scratch_;
    mutable std::vector<Penetration> penetrations_;
    std::vector<std::pair<const btCollisionObject*, int>> pathHits_;
};

}  // namespace engine
