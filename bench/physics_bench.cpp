// The engine's physics layer against a plain Bullet world holding the same bodies.
//
// Stacks: N boxes of 0.5 m (mass 1) fill the first N cells of a side^3 grid (side = ceil(cbrt(N)), x
// outermost, then y, then z), centred at (0.6x - 0.3 side, 0.5 + 0.6y, 0.6z - 0.3 side), above a static
// 100 x 1 x 100 m floor whose top is at 0. Both sides keep Bullet's default friction, restitution,
// damping and sleeping thresholds and run 900 steps of 1/90 s, one substep each; a second case turns
// sleeping off on both sides, so the work stays the same however long it runs. Steps are interleaved so
// both sides see the same machine load.
//
// Rays: closest-hit rays through static clutter, through the public query against Bullet's rayTest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 90.0f;
constexpr int kSteps = 900;
constexpr float kBox = 0.5f;

// Bullet's own defaults, given to the engine's side too.
const btRigidBody::btRigidBodyConstructionInfo kDefaults(1, nullptr, nullptr);

Vector3 Cell(int i, int side) {
    const int x = i / (side * side), y = (i / side) % side, z = i % side;
    const float half = 0.3f * static_cast<float>(side);
    return Vector3(0.6f * x - half, 0.5f + 0.6f * y, 0.6f * z - half);
}

int Side(int n) {
    int side = static_cast<int>(std::cbrt(static_cast<double>(n)));
    while (side * side * side < n) ++side;
    return side;
}

struct EngineStack {
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> bodies;
    EngineStack(int n, bool sleeping) {
        physics = world.GetSubsystem<PhysicsWorld>();
        // Averaged frictions of 0.25 are what Bullet's product of its default 0.5s gives.
        auto material = std::make_shared<PhysicMaterial>();
        material->dynamicFriction = material->staticFriction = kDefaults.m_friction * kDefaults.m_friction;
        material->bounciness = kDefaults.m_restitution;
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition(Vector3(0, -0.5f, 0));
        auto* floorBox = floor->AddComponent<BoxCollider>();
        floorBox->size = Vector3(100, 1, 100);
        floorBox->material = material;
        const int side = Side(n);
        for (int i = 0; i < n; ++i) {
            GameObject* g = GameObject::Create("Box");
            g->transform().SetPosition(Cell(i, side));
            auto* box = g->AddComponent<BoxCollider>();
            box->size = Vector3(kBox);
            box->material = material;
            auto* body = g->AddComponent<Rigidbody>();
            body->drag = kDefaults.m_linearDamping;
            body->angularDrag = kDefaults.m_angularDamping;
            body->maxAngularVelocity = std::numeric_limits<float>::infinity();
            bodies.push_back(body);
        }
        for (Rigidbody* b : bodies) {
            btRigidBody& rb = *b->Runtime().body;
            rb.setSleepingThresholds(kDefaults.m_linearSleepingThreshold,
                                     kDefaults.m_angularSleepingThreshold);
            if (!sleeping) rb.forceActivationState(DISABLE_DEACTIVATION);
        }
    }
    void Step() { physics->PhysicsStep(kStep); }
    int Awake() const {
        int awake = 0;
        for (const Rigidbody* b : bodies) awake += b->IsSleeping() ? 0 : 1;
        return awake;
    }
};

struct PlainStack {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(kBox * 0.5f, kBox * 0.5f, kBox * 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    PlainStack(int n, bool sleeping) {
        world.setGravity(btVector3(0, -9.81f, 0));
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
        floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        const int side = Side(n);
        for (int i = 0; i < n; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            const Vector3 p = Cell(i, side);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            if (!sleeping) bodies.back()->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
        }
    }
    ~PlainStack() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
    int Awake() const {
        int awake = 0;
        for (size_t i = 1; i < bodies.size(); ++i) awake += bodies[i]->isActive() ? 1 : 0;
        return awake;
    }
};

// Contact points in a world's manifolds: equal on both sides when they simulate the same stack.
int ContactPoints(btDynamicsWorld& w) {
    btDispatcher& d = *w.getDispatcher();
    int points = 0;
    for (int i = 0; i < d.getNumManifolds(); ++i) points += d.getManifoldByIndexInternal(i)->getNumContacts();
    return points;
}

template <class F>
double Seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Stack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool sleeping = state.range(1) != 0;
    for (auto _ : state) {
        EngineStack ours(n, sleeping);
        PlainStack plain(n, sleeping);
        double engine = 0, bullet = 0;
        for (int i = 0; i < kSteps; ++i) {
            engine += Seconds([&] { ours.Step(); });
            bullet += Seconds([&] { plain.Step(); });
        }
        state.counters["engine_ms_per_step"] = engine * 1e3 / kSteps;
        state.counters["bullet_ms_per_step"] = bullet * 1e3 / kSteps;
        state.counters["engine_over_bullet"] = bullet > 0 ? engine / bullet : 0;
        state.counters["engine_awake_at_end"] = ours.Awake();
        state.counters["bullet_awake_at_end"] = plain.Awake();
        state.counters["engine_points_at_end"] = ContactPoints(ours.physics->Dynamics());
        state.counters["bullet_points_at_end"] = ContactPoints(plain.world);
    }
}
BENCHMARK(BM_Stack)
    ->ArgNames({"boxes", "sleeping"})
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 500 boxes resting side by side on the floor, kept awake, 10 of them with a component that hears
// every contact stay; against the same world with no listener at all. Reports the cost per step of
// each and their ratio, and the stays heard per step.
class StayCounter : public Behaviour {
public:
    int* stays = nullptr;
    void OnCollisionStay(const Collision& c) override { *stays += c.contactCount() > 0 ? 1 : 0; }
};

struct RestingRow {
    World world;
    PhysicsWorld* physics = nullptr;
    int stays = 0;
    explicit RestingRow(int listeners) {
        physics = world.GetSubsystem<PhysicsWorld>();
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(100, 1, 100);
        for (int i = 0; i < 500; ++i) {
            GameObject* g = GameObject::Create("Box");
            g->transform().SetPosition(Vector3(0.6f * (i % 23) - 7, kBox * 0.5f, 0.6f * (i / 23) - 7));
            g->AddComponent<BoxCollider>()->size = Vector3(kBox);
            g->AddComponent<Rigidbody>()->Runtime().body->forceActivationState(DISABLE_DEACTIVATION);
            if (i % (500 / 10) == 0 && listeners-- > 0) g->AddComponent<StayCounter>()->stays = &stays;
        }
    }
    void Step() { physics->PhysicsStep(kStep); }
};

void BM_ContactDispatch(benchmark::State& state) {
    constexpr int kSettle = 60, kMeasured = 600;
    for (auto _ : state) {
        RestingRow heard(10), unheard(0);
        for (int i = 0; i < kSettle; ++i) {
            heard.Step();
            unheard.Step();
        }
        heard.stays = 0;
        double with = 0, without = 0;
        for (int i = 0; i < kMeasured; ++i) {
            with += Seconds([&] { heard.Step(); });
            without += Seconds([&] { unheard.Step(); });
        }
        state.counters["listeners_ms_per_step"] = with * 1e3 / kMeasured;
        state.counters["none_ms_per_step"] = without * 1e3 / kMeasured;
        state.counters["listeners_over_none"] = without > 0 ? with / without : 0;
        state.counters["stays_per_step"] = static_cast<double>(heard.stays) / kMeasured;
    }
}
BENCHMARK(BM_ContactDispatch)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 static colliders (boxes, spheres, capsules) scattered in a 20 m cube, and rays between random
// points on its faces: most cross several bounds and stop at the first solid. The hit shares differ
// by the grazing rays that Bullet's cast takes for hits a few millimetres off the surface.
constexpr int kClutter = 200, kRays = 2000;

struct Ray2 {
    Vector3 from, to;
};

std::vector<Ray2> ClutterRays() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    std::vector<Ray2> rays;
    for (int i = 0; i < kRays; ++i)
        rays.push_back({Vector3(u(rng), u(rng), -12), Vector3(u(rng), u(rng), 12)});
    return rays;
}

struct Placed {
    int kind;
    Vector3 at;
    float size;
};

std::vector<Placed> ClutterLayout() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f), s(0.3f, 1.5f);
    std::vector<Placed> out;
    for (int i = 0; i < kClutter; ++i) out.push_back({i % 3, Vector3(u(rng), u(rng), u(rng)), s(rng)});
    return out;
}

void BM_ClosestRay(benchmark::State& state) {
    const auto layout = ClutterLayout();
    const auto rays = ClutterRays();
    World world;
    PhysicsWorld* physics = world.GetSubsystem<PhysicsWorld>();
    for (const Placed& p : layout) {
        GameObject* g = GameObject::Create("Clutter");
        g->transform().SetPosition(p.at);
        if (p.kind == 0) g->AddComponent<BoxCollider>()->size = Vector3(p.size);
        if (p.kind == 1) g->AddComponent<SphereCollider>()->radius = p.size * 0.5f;
        if (p.kind == 2) {
            auto* c = g->AddComponent<CapsuleCollider>();
            c->radius = p.size * 0.25f;
            c->height = p.size;
        }
    }
    physics->PhysicsStep(kStep);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld plain(&dispatcher, &broadphase, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const Placed& p : layout) {
        if (p.kind == 0) shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1) * p.size * 0.5f));
        if (p.kind == 1) shapes.push_back(std::make_unique<btSphereShape>(p.size * 0.5f));
        if (p.kind == 2) shapes.push_back(std::make_unique<btCapsuleShape>(p.size * 0.25f, p.size * 0.5f));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->getWorldTransform().setOrigin(btVector3(p.at.x, p.at.y, p.at.z));
        plain.addCollisionObject(objects.back().get());
    }
    plain.updateAabbs();

    double engine = 0, bullet = 0, sync = 0;
    int engineHits = 0, bulletHits = 0;
    for (auto _ : state) {
        engine += Seconds([&] {
            for (const Ray2& r : rays) {
                RaycastHit hit;
                engineHits +=
                    Physics::Raycast(r.from, r.to - r.from, hit, Vec3::Distance(r.from, r.to)) ? 1 : 0;
            }
        });
        bullet += Seconds([&] {
            for (const Ray2& r : rays) {
                const btVector3 from(r.from.x, r.from.y, r.from.z), to(r.to.x, r.to.y, r.to.z);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                plain.rayTest(from, to, cb);
                bulletHits += cb.hasHit() ? 1 : 0;
            }
        });
        sync += Seconds([&] {
            for (int i = 0; i < kRays; ++i) physics->SyncPending();
        });
    }
    const double rayCount = static_cast<double>(state.iterations()) * kRays;
    state.counters["engine_us_per_ray"] = engine * 1e6 / rayCount;
    state.counters["bullet_us_per_ray"] = bullet * 1e6 / rayCount;
    state.counters["engine_over_bullet"] = bullet > 0 ? engine / bullet : 0;
    state.counters["sync_us"] = sync * 1e6 / rayCount;
    state.counters["engine_hit_share"] = engineHits / rayCount;
    state.counters["bullet_hit_share"] = bulletHits / rayCount;
    for (auto& o : objects) plain.removeCollisionObject(o.get());
}
BENCHMARK(BM_ClosestRay)->Unit(benchmark::kMillisecond);

// The check before a query when little has changed, with the caches as a frame of other work leaves
// them: the 200 clutter colliders, 100 small boxes drifting without gravity (moved by the simulator)
// and a kinematic body of three boxes turned by code, as a held gun is. Each round steps the world,
// turns the body, walks 2 MB of other data, then times the first sync (what a shot pays) and a
// second one with nothing changed since.
void BM_SyncAfterStep(benchmark::State& state) {
    World world;
    PhysicsWorld* physics = world.GetSubsystem<PhysicsWorld>();
    for (const Placed& p : ClutterLayout()) {
        GameObject* g = GameObject::Create("Clutter");
        g->transform().SetPosition(p.at);
        g->AddComponent<BoxCollider>()->size = Vector3(p.size);
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 100; ++i) {
        GameObject* g = GameObject::Create("Drifter");
        g->transform().SetPosition(Vector3(40.0f + 10.0f * u(rng), 10.0f * u(rng), 10.0f * u(rng)));
        g->AddComponent<BoxCollider>()->size = Vector3(0.02f, 0.02f, 0.06f);
        auto* body = g->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->SetVelocity(Vec3::Normalized(Vector3(u(rng), u(rng), u(rng))) * 1.5f);
    }
    GameObject* held = GameObject::Create("Held");
    held->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 3; ++i) {
        GameObject* part = GameObject::Create("Part", &held->transform());
        part->transform().SetLocalPosition(Vector3(0, 0, 0.1f * i));
        part->AddComponent<BoxCollider>()->size = Vector3(0.05f);
    }
    std::vector<uint64_t> other(2 << 20 >> 3, 1);
    uint64_t sink = 0;
    double cold = 0, warm = 0;
    for (auto _ : state) {
        physics->PhysicsStep(kStep);
        held->transform().Rotate(Vector3(0, 1, 0), 1.0f, Space::World);
        for (uint64_t& v : other) sink += v++;
        cold += Seconds([&] { physics->SyncPending(); });
        warm += Seconds([&] { physics->SyncPending(); });
    }
    benchmark::DoNotOptimize(sink);
    const double rounds = static_cast<double>(state.iterations());
    state.counters["cold_sync_us"] = cold * 1e6 / rounds;
    state.counters["warm_sync_us"] = warm * 1e6 / rounds;
}
BENCHMARK(BM_SyncAfterStep)->Unit(benchmark::kMillisecond);

// The player's capsule (0.1 m radius, 1 mm skin) standing on a thin box floor, moved as gravity
// moves it every frame: a small step down onto the floor it already stands on. Reports the cost of one
// move, and of one move walking along the floor.
void BM_GroundedCapsule(benchmark::State& state) {
    const bool walking = state.range(0) != 0;
    World world;
    PhysicsWorld* physics = world.GetSubsystem<PhysicsWorld>();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetLocalScale(Vector3(100, 0.1f, 100));
    floor->AddComponent<BoxCollider>();
    GameObject* player = GameObject::Create("Player");
    player->transform().SetPosition(Vector3(0, 0.05f, 0));
    auto* cc = player->AddComponent<CharacterController>();
    cc->skinWidth = 0.001f;
    cc->radius = 0.1f;
    cc->height = 1.6f;
    cc->center = Vector3(0, 0.8f, 0);
    cc->stepOffset = 0.1f;
    cc->minMoveDistance = 0.0f;
    physics->PhysicsStep(kStep);
    const Vector3 fall(0, -9.81f * kStep * kStep, 0);
    for (int i = 0; i < 10; ++i) cc->Move(fall);
    const Vector3 walk = walking ? Vector3(1.4f * kStep, 0, 0) : Vector3(0.0f);
    int grounded = 0, moves = 0;
    for (auto _ : state) {
        // Back and forth, so a long run stays on the floor.
        const float sign = (moves / 500) % 2 == 0 ? 1.0f : -1.0f;
        cc->Move(fall + walk * sign);
        grounded += cc->isGrounded() ? 1 : 0;
        ++moves;
    }
    state.counters["grounded_share"] = moves > 0 ? static_cast<double>(grounded) / moves : 0;
    state.counters["feet_y"] = player->transform().Position().y;
}
BENCHMARK(BM_GroundedCapsule)->ArgName("walking")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
