// 200 grabbables inside one hand's trigger, entered through physics: one frame of a hand's candidate
// work, that is the near and remote refreshes of its finder and the grabber's candidate step (the
// closest-candidate callbacks and its grab-input check). Goal: under 20 us per hand.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/xr/SimulatedXR.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbableEvents.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"

namespace {

using namespace engine;

constexpr int kGrabbables = 200;

struct HandScene {
    World world;
    Tarn::Grabber* grabber = nullptr;
    Tarn::GrabbablesInTrigger* finder = nullptr;

    HandScene() {
        SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
        Tarn::InputBridge::Instance()->CheckFixedDeltaTime = false;
        world.BeginBuild(world.ActiveScene());
        GameObject* hand = GameObject::Create("Hand");
        hand->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        auto* body = hand->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* sphere = hand->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.5f;
        finder = hand->AddComponent<Tarn::GrabbablesInTrigger>();
        grabber = hand->AddComponent<Tarn::Grabber>();
        grabber->HandSide = Tarn::ControllerHand::Right;
        // Small cubes in a loose 6 x 6 x 6 grid well inside the sphere, each with a reacting component.
        for (int i = 0; i < kGrabbables; ++i) {
            GameObject* g = GameObject::Create("Cube");
            const Vector3 cell(i % 6, (i / 6) % 6, i / 36);
            g->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f) + (cell - Vector3(2.5f)) * 0.08f);
            g->AddComponent<Rigidbody>()->useGravity = false;
            g->AddComponent<BoxCollider>()->size = Vector3(0.02f);
            auto* grabbable = g->AddComponent<Tarn::Grabbable>();
            grabbable->RemoteGrabbable = true;
            g->AddComponent<Tarn::GrabbableEvents>();
        }
        world.EndBuild();
        world.StepFrames(3, 1.0f / 90.0f);
    }
};

void BM_HandCandidateFrame(benchmark::State& state) {
    HandScene scene;
    if (scene.finder->NearbyGrabbables.Count() != kGrabbables) {
        state.SkipWithError("not every grabbable entered the trigger");
        return;
    }
    for (auto _ : state) {
        scene.finder->UpdateNearbyGrabbables();
        scene.finder->UpdateClosestRemoteGrabbable();
        scene.grabber->UpdateClosestGrabbables();
        benchmark::DoNotOptimize(scene.grabber->InputCheckGrab());
    }
    state.counters["candidates"] = static_cast<double>(scene.finder->ValidGrabbables.Count());
}
BENCHMARK(BM_HandCandidateFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
