// An automatic pistol held by the right hand fires at 20 shots a second (100 frames a second) while it
// turns and sweeps its ray over 200 colliders standing in a ring: static, kinematic and dynamic ones,
// some with health. Every shot plays its sound, flashes, throws a casing and leaves a hole that lives
// 10 s. After 15 s of game time the counters give the cost of a shot inside the trigger handling (its
// ray included) with its heap allocations, of the ray alone, of a whole frame, and the number of holes
// alive.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/xr/SimulatedXR.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"
#include "game/weapons/BulletHole.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 0.01f;
constexpr int kTargets = 200;
constexpr float kRingRadius = 8.0f;
constexpr float kSweepDegreesPerSecond = 60.0f;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Times every trigger call that lets a shot out, and the same ray once more on its own.
class TimedGun : public Tarn::RaycastWeapon {
public:
    double shotMicros = 0, rayMicros = 0;
    int64_t shotAllocations = 0;
    int shotsTimed = 0;

    void OnTrigger(float value) override {
        const float before = GetLastShotTime();
        const int64_t allocations = tarn::test::AllocationCounter::TotalAllocations();
        const auto t0 = Clock::now();
        RaycastWeapon::OnTrigger(value);
        const auto t1 = Clock::now();
        if (GetLastShotTime() == before) return;
        shotMicros += Micros(t1 - t0);
        shotAllocations += tarn::test::AllocationCounter::TotalAllocations() - allocations;
        ++shotsTimed;
        const Transform* muzzle = GetMuzzlePointTransform();
        RaycastHit hit;
        const auto r0 = Clock::now();
        benchmark::DoNotOptimize(Physics::Raycast(muzzle->Position(), muzzle->Forward(), hit, MaxRange,
                                                  ValidLayers, QueryTriggerInteraction::Ignore));
        rayMicros += Micros(Clock::now() - r0);
    }
};

// Turns the held gun about the vertical axis; the grab relays the right controller's input to it.
class Sweep : public Behaviour {
public:
    Ref<Tarn::RaycastWeapon> gun;
    void Update() override {
        gun->transform().Rotate(Vector3(0, 1, 0), kSweepDegreesPerSecond * Time::DeltaTime(), Space::World);
    }
};

void BM_AutomaticGunSweep(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
        Tarn::InputBridge::Instance()->CheckFixedDeltaTime = false;

        GameObject* hitFX = weapons::MakeHitFXTemplate(10.0f);
        GameObject* projectile = weapons::MakeProjectileTemplate(hitFX);
        GameObject* casing = weapons::MakeCasingTemplate();

        world.BeginBuild(world.ActiveScene());
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
        for (int i = 0; i < kTargets; ++i) {
            const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kTargets;
            GameObject* g = GameObject::Create("Target");
            g->transform().SetPosition(
                Vector3(std::sin(angle) * kRingRadius, 1.2f, std::cos(angle) * kRingRadius));
            g->transform().SetLocalScale(Vector3(0.25f, 1.0f, 0.25f * (1 + i % 2)));
            g->AddComponent<BoxCollider>();
            switch (i % 3) {
                case 0:
                    g->isStatic = true;
                    break;
                case 1:
                    g->AddComponent<Rigidbody>()->isKinematic = true;
                    break;
                default: {
                    auto* body = g->AddComponent<Rigidbody>();
                    body->mass = 200;
                    body->useGravity = false;
                    body->drag = 5;
                }
            }
            if (i % 4 == 0) {
                auto* health = g->AddComponent<Tarn::Damageable>();
                health->DestroyOnDeath = false;
                health->Respawn = true;
                health->RespawnTime = 1;
            }
        }
        auto* gun = weapons::MakePistol<TimedGun>(hitFX, projectile, casing);
        gun->FiringMethod = Tarn::FiringType::Automatic;
        gun->FiringRate = 0.049f;
        gun->MaxRange = 25;
        gun->transform().SetPosition(Vector3(0, 1.2f, 0));
        gun->GetComponent<Rigidbody>()->isKinematic = true;
        auto* grabbable = gun->GetComponent<Tarn::Grabbable>();
        grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
        GameObject* handObject = GameObject::Create("RightHand");
        handObject->transform().SetPosition(gun->transform().Position());
        handObject->AddComponent<Rigidbody>()->isKinematic = true;
        auto* grabber = handObject->AddComponent<Tarn::Grabber>();
        grabber->HandSide = Tarn::ControllerHand::Right;
        handObject->AddComponent<Sweep>()->gun = gun;
        world.EndBuild();
        SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 1.0f);
        world.Step(kFrame);
        grabber->GrabGrabbable(grabbable);
        SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, 1.0f);

        const int frames = static_cast<int>(15.0f / kFrame);
        const auto f0 = Clock::now();
        world.StepFrames(frames, kFrame);
        const double frameMicros = Micros(Clock::now() - f0) / frames;

        const double shots = gun->shotsTimed;
        state.counters["shots"] = shots;
        state.counters["us_per_shot"] = shots ? gun->shotMicros / shots : 0;
        state.counters["us_per_ray"] = shots ? gun->rayMicros / shots : 0;
        state.counters["allocs_per_shot"] = shots ? static_cast<double>(gun->shotAllocations) / shots : 0;
        state.counters["us_per_frame"] = frameMicros;
        state.counters["holes_alive"] = static_cast<double>(FindObjectsOfType<Tarn::BulletHole>().size());
    }
}
BENCHMARK(BM_AutomaticGunSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two object trees a shot makes, on their own: the "HitFX" copy stuck to a box, and the
// positional one-shot of the shot sound. One pair every five frames of 0.01 s, as the gun makes them
// at 20 shots a second; the holes live 10 s, so about 200 effects are alive.
void BM_HitEffectAndShotSound(benchmark::State& state) {
    World world;
    GameObject* hitFX = weapons::MakeHitFXTemplate(10.0f);
    world.BeginBuild(world.ActiveScene());
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<BoxCollider>();
    box->isStatic = true;
    auto* utils = GameObject::Create("Utils")->AddComponent<Tarn::VRUtils>();
    world.EndBuild();
    auto shotSound = AudioClip::Create("Shot", 44100 * 4 / 10, 1, 44100);
    auto* collider = box->GetComponent<Collider>();
    const Quaternion facing(1, 0, 0, 0);
    double micros = 0;
    int64_t made = 0, allocated = 0;
    for (auto _ : state) {
        const int64_t before = tarn::test::AllocationCounter::TotalAllocations();
        const auto t0 = Clock::now();
        utils->PlaySpatialClipAt(shotSound, Vector3(0, 1, 0), 0.75f, 1.0f);
        GameObject* fx = Instantiate(*hitFX, Vector3(0, 0.5f, 0), facing);
        fx->GetComponent<Tarn::BulletHole>()->TryAttachTo(collider);
        micros += Micros(Clock::now() - t0);
        allocated += tarn::test::AllocationCounter::TotalAllocations() - before;
        ++made;
        world.StepFrames(5, kFrame);
    }
    state.counters["us_per_pair"] = made ? micros / static_cast<double>(made) : 0;
    state.counters["allocs_per_pair"] = made ? static_cast<double>(allocated) / static_cast<double>(made) : 0;
    state.counters["holes_alive"] = static_cast<double>(FindObjectsOfType<Tarn::BulletHole>().size());
}
BENCHMARK(BM_HitEffectAndShotSound)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
