// 500 boxes of 0.5 m dropped in a stack onto a floor, stepped at 1/90 s through the engine's physics
// layer and through a plain Bullet world holding the same bodies. Counters report the time per step
// of each and their ratio, while the stack is awake and once it sleeps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 90.0f;
constexpr int kColumns = 10, kRows = 10, kLayers = 5;  // 500 boxes
constexpr float kSize = 0.5f, kGap = 0.01f;
// Bullet multiplies frictions; this gives the engine's default combined friction of 0.6.
const float kFriction = std::sqrt(0.6f);

Vector3 BoxPosition(int i) {
    const int x = i % kColumns, z = (i / kColumns) % kRows, y = i / (kColumns * kRows);
    return Vector3((x - kColumns / 2) * (kSize + kGap), kSize * 0.5f + y * (kSize + kGap) + kGap,
                   (z - kRows / 2) * (kSize + kGap));
}

struct EngineScene {
    World world;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> bodies;
    EngineScene() {
        physics = world.GetSubsystem<PhysicsWorld>();
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(50, 1, 50);
        for (int i = 0; i < kColumns * kRows * kLayers; ++i) {
            GameObject* g = GameObject::Create("Box");
            g->transform().SetPosition(BoxPosition(i));
            g->AddComponent<BoxCollider>()->size = Vector3(kSize);
            bodies.push_back(g->AddComponent<Rigidbody>());
        }
    }
    void Step() { physics->PhysicsStep(kStep); }
    bool Asleep() const {
        for (const Rigidbody* b : bodies)
            if (!b->IsSleeping()) return false;
        return true;
    }
};

// The same bodies with Bullet's defaults and the engine's sleeping thresholds.
struct PlainScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(25, 0.5f, 25)};
    btBoxShape boxShape{btVector3(kSize * 0.5f, kSize * 0.5f, kSize * 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    PlainScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        boxShape.setMargin(0.04f);
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
        floorInfo.m_friction = kFriction;
        floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(floorInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kColumns * kRows * kLayers; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            const Vector3 p = BoxPosition(i);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_friction = kFriction;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~PlainScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
    bool Asleep() const {
        for (size_t i = 1; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) return false;
        return true;
    }
};

template <class F>
double Seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(benchmark::State& state, double engine, double plain, int steps) {
    state.counters["engine_ms_per_step"] = engine * 1e3 / steps;
    state.counters["bullet_ms_per_step"] = plain * 1e3 / steps;
    state.counters["engine_over_bullet"] = plain > 0 ? engine / plain : 0;
}

void BM_StackAwake(benchmark::State& state) {
    constexpr int kSteps = 900;
    for (auto _ : state) {
        EngineScene ours;
        PlainScene plain;
        double engine = 0, bullet = 0;
        // Interleaved, so both see the same machine load.
        for (int i = 0; i < kSteps; ++i) {
            engine += Seconds([&] { ours.Step(); });
            bullet += Seconds([&] { plain.Step(); });
        }
        Report(state, engine, bullet, kSteps);
    }
}
BENCHMARK(BM_StackAwake)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StackAsleep(benchmark::State& state) {
    constexpr int kSettle = 2400, kSteps = 300;
    for (auto _ : state) {
        EngineScene ours;
        PlainScene plain;
        for (int i = 0; i < kSettle && !(ours.Asleep() && plain.Asleep()); ++i) {
            ours.Step();
            plain.Step();
        }
        state.counters["engine_asleep"] = ours.Asleep() ? 1 : 0;
        state.counters["bullet_asleep"] = plain.Asleep() ? 1 : 0;
        double engine = 0, bullet = 0;
        for (int i = 0; i < kSteps; ++i) {
            engine += Seconds([&] { ours.Step(); });
            bullet += Seconds([&] { plain.Step(); });
        }
        Report(state, engine, bullet, kSteps);
    }
}
BENCHMARK(BM_StackAsleep)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
