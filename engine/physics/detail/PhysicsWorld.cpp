/*
 * Ties the engine's collider, rigidbody, joint and wheel components to a Bullet world and reports
 * their contacts to game code. A registered collider with a shape is either a solid part of a
 * body, sharing that body's Bullet object, or has a collision object of its own. Runtime records
 * hold the last applied settings, shapes and transform versions, and syncing compares the live
 * components with them. A step syncs colliders, pushes bodies into Bullet, simulates, and writes
 * poses back. It then turns manifolds into enter, stay and exit records, using a pair table that
 * lasts from step to step.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/JointSolver.h"
#include "engine/physics/detail/QueryScratch.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(PhysicsWorld, 100);

namespace {

// The mask of a body that detects collisions, and of a trigger carried by a body. RebuildBody
// gives a body with detection off a mask of 0, and since both sides must accept each other it then
// meets nothing.
constexpr int kAllGroups =
    PhysicsGroup::Body | PhysicsGroup::StaticSolid | PhysicsGroup::StaticTrigger | PhysicsGroup::Character;

// The broad phase sees a compound body as one object, so layer and ignore rules for its separate
// parts are applied here, child by child. The collider is found through the shape's user pointer,
// which must be set on every shape made. A shape without a collider, or a collider that is not
// registered, is let through.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const Collider*>(s0->getUserPointer());
    const auto* b = static_cast<const Collider*>(s1->getUserPointer());
    if (!a || !b || !a->Runtime().world) return true;
    return a->Runtime().world->ShouldCollide(*a, *b);
}

// The surface of an object as the combine callbacks read it: friction and bounciness in the
// object's own fields, the combine modes in its second user index, so that a callback made for every
// new contact point touches nothing but the two objects.
void SetSurface(btCollisionObject& o, const PhysicMaterial& m) {
    o.setFriction(m.dynamicFriction);
    o.setRestitution(m.bounciness);
    // Two modes share one int, friction in the low byte and bounce in the next. With friction mode
    // 1 and bounce mode 2 the value is 1 | 2 << 8 = 513; Mode reads 1 back with shift 0 and 2 with
    // shift 8.
    o.setUserIndex2(static_cast<int>(m.frictionCombine) | static_cast<int>(m.bounceCombine) << 8);
}

// Only objects with one of these tags had SetSurface pack modes into their second user index. On
// others those bits mean nothing, so the combine callbacks must ask this before calling Mode.
bool Ours(const btCollisionObject* o) {
    const int tag = o->getUserIndex();
    return tag == kColliderTag || tag == kBodyTag || tag == kBodyShapeTag;
}

PhysicMaterialCombine Mode(const btCollisionObject* o, int shift) {
    return static_cast<PhysicMaterialCombine>((o->getUserIndex2() >> shift) & 0xff);
}

float Combine(float a, float b, PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicMaterialCombine::Average:
            break;
    }
    return 0.5f * (a + b);
}

btScalar CombinedFriction(const btCollisionObject* o0, const btCollisionObject* o1) {
    // Same rule as Bullet's own default, product and clamp included, for pairs where one side
    // carries no modes.
    if (!Ours(o0) || !Ours(o1)) return std::clamp(o0->getFriction() * o1->getFriction(), -10.0f, 10.0f);
    // When the two materials disagree, the mode with the higher enum value wins. The order of the
    // enumerators is therefore part of the behaviour.
    return Combine(o0->getFriction(), o1->getFriction(), std::max(Mode(o0, 0), Mode(o1, 0)));
}

btScalar CombinedRestitution(const btCollisionObject* o0, const btCollisionObject* o1) {
    if (!Ours(o0) || !Ours(o1)) return o0->getRestitution() * o1->getRestitution();
    return Combine(o0->getRestitution(), o1->getRestitution(), std::max(Mode(o0, 8), Mode(o1, 8)));
}

// Keeps pairs the collision matrix or an ignore rule forbids out of the broad phase.
struct PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit PairFilter(const PhysicsWorld* w) : world(w) {}
    // Bullet leaves its own group and mask test out once a filter callback is installed, so the
    // test is repeated here first.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const Rigidbody* b0 = PhysicsWorld::BodyOf(o0);
        // A body and the triggers it carries are separate Bullet objects that overlap all the
        // time; they must not pair with each other.
        if (b0 && b0 == PhysicsWorld::BodyOf(o1)) return false;
        const Collider* c0 = PhysicsWorld::SingleCollider(o0);
        const Collider* c1 = PhysicsWorld::SingleCollider(o1);
        // A side that yields no single collider, such as a compound body, cannot be judged as a
        // whole. Its pair passes here and ChildPairAllowed decides for each part.
        return !c0 || !c1 || world->ShouldCollide(*c0, *c1);
    }
};

// The pose of a component's transform, not of its centre of mass, which is what Bullet stores.
// BodyPose and BodyTransform convert between the two. The rotation is written w first, so the
// default is the identity.
struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Where the passes read an object: its flags and activation, and its user fields.
struct ObjectFields : btCollisionObject {
    // These members are protected in Bullet. Naming them through a derived class gives a member
    // pointer that applies to any btCollisionObject, so their addresses can be had without a cast.
    static const void* Flags(const btCollisionObject* o) { return &(o->*&ObjectFields::m_collisionFlags); }
    static const void* User(const btCollisionObject* o) { return &(o->*&ObjectFields::m_userIndex); }
};

// The body passes reach each body through its component: ask for the component eight bodies ahead
// and for what it points at four ahead, so the links are in the cache when the pass gets there.
void PrefetchBodies(const std::vector<Rigidbody*>& bodies, size_t i) {
    // The nearer stage reads the runtime that the farther stage asked for four turns earlier, so
    // kComponent must stay larger than kLinks. At i = 0 the component of body 8 and the links of
    // body 4 are requested.
    constexpr size_t kComponent = 8, kLinks = 4;
    if (i + kComponent < bodies.size()) {
        const Rigidbody* b = bodies[i + kComponent];
        __builtin_prefetch(b);
        __builtin_prefetch(&b->Runtime());
    }
    if (i + kLinks < bodies.size()) {
        const RigidbodyRuntime& rt = bodies[i + kLinks]->Runtime();
        if (const btRigidBody* body = rt.body.get()) {
            __builtin_prefetch(ObjectFields::Flags(body));
            __builtin_prefetch(&body->getWorldTransform());
            __builtin_prefetch(&body->getLinearVelocity());
        }
        if (rt.transform) rt.transform->PrefetchVersion();
    }
}

// Bullet's origin is the centre of mass, so the rotated offset is taken off again. With com (0, 1,
// 0), no rotation and a Bullet origin of (0, 3, 0), the transform stands at (0, 2, 0). Needs a
// live Bullet body.
Pose BodyPose(const Rigidbody& b) {
    const btTransform& t = b.Runtime().body->getWorldTransform();
    Pose p;
    p.rotation = FromBt(t.getRotation());
    p.position = FromBt(t.getOrigin()) - p.rotation * b.Runtime().com;
    return p;
}

// The exact inverse of BodyPose. If one changes without the other, bodies shift by the difference
// on each round trip between transform and simulator.
btTransform BodyTransform(const Rigidbody& b, const Pose& p) {
    return ToBt(p.position + p.rotation * b.Runtime().com, p.rotation);
}

// World-space angular velocity, in radians per second, that turns one rotation into the other. A
// quarter turn about y in 0.5 s gives d with w and y near 0.707, an angle of 2 * atan2(0.707,
// 0.707) = 1.571 and so about 3.14 about y.
Vector3 AngularVelocity(const Quaternion& from, const Quaternion& to, float seconds) {
    Quaternion d = to * Quat::Inverse(from);
    // A quaternion and its negative are the same rotation; the one with positive w describes the
    // shorter way round. Without the flip a quarter turn could come out as three quarters of a
    // turn the other way.
    if (d.w < 0.0f) d = -d;
    const Vector3 v(d.x, d.y, d.z);
    const float s = Vec3::Magnitude(v);
    // With almost no turn the axis v / s is undefined, and without a positive time there is no
    // rate, so both give zero.
    if (s < 1e-7f || seconds <= 0.0f) return Vector3(0.0f);
    const float angle = 2.0f * std::atan2(s, d.w);
    return v / s * (angle / seconds);
}

// The limit is on the squared distance, so 1e-10 means points closer than 1e-5 units.
bool Near(const Vector3& a, const Vector3& b) {
    return Vec3::SqrMagnitude(a - b) < 1e-10f;
}

// The absolute value makes a quaternion and its negative count as equal, since they turn things
// the same way.
bool Near(const Quaternion& a, const Quaternion& b) {
    return std::abs(Quat::Dot(a, b)) > 1.0f - 1e-7f;
}

// Everything a moving shape passes over on its way, its own body included.
struct PathHits : btCollisionWorld::ConvexResultCallback {
    // Refers to the caller's vector, which must outlive the callback. SweepTriggers clears and
    // reuses one vector for every shape it sweeps.
    std::vector<std::pair<const btCollisionObject*, int>>& hits;
    explicit PathHits(std::vector<std::pair<const btCollisionObject*, int>>& out) : hits(out) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // For a compound shape Bullet passes the child's index in the triangle index field. A hit
        // without shape info is stored as -1, and ResolveCollider gets the number along with the
        // object.
        hits.emplace_back(r.m_hitCollisionObject,
                          r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // Returning the fraction unchanged keeps the sweep at full length. Returning the hit's own
        // fraction would shorten it to the nearest hit and drop whatever lies beyond.
        return m_closestHitFraction;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world), scratch_(std::make_unique<QueryScratch>()) {
    // Built from the inside out: each Bullet object keeps plain pointers to the ones made before
    // it, so those have to stay alive as long as the dynamics world uses them.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<JointSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(ToBt(gravity_));
    // Sleeping objects keep their boxes; everything the engine moves updates its own.
    dynamics_->setForceUpdateAllAabbs(false);
    // The last argument asks for the callback before each internal step rather than after it. The
    // second becomes the world's user info, from which PreTick recovers this object.
    dynamics_->setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
    filter_ = std::make_unique<PairFilter>(this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    fixedBody_ = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
    // Every bit set: at the start each of the 32 layers collides with every layer, itself
    // included.
    layerCollides_.fill(~0u);
    // These four hooks are global to Bullet and shared by all its worlds. The functions therefore
    // keep no world of their own; ChildPairAllowed finds it through the collider.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

// Each Remove call takes its element off the list, which is what ends the loops. Colliders go
// before bodies because RemoveBody registers the enabled colliders it still holds again, and by
// then it must hold none.
PhysicsWorld::~PhysicsWorld() {
    // Components outlive the layer only in odd tear-downs; leave them unregistered, never dangling.
    while (!joints_.empty()) RemoveJoint(*joints_.back());
    while (!wheels_.empty()) RemoveWheel(*wheels_.back());
    while (!colliders_.empty()) RemoveCollider(*colliders_.back().collider);
    while (!bodies_.empty()) RemoveBody(*bodies_.back());
}

PhysicsWorld* PhysicsWorld::Find() {
    return World::HasCurrent() ? World::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    dynamics_->setGravity(ToBt(g));
    for (Rigidbody* b : bodies_)
        if (b->Runtime().body) b->Runtime().body->activate(true);
}

int PhysicsWorld::SolverIterations() const {
    return dynamics_->getSolverInfo().m_numIterations;
}

void PhysicsWorld::SetSolverIterations(int n) {
    // Zero and negative counts become one iteration.
    dynamics_->getSolverInfo().m_numIterations = std::max(1, n);
}

// ---- Lookups ----------------------------------------------------------------------------------

// ---- Filtering --------------------------------------------------------------------------------

namespace {
// Smaller id first, so that (7, 3) and (3, 7) both give the key {3, 7}. std::minmax returns
// references, and the value pair in the return type copies them out before the statement ends.
std::pair<uint64_t, uint64_t> IdPair(const Collider& a, const Collider& b) {
    return std::minmax(a.InstanceId(), b.InstanceId());
}
}  // namespace

// The single rule for whether two colliders may touch, used by the broad phase, by compound
// children and by trigger sweeps. Parts of one body never collide, and neither does a collider
// with itself.
bool PhysicsWorld::ShouldCollide(const Collider& a, const Collider& b) const {
    if (&a == &b) return false;
    if (a.Runtime().body && a.Runtime().body == b.Runtime().body) return false;
    // The mask keeps the shift below within 32 bits; a layer of 33 would count as layer 1.
    const int la = a.gameObject().layer & 31, lb = b.gameObject().layer & 31;
    if (!(layerCollides_[static_cast<size_t>(la)] & (1u << lb))) return false;
    // While no pair is ignored, the lookup and its key are skipped.
    return ignoredPairs_.empty() || !ignoredPairs_.count(IdPair(a, b));
}

// The rule is stored by instance id, so it can be set before either collider is registered and
// outlasts a removal. Setting a rule that already holds returns early and leaves the current
// contacts alone.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    const auto key = IdPair(a, b);
    const bool was = ignoredPairs_.count(key) != 0;
    if (was == ignore) return;
    if (ignore)
        ignoredPairs_.insert(key);
    else
        ignoredPairs_.erase(key);
    // Existing pairs and their contacts were made under the old rule.
    for (Collider* c : {&a, &b}) {
        // A collider with its own object refreshes just that. A solid part of a body shares the
        // body's proxy, so the whole body is refreshed. One that has neither needs nothing, as the
        // rule is read when it is added.
        const ColliderRuntime& rt = c->Runtime();
        if (rt.object)
            RefreshProxy(rt.object.get());
        else if (rt.body && rt.body->Runtime().body)
            RefreshProxy(rt.body->Runtime().body.get());
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.count(IdPair(a, b)) != 0;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError(Format("Layer numbers must be between 0 and 31 (got {0} and {1}).", a, b));
        return;
    }
    const bool was = GetIgnoreLayerCollision(a, b);
    if (was == ignore) return;
    // Both rows are written because ShouldCollide reads just the row of its first argument.
    // Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    auto set = [&](int x, int y) {
        if (ignore)
            layerCollides_[static_cast<size_t>(x)] &= ~(1u << y);
        else
            layerCollides_[static_cast<size_t>(x)] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    // Any object may have a part on one of the two layers, so every proxy is made again. This
    // costs a pass over the whole world, which is why an unchanged rule returns above.
    for (const Registered& r : colliders_)
        if (r.collider->Runtime().object) RefreshProxy(r.collider->Runtime().object.get());
    for (Rigidbody* body : bodies_)
        if (body->Runtime().body) RefreshProxy(body->Runtime().body.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // A layer out of range counts as not ignored, and unlike the setter this logs nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(layerCollides_[static_cast<size_t>(a)] & (1u << b));
}

// Taking an object out and putting it back drops its cached pairs and contacts and gives it a new
// proxy, so PairFilter is asked about every overlap again. An object that is not in the world has
// no proxy and is left alone.
void PhysicsWorld::RefreshProxy(btCollisionObject* o) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return;
    // Copied before the removal, because that destroys the proxy; without them Bullet would pick
    // its default groups on adding.
    const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
    // Bodies have to go through the rigid body calls, since the dynamics world keeps its own lists
    // of them beside the general list of objects.
    if (auto* body = btRigidBody::upcast(o)) {
        dynamics_->removeRigidBody(body);
        dynamics_->addRigidBody(body, group, mask);
    } else {
        dynamics_->removeCollisionObject(o);
        dynamics_->addCollisionObject(o, group, mask);
    }
}

// ---- Colliders --------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    ColliderRuntime& rt = c.Runtime();
    // A collider is registered with one world at a time; a second call changes nothing.
    if (rt.world) return;
    rt.world = this;
    rt.heardEpoch = 0;  // its body, and so who listens, may differ from when it was last here
    // The values copied from here on are the baseline that SyncCollider compares the live
    // component with. They must describe the same moment as the shape built below, or a change
    // would go unnoticed.
    rt.applied = c.Params();
    rt.transform = &c.transform();
    rt.surface = c.Material();
    rt.appliedScale = c.transform().LossyScale();
    rt.seenVersion = c.transform().Version();
    rt.appliedLayer = c.gameObject().layer;
    // Taken before the record is appended, so it is the new record's index. Entry relies on it
    // never being lower than the true one.
    rt.slot = colliders_.size();
    Registered& r = colliders_.emplace_back();
    r.collider = &c;
    r.transform = &c.transform();
    r.object = &c.gameObject();
    // From now on the transform's moves are logged in moved_, from which SyncMoved takes them.
    // RemoveCollider undoes this with Unwatch.
    r.transform->Watch(moved_);
    const Collider::FieldBytes f = c.ShapeFields();
    // SameBytes handles a limited range of sizes. A collider whose block is outside it gets no
    // field pointer here, so Unchanged is false for it and each sync pass takes the full path
    // through SyncCollider.
    if (f.size >= Registered::kMinFieldBytes && f.size <= Registered::kFieldBytes) {
        r.fields = f.at;
        r.fieldCount = static_cast<uint32_t>(f.size);
    }
    Record(r);
    rt.shape = c.MakeShape(rt.applied, rt.appliedScale);
    // Without a shape the collider stays registered but has no Bullet object. A later change of
    // its parameters makes SyncCollider register it again.
    if (!rt.shape) return;
    rt.shape->setUserPointer(&c);
    // Characters never become part of a body. A trigger below a body does belong to it but keeps
    // its own object, since Bullet switches contact response off per object, not per child shape.
    Rigidbody* body = c.IsCharacter() ? nullptr : OwningBody(c);
    if (body && !rt.applied.isTrigger) {
        rt.body = body;
        body->Runtime().solids.push_back(&c);
        RebuildBody(*body);
        return;
    }
    AddStandalone(c, body);
}

Rigidbody* PhysicsWorld::OwningBody(const Collider& c) const {
    // The nearest simulated body above: one that is going away hands its colliders on to the next.
    for (const Transform* t = &c.transform(); t; t = t->Parent())
        for (Rigidbody* b : t->gameObject().GetComponents<Rigidbody>())
            if (b->Runtime().world == this) return b;
    return nullptr;
}

// Makes a separate Bullet object for what is not a solid part of a body: static solids, triggers
// and characters. The body is null unless the collider is a trigger carried by one.
void PhysicsWorld::AddStandalone(Collider& c, Rigidbody* body) {
    ColliderRuntime& rt = c.Runtime();
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(rt.shape.get());
    o->setUserPointer(&c);
    o->setUserIndex(kColliderTag);
    const btTransform pose = ToBt(c.WorldCenter(), c.WorldRotation());
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    // Both masks must accept the other side's group. A static solid accepts bodies alone, so two
    // static solids never form a pair, and neither do a static solid and a character.
    int group = PhysicsGroup::StaticSolid, mask = PhysicsGroup::Body;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsCharacter()) {
        group = PhysicsGroup::Character;
        mask = PhysicsGroup::Body | PhysicsGroup::StaticTrigger;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (rt.applied.isTrigger) {
        // A trigger on a body takes the Body group, so it also meets static solids and static
        // triggers, whose masks include that group.
        group = body ? PhysicsGroup::Body : PhysicsGroup::StaticTrigger;
        mask = body ? kAllGroups : PhysicsGroup::Body | PhysicsGroup::Character;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    o->setCollisionFlags(flags);
    SetSurface(*o, rt.surface);
    // Static solids start asleep and do not count as awake. The others never sleep and are counted
    // in awakeObjects_, which Quiescent reads; RemoveCollider takes them off the count again by
    // testing the same static flag.
    if (flags == btCollisionObject::CF_STATIC_OBJECT) {
        o->setActivationState(ISLAND_SLEEPING);
    } else {
        o->setActivationState(DISABLE_DEACTIVATION);
        ++awakeObjects_;
    }
    rt.object = std::move(o);
    if (body) {
        rt.body = body;
        body->Runtime().triggers.push_back(&c);
        const Pose bp = BodyPose(*body);
        // For a trigger the local pose is measured from the body's transform. For a solid,
        // RebuildBody measures the position from the centre of mass, so the two must not be mixed.
        rt.localPosition = Quat::Inverse(bp.rotation) * (c.WorldCenter() - bp.position);
        rt.localRotation = Quat::Inverse(bp.rotation) * c.WorldRotation();
    }
    dynamics_->addCollisionObject(rt.object.get(), group, mask);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRuntime& rt = c.Runtime();
    if (rt.world != this) return;
    // The pair table and the contact records hold plain collider pointers, so they are cleared
    // before anything else goes.
    PurgePairs(&c);
    if (rt.object) {
        dynamics_->removeCollisionObject(rt.object.get());
        if (!rt.object->isStaticObject()) --awakeObjects_;
    }
    if (Rigidbody* body = rt.body) {
        // Having an object of its own tells a trigger from a solid here, so rt.object must not be
        // reset before this.
        auto& list = rt.object ? body->Runtime().triggers : body->Runtime().solids;
        std::erase(list, &c);
        rt.body = nullptr;
        // The body's Bullet shape is this collider's shape, or a compound that holds it. The
        // rebuild swaps it out and must come before rt.shape is freed below.
        if (!rt.object) RebuildBody(*body);
    }
    rt.object.reset();
    rt.shape.reset();
    if (const Registered* r = Entry(c)) {
        r->transform->Unwatch();
        // Records behind this one move down by one, and their stored slots become too high. Entry
        // corrects that when it is next asked.
        colliders_.erase(colliders_.begin() + (r - colliders_.data()));
    }
    rt.world = nullptr;
}

// Finds a collider's record without a search in the usual case. Records are appended at the end
// and erased anywhere, so an index can only fall and rt.slot is an upper bound. A collider added
// at slot 5 whose neighbours 1 and 3 were erased now sits at 3, reached by walking down. The
// pointer is void once colliders_ grows or shrinks.
PhysicsWorld::Registered* PhysicsWorld::Entry(Collider& c) {
    ColliderRuntime& rt = c.Runtime();
    if (rt.world != this || colliders_.empty()) return nullptr;
    size_t i = std::min(rt.slot, colliders_.size() - 1);
    while (colliders_[i].collider != &c) {
        if (i == 0) return nullptr;
        --i;
    }
    rt.slot = i;
    return &colliders_[i];
}

// Accepts the transform's present version as applied, for use when the Bullet object already
// matches it. Layer and shape fields are not touched, so changes to those are still found later.
void PhysicsWorld::Seen(Collider& c) {
    ColliderRuntime& rt = c.Runtime();
    rt.seenVersion = rt.transform->Version();
    if (Registered* r = Entry(c)) r->version = rt.seenVersion;
    // With other colliders on it, the transform stays for them to be looked at.
    if (rt.transform->Watchers() == 1) rt.transform->MarkSeen();
}

// Copies version, layer and surface from the runtime, so it must follow the SyncCollider call that
// updates them. The field bytes come straight from the component.
void PhysicsWorld::Record(Registered& r) {
    const ColliderRuntime& rt = r.collider->Runtime();
    r.version = rt.seenVersion;
    r.layer = rt.appliedLayer;
    r.surface = rt.surface;
    if (r.fields) std::memcpy(r.seen.data(), r.fields, r.fieldCount);
}

namespace {
uint64_t Word(const std::byte* at) {
    uint64_t w;
    // A copy, because the overlapping words in SameBytes start at addresses that need not be
    // aligned for a 64-bit read.
    std::memcpy(&w, at, sizeof w);
    return w;
}

// n from 16 to 32, in four overlapping words. Bitwise: -0 for 0 only costs a sync, and a NaN left
// alone is no change.
bool SameBytes(const std::byte* a, const std::byte* b, size_t n) {
    // For n = 20 the words start at bytes 0, 8, 4 and 12, which together cover 0 to 19. Below 16,
    // n - 16 would reach in front of the block.
    return ((Word(a) ^ Word(b)) | (Word(a + 8) ^ Word(b + 8)) | (Word(a + n - 16) ^ Word(b + n - 16)) |
            (Word(a + n - 8) ^ Word(b + n - 8))) == 0;
}
}  // namespace

// The quick test that spares most colliders a SyncCollider call. It leaves the material out, so
// the step compares that separately. False for a collider without a field pointer.
bool PhysicsWorld::Unchanged(const Registered& r) {
    return r.transform->Version() == r.version && r.object->layer == r.layer && r.fields &&
           SameBytes(r.fields, r.seen.data(), r.fieldCount);
}

void PhysicsWorld::PrefetchFields(const Registered& r) {
    // First and last byte, because the block may lie across two cache lines. A null field pointer
    // is allowed, as a prefetch does not fault.
    __builtin_prefetch(r.fields);
    __builtin_prefetch(r.fields + (r.fieldCount ? r.fieldCount - 1 : 0));
}

void PhysicsWorld::Prefetch(const Registered& r) {
    PrefetchFields(r);
    __builtin_prefetch(&r.object->layer);
    r.transform->PrefetchVersion();
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    // Drops the ignore rules that name this collider. RemoveCollider does not do so, which lets
    // the rules survive a collider being registered again.
    std::erase_if(ignoredPairs_,
                  [id = c.InstanceId()](const auto& p) { return p.first == id || p.second == id; });
}

// Puts a collider's own object where its transform is now. Solid parts of a body have no such
// object and are skipped.
void PhysicsWorld::SyncStandalone(Collider& c) {
    btCollisionObject* o = c.Runtime().object.get();
    if (!o) return;
    Place(*o, ToBt(c.WorldCenter(), c.WorldRotation()), false);
    Seen(c);
}

void PhysicsWorld::Place(btCollisionObject& o, const btTransform& pose, bool reshaped) {
    // Objects put back where they were (a rig that moves and is moved back) need no new bounds
    // unless their shape changed; the simulator never moves a lone object, so its last pose is ours.
    const btTransform& now = o.getWorldTransform();
    // An exact comparison, so even the smallest move is applied. A changed shape goes on
    // regardless, because its bounds differ at the same pose.
    if (!reshaped && now.getOrigin() == pose.getOrigin() && now.getBasis() == pose.getBasis()) return;
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    dynamics_->updateSingleAabb(&o);
}

void PhysicsWorld::SyncColliders(bool surfaces) {
    // Registering again erases and appends records, which would upset the walks below and leave r
    // dangling. Such colliders are gathered here and handled at the end.
    std::vector<Collider*> reregister;
    // Runs before every query: the common case, nothing changed, must stay cheap. Moves come from
    // the log; shape fields are plain members with no log, so a query compares every collider's.
    const size_t ahead = std::min<size_t>(8, colliders_.size());
    if (surfaces) {
        // The step looks at everything the log would name.
        moved_.Clear();
        for (size_t i = 0; i < ahead; ++i) Prefetch(colliders_[i]);
        for (size_t i = 0; i < colliders_.size(); ++i) {
            if (i + ahead < colliders_.size()) Prefetch(colliders_[i + ahead]);
            Registered& r = colliders_[i];
            // Materials are compared in the step alone, since they affect the contact solver and
            // not the result of a query.
            if (Unchanged(r) && r.collider->Material() == r.surface) continue;
            Resync(r, reregister);
        }
    } else {
        // Moves come first, from the log. The loop after it compares shape fields alone, so a
        // change of layer by itself is picked up by the next step.
        SyncMoved(reregister);
        for (size_t i = 0; i < ahead; ++i) PrefetchFields(colliders_[i]);
        for (size_t i = 0; i < colliders_.size(); ++i) {
            if (i + ahead < colliders_.size()) PrefetchFields(colliders_[i + ahead]);
            Registered& r = colliders_[i];
            if (r.fields && SameBytes(r.fields, r.seen.data(), r.fieldCount)) continue;
            Resync(r, reregister);
        }
    }
    Reregister(reregister);
}

void PhysicsWorld::SyncMoved(std::vector<Collider*>& reregister) {
    moved_.Take([&](const Transform& t) {
        // One transform can carry several colliders, and each has to be checked. Entry gives null
        // for those not registered in this world.
        for (const auto& component : t.gameObject().AllComponents()) {
            auto* c = ComponentAs<Collider>(component.get());
            Registered* r = c ? Entry(*c) : nullptr;
            if (r && !Unchanged(*r)) Resync(*r, reregister);
        }
    });
}

void PhysicsWorld::Resync(Registered& r, std::vector<Collider*>& reregister) {
    // SyncCollider has no return value; a longer list afterwards is the sign that it queued this
    // collider.
    const size_t pending = reregister.size();
    SyncCollider(*r.collider, reregister);
    // A collider waiting to be registered again gets a fresh record then.
    if (reregister.size() == pending) Record(r);
}

// Removal and adding choose everything anew: the owning body, trigger or solid, the shape and the
// groups. The collider's current contacts end without an exit on the way.
void PhysicsWorld::Reregister(const std::vector<Collider*>& colliders) {
    for (Collider* c : colliders) {
        RemoveCollider(*c);
        AddCollider(*c);
    }
}

// Brings one collider up to date at once, registration included, without a pass over the others.
// Does nothing for a collider of another world.
void PhysicsWorld::SyncPending(Collider& c) {
    if (c.Runtime().world != this) return;
    std::vector<Collider*> reregister;
    if (Registered* r = Entry(c))
        Resync(*r, reregister);
    else
        SyncCollider(c, reregister);
    Reregister(reregister);
}

// Carries the differences between a component and its applied state over to Bullet, doing the
// least that will serve. What cannot be changed in place is added to the list for Reregister, and
// the caller has to run that.
void PhysicsWorld::SyncCollider(Collider& c, std::vector<Collider*>& reregister) {
    ColliderRuntime& rt = c.Runtime();
    if (!(c.Material() == rt.surface)) {
        rt.surface = c.Material();
        // A Bullet body has one surface for all its parts, and it is that of the first solid. The
        // material of another part is stored, and matters only if that part becomes the first.
        if (rt.object)
            SetSurface(*rt.object, rt.surface);
        else if (rt.body && rt.body->Runtime().body && rt.body->Runtime().solids.front() == &c)
            SetSurface(*rt.body->Runtime().body, rt.surface);
    }
    const ShapeParams p = c.Params();
    const Transform& t = c.transform();
    const uint64_t version = t.Version();
    const bool layerChanged = c.gameObject().layer != rt.appliedLayer;
    const bool paramsChanged = !(p == rt.applied);
    if (!paramsChanged && version == rt.seenVersion && !layerChanged) return;
    // Solid parts and triggers live in different kinds of Bullet object, so a switch between them
    // starts over. So does a collider without a shape whose new parameters may yield one.
    if (p.isTrigger != rt.applied.isTrigger || (!rt.shape && paramsChanged)) {
        reregister.push_back(&c);
        return;
    }
    // Still no shape, so there is nothing to place. The version and layer are noted to let the
    // next pass return early.
    if (!rt.shape) {
        rt.seenVersion = version;
        rt.appliedLayer = c.gameObject().layer;
        return;
    }
    // Scale can change only along with the transform's version, so the walk up the parents is
    // skipped when that is the same.
    const Vector3 scale = version != rt.seenVersion ? t.LossyScale() : rt.appliedScale;
    const bool shapeChanged = paramsChanged || !Near(scale, rt.appliedScale);
    rt.applied = p;
    rt.appliedScale = scale;
    rt.seenVersion = version;
    rt.appliedLayer = c.gameObject().layer;
    std::unique_ptr<btCollisionShape> old;
    if (shapeChanged) {
        auto shape = c.MakeShape(p, scale);
        // The new parameters give no shape. Registering again takes the old object out of the
        // world and leaves the collider without one.
        if (!shape) {
            reregister.push_back(&c);
            return;
        }
        shape->setUserPointer(&c);
        // The old shape stays alive until the method returns, because the body or object refers to
        // it until RebuildBody or setCollisionShape below replaces it.
        old = std::move(rt.shape);
        rt.shape = std::move(shape);
    }
    Rigidbody* body = rt.body;
    if (body && !rt.object) {
        // A solid part of a body: rebuild when its shape or its place in the body changed.
        const Transform& bt = body->transform();
        // Measured against the body's transform, not Bullet's pose. When the body is moved with
        // its parts the local pose stays the same, so no rebuild follows and the push of the body
        // alone carries them.
        const Vector3 local =
            Quat::Inverse(bt.Rotation()) * (c.WorldCenter() - bt.Position()) - body->Runtime().com;
        const Quaternion localRot = Quat::Inverse(bt.Rotation()) * c.WorldRotation();
        const bool moved = !Near(local, rt.localPosition) || !Near(localRot, rt.localRotation);
        // A layer change needs the rebuild as well: it takes the body out of the world and adds it
        // again, so pairs are filtered under the new layer.
        if (shapeChanged || moved || layerChanged) RebuildBody(*body);
        return;
    }
    btCollisionObject* o = rt.object.get();
    if (shapeChanged) {
        o->setCollisionShape(rt.shape.get());
        // Cached pairs hold collision algorithms chosen for the old shape's type; they are dropped
        // so that Bullet picks new ones.
        if (o->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(),
                                                                        dispatcher_.get());
    }
    if (body) {
        const Pose bp = BodyPose(*body);
        const Transform& bt = body->transform();
        // The local pose comes from the transforms, but the object is placed from Bullet's pose.
        // The body's transform may have been changed without being pushed yet, and the trigger has
        // to stay with the simulated body until then.
        rt.localPosition = Quat::Inverse(bt.Rotation()) * (c.WorldCenter() - bt.Position());
        rt.localRotation = Quat::Inverse(bt.Rotation()) * c.WorldRotation();
        Place(*o, ToBt(bp.position + bp.rotation * rt.localPosition, bp.rotation * rt.localRotation),
              shapeChanged);
    } else {
        Place(*o, ToBt(c.WorldCenter(), c.WorldRotation()), shapeChanged);
    }
    if (layerChanged) RefreshProxy(o);
}

void PhysicsWorld::PurgePairs(const Collider* c) {
    // A collider that goes away ends its contacts without an exit.
    pairs_.EraseIf([c](const PairTable::Entry& e) { return e.a == c || e.b == c; });
    // Records gathered in this step may not have been delivered yet, and they name the collider
    // too.
    contacts_.Forget(c);
}

// ---- Bodies -----------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& b) {
    RigidbodyRuntime& rt = b.Runtime();
    if (rt.world) return;
    rt.world = this;
    rt.transform = &b.transform();
    bodies_.push_back(&b);
    rt.body.reset(BodyStore::Make(0.1f, 0.1f));
    rt.body->setUserPointer(&b);
    rt.body->setUserIndex(kBodyTag);
    rt.body->setLinearVelocity(ToBt(rt.velocity));
    rt.body->setAngularVelocity(ToBt(rt.angularVelocity));
    // These values match no applied setting, so the first ApplySettings carries out every part. A
    // negative mass also tells it that the body was not kinematic before.
    rt.mass = -1.0f;
    rt.constraints = -1;
    rt.detection = -1;
    rt.seenVersion = b.transform().Version();
    rt.lastStepFrameTime = world_.Clock().time;
    rt.frameSampled = false;
    // Colliders below that were static so far now belong to this body.
    std::vector<Collider*> mine;
    // rt.world is already set, so OwningBody can find this body. The test leaves out colliders
    // that belong to a nearer body further down. They are gathered first because removing them
    // changes the lists.
    for (Collider* c : b.GetComponentsInChildren<Collider>())
        if (c->Runtime().world == this && !c->IsCharacter() && OwningBody(*c) == &b) mine.push_back(c);
    for (Collider* c : mine) RemoveCollider(*c);
    // Built once with no parts, which gives the Bullet body its pose. A trigger added below
    // measures its local pose from that.
    RebuildBody(b);
    for (Collider* c : mine) AddCollider(*c);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    RigidbodyRuntime& rt = b.Runtime();
    if (rt.world != this) return;
    // Walks a copy, so joints_ may change while the joints react.
    for (Joint* j : std::vector<Joint*>(joints_)) j->BodyRemoved(b);
    for (WheelCollider* w : wheels_) w->BodyRemoved(b);
    // Kept in the runtime, from where AddBody gives the velocities to a new Bullet body.
    rt.velocity = FromBt(rt.body->getLinearVelocity());
    rt.angularVelocity = FromBt(rt.body->getAngularVelocity());
    // A copy, since RemoveCollider takes each entry out of these very lists.
    std::vector<Collider*> mine = rt.solids;
    mine.insert(mine.end(), rt.triggers.begin(), rt.triggers.end());
    for (Collider* c : mine) RemoveCollider(*c);
    // Must follow the loop above: removing a solid rebuilds the body, and a rebuild puts it back
    // into the world.
    if (rt.body->isInWorld()) dynamics_->removeRigidBody(rt.body.get());
    rt.body.reset();
    rt.compound.reset();
    // Cleared before the colliders are added again; otherwise OwningBody would hand them back to
    // this body.
    rt.world = nullptr;
    std::erase(bodies_, &b);
    // What the body carried joins the next body above, or stays in the world as static colliders.
    for (Collider* c : mine)
        if (c->IsActiveAndEnabled()) AddCollider(*c);
}

// Builds the Bullet body anew from its list of solids. The order matters: the centre of mass fixes
// the local poses, those decide the shape, the shape gives the inertia, and the finished body
// enters the world. Needed whenever a solid is added, removed, reshaped or shifted within the
// body.
void PhysicsWorld::RebuildBody(Rigidbody& b) {
    RigidbodyRuntime& rt = b.Runtime();
    btRigidBody* body = rt.body.get();
    if (!body) return;
    // Out of the world while its shape, mass and flags change, because Bullet sorts bodies by
    // these when they are added.
    if (body->isInWorld()) dynamics_->removeRigidBody(body);
    const Transform& t = b.transform();
    const Pose pose{t.Position(), t.Rotation()};
    const Quaternion inv = Quat::Inverse(pose.rotation);
    if (!rt.comSet) {
        Vector3 sum(0.0f);
        float weight = 0.0f;
        for (Collider* c : rt.solids) {
            btVector3 lo, hi;
            // Without a centre of mass of its own, the body takes the mean of its parts' centres,
            // weighted by the volume of their bounding boxes. Volumes of 1 at x = 0 and 3 at x = 4
            // put it at x = 12 / 4 = 3.
            c->Runtime().shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 e = hi - lo;
            // The floor keeps a flat part from weighing nothing, so with at least one solid the
            // sum of weights is above zero.
            const float w = std::max(1e-6f, e.x() * e.y() * e.z());
            sum += (inv * (c->WorldCenter() - pose.position)) * w;
            weight += w;
        }
        rt.com = weight > 0.0f ? sum / weight : Vector3(0.0f);
    }
    // The body still points at this compound until setCollisionShape below, so nothing in between
    // may use the body's shape.
    rt.compound.reset();
    btCollisionShape* shape = BodyStore::Shapeless();
    for (size_t i = 0; i < rt.solids.size(); ++i) {
        ColliderRuntime& cr = rt.solids[i]->Runtime();
        cr.localPosition = inv * (rt.solids[i]->WorldCenter() - pose.position) - rt.com;
        cr.localRotation = inv * rt.solids[i]->WorldRotation();
    }
    // A lone collider at the centre of mass and without rotation can be the body's shape itself.
    // If it is offset or turned, it needs a compound of one child to carry the local pose.
    const bool single = rt.solids.size() == 1 && Near(rt.solids[0]->Runtime().localPosition, Vector3(0.0f)) &&
                        Near(rt.solids[0]->Runtime().localRotation, Quaternion(1, 0, 0, 0));
    if (single) {
        shape = rt.solids[0]->Runtime().shape.get();
        rt.solids[0]->Runtime().childIndex = -1;
    } else if (!rt.solids.empty()) {
        rt.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rt.solids.size()));
        for (size_t i = 0; i < rt.solids.size(); ++i) {
            ColliderRuntime& cr = rt.solids[i]->Runtime();
            // Must equal the order of addChildShape, since Bullet reports contacts and sweep hits
            // on a compound by child index.
            cr.childIndex = static_cast<int>(i);
            rt.compound->addChildShape(ToBt(cr.localPosition, cr.localRotation), cr.shape.get());
        }
        shape = rt.compound.get();
    }
    body->setCollisionShape(shape);
    // Contacts and queries resolve a single-shape body straight to its collider.
    body->setUserPointer(single ? static_cast<void*>(rt.solids[0]) : static_cast<void*>(&b));
    body->setUserIndex(single ? kBodyShapeTag : kBodyTag);
    const btTransform world = BodyTransform(b, pose);
    body->setWorldTransform(world);
    body->setInterpolationWorldTransform(world);
    rt.mass = -1.0f;  // settings are applied afresh for the new shape
    // After setCollisionShape, because the inertia is calculated from the body's shape, and before
    // addRigidBody, which reads the flags set here.
    ApplySettings(b);
    if (!rt.solids.empty()) {
        SetSurface(*body, rt.solids[0]->Runtime().surface);
    }
    rt.detect = b.detectCollisions;
    dynamics_->addRigidBody(body, PhysicsGroup::Body, b.detectCollisions ? kAllGroups : 0);
    rt.seenVersion = t.Version();
    rt.shapeDirty = false;
    // The triggers follow Bullet's pose of the body, which has just been set again from the
    // transform.
    PlaceTriggers(b);
    body->activate(true);
    for (Joint* j : joints_) j->BodyReshaped(b);
}

namespace {
// Bullet takes a mass of zero as immovable, so zero, negative, infinite and NaN masses become a
// tiny positive one. The result is never negative, so the -1 in rt.mass always differs from it.
float SimulatedMass(const Rigidbody& b) {
    return std::isfinite(b.mass) && b.mass > 0.0f ? b.mass : 1e-7f;
}
}  // namespace

// Must list each setting that ApplySettings compares. One left out here would not be noticed by
// PushBodies until something else changed.
bool PhysicsWorld::SettingsApplied(const Rigidbody& b) {
    const RigidbodyRuntime& rt = b.Runtime();
    return SimulatedMass(b) == rt.mass && b.isKinematic == rt.kinematic && b.useGravity == rt.gravity &&
           static_cast<int>(b.constraints) == rt.constraints &&
           static_cast<int>(b.collisionDetectionMode) == rt.detection;
}

void PhysicsWorld::ApplySettings(Rigidbody& b) {
    RigidbodyRuntime& rt = b.Runtime();
    btRigidBody* body = rt.body.get();
    const float mass = SimulatedMass(b);
    if (mass != rt.mass || b.isKinematic != rt.kinematic) {
        // A negative rt.mass marks a body that is new or just rebuilt, which is not a release from
        // kinematic.
        const bool wasKinematic = rt.kinematic && rt.mass >= 0.0f;
        rt.mass = mass;
        rt.kinematic = b.isKinematic;
        int flags = body->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.isKinematic) {
            // Setting a mass of 0 makes Bullet mark the body static. The flags are written
            // afterwards to replace that mark with the kinematic one.
            body->setMassProps(0.0f, btVector3(0, 0, 0));
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            // No solids to calculate from, so a tenth of the mass is used on each axis: a mass of
            // 5 gives 0.5.
            if (rt.solids.empty())
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else
                body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            body->setMassProps(mass, inertia);
            body->setCollisionFlags(flags);
            body->forceActivationState(ACTIVE_TAG);
            // Released: the motion it had, unless code gave it a velocity of its own.
            if (wasKinematic)
                body->setLinearVelocity(ToBt(rt.velocityWritten ? rt.velocity : rt.kinematicVelocity));
        }
        body->updateInertiaTensor();
        rt.gravity = !b.useGravity;  // forces the gravity update below
    }
    if (b.useGravity != rt.gravity) {
        rt.gravity = b.useGravity;
        const int flags = body->getFlags();
        // The flag stops Bullet from giving the body the world's gravity again when that is set or
        // the body is added.
        body->setFlags(b.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(b.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    }
    const int constraints = static_cast<int>(b.constraints);
    if (constraints != rt.constraints) {
        rt.constraints = constraints;
        // A factor of 0 freezes an axis and 1 leaves it free. FreezePositionY alone gives a linear
        // factor of (1, 0, 1).
        auto free = [&](RigidbodyConstraints f) { return HasFlag(b.constraints, f) ? 0.0f : 1.0f; };
        body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                        free(RigidbodyConstraints::FreezePositionY),
                                        free(RigidbodyConstraints::FreezePositionZ)));
        body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                         free(RigidbodyConstraints::FreezeRotationY),
                                         free(RigidbodyConstraints::FreezeRotationZ)));
        // A frozen axis stops at once: the simulator would otherwise carry the velocity it had on.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    }
    const int detection = static_cast<int>(b.collisionDetectionMode);
    if (detection != rt.detection) {
        rt.detection = detection;
        const bool ccd = b.collisionDetectionMode == CollisionDetectionMode::Continuous ||
                         b.collisionDetectionMode == CollisionDetectionMode::ContinuousDynamic;
        btVector3 lo, hi;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        // The smallest extent of the shape's box, at least 0.01. For a box of 1 by 0.2 by 2 it is
        // 0.2, so sweeping starts at a motion of 0.1 in a step, with a sphere of radius 0.04. A
        // threshold of 0 turns it off.
        const float size =
            std::max(0.01f, (hi - lo).minAxis() == 0 ? (hi - lo).x() : (hi - lo)[(hi - lo).minAxis()]);
        body->setCcdMotionThreshold(ccd ? size * 0.5f : 0.0f);
        body->setCcdSweptSphereRadius(ccd ? size * 0.2f : 0.0f);
    }
}

// Triggers on a body are objects of their own that the simulator does not move, so this must run
// after each change of the body's pose.
void PhysicsWorld::PlaceTriggers(Rigidbody& b) {
    if (b.Runtime().triggers.empty()) return;
    const Pose bp = BodyPose(b);
    for (Collider* c : b.Runtime().triggers) {
        ColliderRuntime& cr = c->Runtime();
        const btTransform pose =
            ToBt(bp.position + bp.rotation * cr.localPosition, bp.rotation * cr.localRotation);
        cr.object->setWorldTransform(pose);
        cr.object->setInterpolationWorldTransform(pose);
        dynamics_->updateSingleAabb(cr.object.get());
    }
}

void PhysicsWorld::PlaceBody(Rigidbody& b, const Vector3& position, const Quaternion& rotation) {
    RigidbodyRuntime& rt = b.Runtime();
    Transform& t = b.transform();
    // A part moved or resized before the teleport still needs its sync: then none is marked seen.
    const auto current = [](const Collider* c) {
        return c->Runtime().seenVersion == c->transform().Version();
    };
    // Checked before the transform moves, since that changes the versions of the parts as well and
    // would make all of them look out of date.
    const bool partsCurrent =
        std::all_of(rt.solids.begin(), rt.solids.end(), current) &&
        std::all_of(rt.triggers.begin(), rt.triggers.end(), current);
    t.SetPositionAndRotation(position, rotation);
    if (!rt.body || rt.shapeDirty) return;  // the next step places it from the transform
    const btTransform world = BodyTransform(b, {position, rotation});
    rt.body->setWorldTransform(world);
    rt.body->setInterpolationWorldTransform(world);
    dynamics_->updateSingleAabb(rt.body.get());
    rt.body->activate(true);
    // A teleport, not a motion: a kinematic body gets no velocity from it.
    rt.seenVersion = t.Version();
    // The sample is replaced too; otherwise PushKinematic would take the pose before the teleport
    // as a halfway point and derive a velocity from it.
    if (rt.frameSampled) {
        rt.frameVersion = t.Version();
        rt.framePosition = position;
        rt.frameRotation = rotation;
    }
    if (partsCurrent) {
        for (Collider* c : rt.solids) Seen(*c);
        for (Collider* c : rt.triggers) Seen(*c);
    }
    PlaceTriggers(b);
}

// Notes where the transforms of kinematic bodies stand at this moment. PushKinematic uses this to
// tell motion written before the sample from motion written after it.
void PhysicsWorld::FrameBegin() {
    for (Rigidbody* b : bodies_) {
        RigidbodyRuntime& rt = b->Runtime();
        if (!b->isKinematic) continue;
        const Transform& t = b->transform();
        rt.frameSampled = true;
        rt.frameVersion = t.Version();
        rt.framePosition = t.Position();
        rt.frameRotation = t.Rotation();
    }
}

void PhysicsWorld::PushBodies(float dt) {
    // One pass over the bodies; every pass costs a cache miss or more per body in a large world.
    kinematic_.clear();
    swept_.clear();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchBodies(bodies_, i);
        Rigidbody* b = bodies_[i];
        RigidbodyRuntime& rt = b->Runtime();
        if (rt.shapeDirty) RebuildBody(*b);
        // Detection is part of the mask given on adding the body, so it takes a rebuild. A rebuild
        // just above has already updated rt.detect, so this does not repeat it.
        if (b->detectCollisions != rt.detect) RebuildBody(*b);
        if (!SettingsApplied(*b)) ApplySettings(*b);
        // A kinematic body's step moves it from where it was; a dynamic body's starts where code
        // put it.
        const bool sweeps = b->collisionDetectionMode != CollisionDetectionMode::Discrete && rt.detect;
        if (b->isKinematic) {
            if (sweeps) RecordSweeps(*b);
            PushKinematic(*b, dt);
            // PreTick goes through this list to set the velocities again inside Bullet's step.
            kinematic_.push_back(b);
        } else {
            PushDynamic(*b, dt);
            if (sweeps) RecordSweeps(*b);
        }
    }
}

// Moves a kinematic body to its new pose at once and gives it the velocity that the motion
// implies, so that it pushes what it touches.
void PhysicsWorld::PushKinematic(Rigidbody& b, float dt) {
    RigidbodyRuntime& rt = b.Runtime();
    btRigidBody* body = rt.body.get();
    const Transform& t = b.transform();
    const Pose prev = BodyPose(b);
    Pose next = prev;
    Vector3 v(0.0f), w(0.0f);
    const double now = world_.Clock().time;
    // A requested move wins over a changed transform. From x = 0 to x = 1 in a step of 0.02 s
    // gives a velocity of 50. The part that was not requested stays where Bullet has it.
    if (rt.hasMovePosition || rt.hasMoveRotation) {
        if (rt.hasMovePosition) next.position = rt.movePosition;
        if (rt.hasMoveRotation) next.rotation = rt.moveRotation;
        v = (next.position - prev.position) / dt;
        w = AngularVelocity(prev.rotation, next.rotation, dt);
    } else if (t.Version() != rt.seenVersion) {
        // Motion written in the frame took frame time; motion written in FixedUpdate took the step.
        next = {t.Position(), t.Rotation()};
        Pose mid = prev;
        // If the sampled version is the one last seen, nothing had moved by then. The halfway
        // point stays at the start and the whole motion counts over the step.
        if (rt.frameSampled && rt.frameVersion != rt.seenVersion) mid = {rt.framePosition, rt.frameRotation};
        const float frameSeconds = static_cast<float>(now - rt.lastStepFrameTime);
        // The clock stands still between two steps of the same frame, which would divide by zero;
        // the step length is used then.
        const float span = frameSeconds > 1e-6f ? frameSeconds : dt;
        // Each part over its own time: 0.5 in a frame of 0.05 s is 10, and a further 0.1 in a step
        // of 0.02 s is 5, together 15.
        v = (mid.position - prev.position) / span + (next.position - mid.position) / dt;
        w = AngularVelocity(prev.rotation, mid.rotation, span) +
            AngularVelocity(mid.rotation, next.rotation, dt);
    }
    // Updated even if nothing moved, so that the next step measures its motion and time from here.
    rt.seenVersion = t.Version();
    rt.frameSampled = false;
    rt.lastStepFrameTime = now;
    rt.kinematicVelocity = v;
    rt.kinematicAngularVelocity = w;
    rt.preVelocity = v;
    if (!Near(next.position, prev.position) || !Near(next.rotation, prev.rotation)) {
        const btTransform world = BodyTransform(b, next);
        body->setWorldTransform(world);
        body->setInterpolationWorldTransform(world);
        dynamics_->updateSingleAabb(body);
        PlaceTriggers(b);
    }
    body->setLinearVelocity(ToBt(v));
    body->setAngularVelocity(ToBt(w));
}

void PhysicsWorld::PushDynamic(Rigidbody& b, float dt) {
    RigidbodyRuntime& rt = b.Runtime();
    btRigidBody* body = rt.body.get();
    const Transform& t = *rt.transform;
    // For a dynamic body a written transform or a requested move is a jump: it changes the pose,
    // wakes the body and leaves its velocity alone. The request wins over the transform.
    if (t.Version() != rt.seenVersion || rt.hasMovePosition || rt.hasMoveRotation) {
        Pose p{t.Position(), t.Rotation()};
        if (rt.hasMovePosition) p.position = rt.movePosition;
        if (rt.hasMoveRotation) p.rotation = rt.moveRotation;
        const btTransform world = BodyTransform(b, p);
        body->setWorldTransform(world);
        body->setInterpolationWorldTransform(world);
        dynamics_->updateSingleAabb(body);
        body->activate(true);
        rt.seenVersion = t.Version();
        PlaceTriggers(b);
    }
    // Sleeping bodies are left as they are; writing velocities to them serves nothing.
    if (!body->isActive()) return;
    btVector3 v = body->getLinearVelocity();
    btVector3 w = body->getAngularVelocity();
    // Dividing rather than subtracting means that strong drag slows the body but never turns it
    // back. Drag 2 at 0.02 s gives a factor of 1 / 1.04, about 0.96.
    if (b.drag > 0.0f) v *= 1.0f / (1.0f + b.drag * dt);
    if (b.angularDrag > 0.0f) w *= 1.0f / (1.0f + b.angularDrag * dt);
    const float maxW = std::max(0.0f, b.maxAngularVelocity);
    // Scales the length down and keeps the axis. A length above the limit is above zero, so the
    // division is defined.
    if (w.length2() > maxW * maxW) w *= maxW / w.length();
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
    // The velocity from before the solver runs, which VelocityOf reports with contacts. After the
    // step it would already include the bounce.
    rt.preVelocity = FromBt(v);
}

void PhysicsWorld::PreTick(btDynamicsWorld* world, btScalar) {
    // Bullet derives kinematic velocities from its own transforms; ours come from the motion.
    auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
    for (Rigidbody* b : self->kinematic_) {
        b->Runtime().body->setLinearVelocity(ToBt(b->Runtime().kinematicVelocity));
        b->Runtime().body->setAngularVelocity(ToBt(b->Runtime().kinematicAngularVelocity));
    }
}

void PhysicsWorld::PullBodies() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PrefetchBodies(bodies_, i);
        Rigidbody* b = bodies_[i];
        RigidbodyRuntime& rt = b->Runtime();
        btRigidBody* body = rt.body.get();
        rt.velocityWritten = false;
        // Read before the requests are cleared on the next line, which happens for every body,
        // asleep or not.
        const bool moved = rt.hasMovePosition || rt.hasMoveRotation;
        rt.hasMovePosition = rt.hasMoveRotation = false;
        // A kinematic body's transform is normally the source of its motion, so it is written just
        // after a requested move. A dynamic one is written while awake.
        if (b->isKinematic ? !moved : !body->isActive()) continue;
        const Pose p = BodyPose(*b);
        Transform& t = *rt.transform;
        t.SetPositionAndRotation(p.position, p.rotation);
        // Takes note of our own write; otherwise the next push would read it as a move by game
        // code.
        rt.seenVersion = t.Version();
        // The parts moved along with the transform, so their versions changed without any change
        // of local pose. Marking them spares a sync of each.
        for (Collider* c : rt.solids) Seen(*c);
        for (Collider* c : rt.triggers) Seen(*c);
        // PushKinematic has already placed the triggers of a kinematic body.
        if (!b->isKinematic) PlaceTriggers(*b);
    }
}

// ---- The step ---------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    // Written as a negation so that NaN is turned away together with zero and negative lengths.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    stepLength_ = dt;
    // The size is read afresh on each turn, so a joint appended during the walk is reached too.
    for (size_t i = 0; i < joints_.size(); ++i) joints_[i]->PreStep(*this, dt);
    // Before PushBodies, so that bodies are simulated with their current parts. This is the pass
    // that also compares materials.
    SyncColliders(true);
    PushBodies(dt);
    for (WheelCollider* w : wheels_) w->PreStep(*this, dt);
    for (Joint* j : joints_) j->ApplyForces(*this, dt);
    // With zero substeps Bullet takes one step of exactly dt, with no saved-up time and no
    // interpolation.
    dynamics_->stepSimulation(dt, 0, dt);
    PullBodies();
    {
        // What the step moved is in the cache now; the next query would find it cold.
        std::vector<Collider*> reregister;
        SyncMoved(reregister);
        Reregister(reregister);
    }
    // A joint's break runs game code, which may destroy any joint: the walk holds them by Ref.
    jointWalk_.assign(joints_.begin(), joints_.end());
    for (const Ref<Joint>& j : jointWalk_)
        if (j) j->PostStep(*this, dt);
    jointWalk_.clear();
    CollectContacts();
    // Last, because delivery runs game code: poses, joints and the pair table are settled by then.
    contacts_.Deliver(*this);
}

// ---- Contacts ---------------------------------------------------------------------------------

void PhysicsWorld::RecordSweeps(const Rigidbody& b) {
    const RigidbodyRuntime& rt = b.Runtime();
    // Remembers the pose each part starts the step from. Bullet can only sweep convex shapes, so
    // others are left out.
    for (const auto* list : {&rt.solids, &rt.triggers})
        for (Collider* c : *list)
            if (c->Runtime().shape && c->Runtime().shape->isConvex())
                swept_.push_back({c, c->Runtime().shape.get(), ShapePose(*c)});
}

// Reports triggers that a fast shape passed right through during the step and so does not overlap
// at the end. Each recorded shape is swept from its old pose to its present one, and what it meets
// is touched like an ordinary contact.
void PhysicsWorld::SweepTriggers() {
    for (const SweptShape& s : swept_) {
        Collider* c = s.collider.Get();
        // A callback during the step may have switched it off or rebuilt it.
        if (!c || c->Runtime().world != this || c->Runtime().shape.get() != s.shape) continue;
        const btTransform to = ShapePose(*c);
        // No motion means no path; the ordinary manifolds cover overlap at rest.
        if (to.getOrigin() == s.from.getOrigin() && to.getRotation() == s.from.getRotation()) continue;
        pathHits_.clear();
        PathHits cb(pathHits_);
        dynamics_->convexSweepTest(static_cast<const btConvexShape*>(s.shape), s.from, to, cb, 0.0f);
        for (const auto& [object, child] : pathHits_) {
            Collider* other = ResolveCollider(object, child);
            if (!other || other->Runtime().world != this || !ShouldCollide(*c, *other)) continue;
            // At least one side must be a trigger; solids passing each other are left to Bullet's
            // own continuous detection.
            if (!c->Runtime().applied.isTrigger && !other->Runtime().applied.isTrigger) continue;
            // If a manifold has already touched this pair in this step, TouchPair changes nothing,
            // so there is no second event.
            TouchPair(c, other, true);
        }
    }
    swept_.clear();
}

bool PhysicsWorld::Heard(Collider& c) {
    // The answer holds until some object's listeners change or the collider is registered again.
    ColliderRuntime& rt = c.Runtime();
    const uint64_t epoch = GameObject::ContactListenerEpoch();
    if (rt.heardEpoch == epoch) return rt.heard;
    rt.heardEpoch = epoch;
    rt.heard = Listened(c);
    return rt.heard;
}

// Contacts of a part are also reported on its body's object, so both are asked. When they are the
// same object the first test has answered.
bool PhysicsWorld::Listened(const Collider& c) {
    const GameObject& own = c.gameObject();
    if (own.ContactListenerCount() > 0) return true;
    const Rigidbody* body = c.Runtime().body;
    return body && &body->gameObject() != &own && body->gameObject().ContactListenerCount() > 0;
}

// The body's linear velocity before the solver ran, without the turning of the part. A collider
// with no body counts as still.
Vector3 PhysicsWorld::VelocityOf(const Collider& c) const {
    if (const Rigidbody* b = c.Runtime().body) return b->Runtime().preVelocity;
    return Vector3(0.0f);
}

bool PhysicsWorld::Quiescent() const {
    // Standalone triggers and characters never sleep, so while one is registered the world is not
    // at rest.
    if (awakeObjects_ > 0) return false;
    for (const Rigidbody* b : bodies_)
        if (b->Runtime().body->isActive()) return false;
    return true;
}

// A part or a carried trigger is asleep when its body is. Without a body, a static solid counts as
// asleep, while a trigger or a character never does.
bool PhysicsWorld::Asleep(const Collider& c) const {
    if (const Rigidbody* b = c.Runtime().body) return !b->Runtime().body->isActive();
    return !c.IsCharacter() && !c.Runtime().applied.isTrigger;
}

void PhysicsWorld::AddPoint(int record, const btManifoldPoint& p, bool swapped, Collider* a, Collider* b) {
    // Bullet's normal points from body 1 to body 0; ours from the other collider to this one.
    ContactPoint cp;
    // The middle between the two surfaces, which may overlap or stand a little apart.
    cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
    cp.normal = FromBt(p.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
    cp.separation = p.getDistance();
    cp.thisCollider = a;
    cp.otherCollider = b;
    contacts_.AddPoint(static_cast<uint32_t>(record), cp, p.getAppliedImpulse());
}

// Marks a pair as touching in this step and returns its contact record, or -1 when nobody listens.
// The pair is tracked even then, so a listener added later sees a stay and not a false enter.
int PhysicsWorld::TouchPair(Collider* c0, Collider* c1, bool trigger) {
    // std::less orders unrelated pointers reliably, which plain < does not promise. The lower
    // address comes first, so a pair has one entry whichever way round Bullet reports it.
    const bool swapped = std::less<Collider*>()(c1, c0);
    Collider* a = swapped ? c1 : c0;
    Collider* b = swapped ? c0 : c1;
    bool inserted = false;
    PairState& s = pairs_.FindOrAdd(a, b, inserted);
    // The first touch in a step makes the event. Further manifolds of the same pair, as with
    // several child shapes, add their points to that record.
    if (s.step != step_) {
        s.step = step_;
        s.trigger = trigger;
        s.event = -1;
        if (Heard(*a) || Heard(*b))
            s.event = static_cast<int>(contacts_.Add(inserted ? ContactKind::Enter : ContactKind::Stay,
                                                     trigger, a, b, VelocityOf(*a), VelocityOf(*b)));
    }
    return s.event;
}

// Thousands of manifolds, their objects, colliders and pair states outgrow the near caches, and each
// is reached through the one before: ask for each link a few manifolds before the pass needs it.
void PhysicsWorld::PrefetchManifolds(btPersistentManifold* const* manifolds, int i, int count) {
    // Each stage reads what the one before it requested four manifolds earlier, so these distances
    // have to keep their order.
    constexpr int kManifold = 12, kObjects = 8, kPair = 4;
    if (i + kManifold < count) {
        const btManifoldPoint* cache = &manifolds[i + kManifold]->getContactPoint(0);
        __builtin_prefetch(&cache->m_distance1);
        __builtin_prefetch(cache + MANIFOLD_CACHE_SIZE);  // the bodies and the point count
    }
    // Most manifolds of a large pile hold no point: their objects and pairs are not needed.
    if (i + kObjects < count && manifolds[i + kObjects]->getNumContacts() > 0) {
        const btPersistentManifold* m = manifolds[i + kObjects];
        for (const btCollisionObject* o : {m->getBody0(), m->getBody1()}) {
            __builtin_prefetch(ObjectFields::Flags(o));
            __builtin_prefetch(ObjectFields::User(o));
        }
    }
    if (i + kPair < count && manifolds[i + kPair]->getNumContacts() > 0) {
        const btPersistentManifold* m = manifolds[i + kPair];
        Collider* a = SingleCollider(m->getBody0());
        Collider* b = SingleCollider(m->getBody1());
        if (!a || !b) return;
        __builtin_prefetch(&a->Runtime().heardEpoch);
        __builtin_prefetch(&b->Runtime().heardEpoch);
        // The same order that TouchPair uses; otherwise a different table entry would be
        // requested.
        if (std::less<Collider*>()(b, a)) std::swap(a, b);
        pairs_.Prefetch(a, b);
    }
}

void PhysicsWorld::CollectContacts() {
    ++step_;
    // Before the early return, so that a world at rest does not deliver the last step's records
    // again.
    contacts_.Clear();
    // Every manifold would be skipped and every pair kept as it was.
    if (Quiescent()) return;
    const int count = dispatcher_->getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher_->getInternalManifoldPointer();
    for (int i = 0; i < count; ++i) {
        PrefetchManifolds(manifolds, i, count);
        const btPersistentManifold* m = manifolds[i];
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->isActive() && !o1->isActive()) continue;  // asleep: the pair stays as it was
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // Solids count as touching within the contact offset, while a trigger needs real overlap,
        // a distance of zero or less.
        const float reach = trigger ? 0.0f : kContactOffset;
        Collider* s0 = SingleCollider(o0);
        Collider* s1 = SingleCollider(o1);
        if (s0 && s1) {
            // One collider on each side: one pair for the whole manifold.
            int first = -1;
            for (int j = 0; j < points && first < 0; ++j)
                if (m->getContactPoint(j).getDistance() <= reach) first = j;
            // No point within reach: the pair is not stamped for this step, and the erase pass
            // below can end it.
            if (first < 0 || s0 == s1) continue;
            const int record = TouchPair(s0, s1, trigger);
            if (record < 0 || trigger) continue;
            // Points as seen from the pair's first collider, the lower address.
            const bool swapped = std::less<Collider*>()(s1, s0);
            Collider* a = swapped ? s1 : s0;
            Collider* b = swapped ? s0 : s1;
            // Points before the first match were already found out of reach.
            for (int j = first; j < points; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                if (p.getDistance() <= reach) AddPoint(record, p, swapped, a, b);
            }
            continue;
        }
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > reach) continue;
            // In a compound each point may belong to a different child, so the pair is worked out
            // point by point from the child indices.
            Collider* c0 = ResolveCollider(o0, p.m_index0);
            Collider* c1 = ResolveCollider(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const int record = TouchPair(c0, c1, trigger);
            if (record < 0 || trigger) continue;
            const bool swapped = std::less<Collider*>()(c1, c0);
            AddPoint(record, p, swapped, swapped ? c1 : c0, swapped ? c0 : c1);
        }
    }
    // Must run before the erase pass, since the pairs it touches need this step's stamp to be
    // kept. A trigger that was passed through thus gets its enter now and its exit in a later
    // step.
    SweepTriggers();
    pairs_.EraseIf([this](const PairTable::Entry& e) {
        if (e.state.step == step_) return false;
        Collider* a = e.a;
        Collider* b = e.b;
        // Manifolds of sleeping objects were skipped above, so an old stamp does not mean that
        // these two have parted.
        if (Asleep(*a) && Asleep(*b)) return false;
        // The pair is erased whether or not anyone listens; only the exit record depends on that.
        if (Heard(*a) || Heard(*b))
            contacts_.Add(ContactKind::Exit, e.state.trigger, a, b, VelocityOf(*a), VelocityOf(*b));
        return true;
    });
}

// ---- Joints and wheels ------------------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint& j) {
    // Adding a joint twice would run its forces twice per step, so a known one is ignored.
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    // While the joint is still on the list it lets go of the world; after that nothing here refers
    // to it.
    j.Disconnect(*this);
    std::erase(joints_, &j);
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    // As with joints, a wheel is listed once however often it is added.
    if (std::find(wheels_.begin(), wheels_.end(), &w) == wheels_.end()) wheels_.push_back(&w);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    std::erase(wheels_, &w);
}

}  // namespace engine
