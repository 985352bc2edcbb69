// One hand's full auto-pose search with nothing in reach, among 60 colliders spread around it, and the
// bare loop it is made of (1500 sphere overlaps, each after a joint turn) for comparison. Target: the
// search under 3 ms.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/hands/poses/AutoPoser.h"
#include "game/hands/poses/HandPoser.h"
#include "scenes/hands/HandModelBuilder.h"

namespace {

using namespace engine;

constexpr int kColliders = 60;

struct HandScene {
    World world;
    Tarn::AutoPoser* autoPoser = nullptr;
    Tarn::HandPoser* poser = nullptr;

    HandScene() {
        Tarn::HandModelOptions o;
        o.animator = false;
        GameObject* hand = Tarn::BuildHandModel("Hand", nullptr, o);
        hand->transform().SetPosition(Vector3(0, 1, 0));
        autoPoser = hand->GetComponent<Tarn::AutoPoser>();
        poser = hand->GetComponent<Tarn::HandPoser>();
        // A ring of boxes and balls around the hand, none within its reach.
        for (int i = 0; i < kColliders; ++i) {
            GameObject* g = GameObject::Create("Prop");
            const float a = i * 6.2831853f / kColliders;
            g->transform().SetPosition(
                Vector3(std::cos(a) * 1.5f, 0.5f + (i % 4) * 0.4f, std::sin(a) * 1.5f));
            if (i % 2)
                g->AddComponent<BoxCollider>()->size = Vector3(0.3f);
            else
                g->AddComponent<SphereCollider>()->radius = 0.2f;
        }
        world.Step(1.0f / 90.0f);
    }
};

void BM_AutoPoseSearchNothingInReach(benchmark::State& state) {
    HandScene scene;
    for (auto _ : state) {
        auto pose = scene.autoPoser->GetAutoPose();
        benchmark::DoNotOptimize(pose);
    }
    state.counters["passes"] = scene.autoPoser->PassCount();
}
BENCHMARK(BM_AutoPoseSearchNothingInReach)->Unit(benchmark::kMillisecond);

void BM_BareOverlapAndTurnLoop(benchmark::State& state) {
    HandScene scene;
    Transform& joint = *scene.poser->IndexJoints[2];
    const Quaternion target = Quat::Euler(90, 0, 0);
    for (auto _ : state) {
        size_t hits = 0;
        for (int i = 0; i < Tarn::AutoPoser::kMaxPasses * 5; ++i) {
            joint.SetLocalRotation(Quat::RotateTowards(joint.LocalRotation(), target, 1.0f));
            hits += Physics::OverlapSphere(joint.Position(), 0.00875f, LayerMask::AllLayers,
                                           QueryTriggerInteraction::Ignore)
                        .size();
        }
        joint.SetLocalRotation(Quat::Identity());
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BareOverlapAndTurnLoop)->Unit(benchmark::kMillisecond);

}  // namespace
