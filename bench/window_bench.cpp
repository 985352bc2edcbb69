// One frame of an arena-sized scene drawn by the OpenGL renderer: 200 props over four materials,
// 30 enemies of eight parts each, a line and a trail per enemy, and a world-space panel of texts and
// bars. Measures the CPU time to gather the frame and hand it to OpenGL (the GPU's work is waited for
// outside the timing). Goal: under 1.0 ms, with no heap allocation per frame ("allocs" counter).
// When the arena scene is in the build, a second case draws the scene itself.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/WindowSystem.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace engine;

constexpr int kProps = 200;
constexpr int kEnemies = 30;
constexpr int kEnemyParts = 8;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Position and size are local to the parent, so an enemy's parts follow the enemy. The floor and
// the props pass a null parent.
GameObject* Box(const std::string& name, Transform* parent, const Vector3& at, const Vector3& size,
                const std::shared_ptr<Material>& material) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetLocalPosition(at);
    g->transform().SetLocalScale(size);
    static const std::shared_ptr<Mesh> cube = Mesh::Cube();  // one mesh for every box, as scenes share it
    g->AddComponent<MeshFilter>()->SetSharedMesh(cube);
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return g;
}

// Creates its objects without naming a world or scene, so the caller brackets the call with
// BeginBuild and EndBuild on the scene that is to receive them.
void BuildArenaLike() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vector3(0.0f, 1.7f, -12.0f));
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles(Vector3(50.0f, 30.0f, 0.0f));
    sun->AddComponent<Light>()->type = LightType::Directional;

    // The floor and the props share the first three materials and the enemy parts use the fourth,
    // so the renderer meets many objects but few distinct materials.
    std::shared_ptr<Material> materials[4];
    const Color colors[4] = {Color(0.6f, 0.5f, 0.4f), Color(0.3f, 0.6f, 0.3f), Color(0.5f, 0.5f, 0.6f),
                             Color(0.8f, 0.2f, 0.2f)};
    for (int i = 0; i < 4; ++i) {
        materials[i] = std::make_shared<Material>("Standard");
        materials[i]->SetColor(colors[i]);
    }
    Box("Floor", nullptr, Vector3(0.0f, -0.5f, 0.0f), Vector3(40.0f, 1.0f, 40.0f), materials[2]);
    // Ten rows of twenty: x runs from -17 to 17.2 and z from -4 to 12.2, inside the 40 by 40
    // floor. Prop 25 has column 5 and row 1, which puts it at x = -8, z = -2.2. A height of 0.8
    // centred at 0.4 rests it on y = 0.
    for (int i = 0; i < kProps; ++i) {
        const float x = static_cast<float>(i % 20) * 1.8f - 17.0f;
        const float z = static_cast<float>(i / 20) * 1.8f - 4.0f;
        Box("Prop", nullptr, Vector3(x, 0.4f, z), Vector3(0.6f, 0.8f, 0.6f), materials[i % 3]);
    }
    // Three rows of ten, 3 units apart: enemy 12 stands at x = -8, z = 5.
    for (int e = 0; e < kEnemies; ++e) {
        GameObject* enemy = GameObject::Create("Enemy");
        enemy->transform().SetPosition(Vector3(static_cast<float>(e % 10) * 3.0f - 14.0f, 0.0f,
                                               static_cast<float>(e / 10) * 3.0f + 2.0f));
        // Parts stack 0.25 apart and are 0.22 high, which leaves a gap of 0.03 between neighbours.
        // The last one is centred at 1.75.
        for (int p = 0; p < kEnemyParts; ++p)
            Box("Part", &enemy->transform(), Vector3(0.0f, 0.25f * static_cast<float>(p), 0.0f),
                Vector3(0.4f, 0.22f, 0.3f), materials[3]);
        auto* line = enemy->AddComponent<LineRenderer>();
        line->SetPositions({Vector3(0.0f, 2.0f, 0.0f), Vector3(0.5f, 2.2f, 0.0f), Vector3(1.0f, 2.0f, 0.0f)});
        line->startWidth = line->endWidth = 0.02f;
    }
    GameObject* panel = GameObject::Create("ScorePanel");
    panel->AddComponent<Canvas>();
    // 400 by 300 canvas units at the scale of 0.005 set below make a panel of 2 by 1.5 world
    // units.
    RectTransform::Ensure(*panel).sizeDelta = Vector2(400.0f, 300.0f);
    panel->transform().SetPosition(Vector3(0.0f, 2.5f, -6.0f));
    panel->transform().SetLocalScale(Vector3(0.005f));
    for (int i = 0; i < 8; ++i) {
        GameObject* label = GameObject::Create("Label", &panel->transform());
        auto* text = label->AddComponent<Text>();
        text->text = "<color=#ffcc00>Score</color> 1234567  Wave " + std::to_string(i);
        text->fontSize = 24;
        RectTransform& r = RectTransform::Ensure(*label);
        r.sizeDelta = Vector2(380.0f, 30.0f);
        // Rows go down in steps of 32 for labels 30 high, from 120 for the first to -104 for the
        // eighth.
        r.SetAnchoredPosition(Vector2(0.0f, 120.0f - 32.0f * static_cast<float>(i)));
        GameObject* bar = GameObject::Create("Bar", &panel->transform());
        auto* image = bar->AddComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Horizontal;
        // Fill goes from 0.1 to 0.8, so each bar is partly filled and no two are alike.
        image->SetFillAmount(0.1f * static_cast<float>(i + 1));
        RectTransform::Ensure(*bar).sizeDelta = Vector2(380.0f, 6.0f);
    }
}

// Needs a world whose window is already open, because the renderer is dereferenced without a
// check. Both benchmarks return early when Open fails.
void DrawFrames(benchmark::State& state, World& world) {
    WindowSystem* desktop = WindowSystem::Of(world);
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 90.0f);  // uploads and list growth happen here
    GLRenderer& renderer = *desktop->Renderer();
    // Created after the warm-up steps, so their first-use allocations stay out of the count.
    tarn::test::AllocationCounter counter;
    int64_t frames = 0;
    for (auto _ : state) {
        // The world is not stepped inside the loop: each iteration draws the same state, and
        // simulation cost stays out of the time.
        renderer.Draw(world, kWidth, kHeight);
        state.PauseTiming();
        // Waiting for the GPU here keeps queued work from one frame from stalling the next timed
        // Draw.
        glFinish();
        state.ResumeTiming();
        ++frames;
    }
    // Average per drawn frame. The lower bound of 1 avoids a division by zero when the loop never
    // ran.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(counter.Allocations()) / std::max<int64_t>(frames, 1));
    // Read once after the loop, not averaged over the frames.
    state.counters["draws"] = renderer.Stats().drawCalls;
    state.counters["batches"] = renderer.Stats().materialBatches;
}

// On failure it has already marked the benchmark as skipped with the reason, so the caller only
// has to return.
bool Open(World& world, benchmark::State& state) {
    WindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.visible = false;
    // With vsync on, waiting for the display's refresh could end up in the measurements.
    o.vsync = false;
    std::string error;
    if (WindowSystem::Of(world)->Open(o, error)) return true;
    state.SkipWithError(("no window: " + error).c_str());
    return false;
}

void BM_DrawArenaSizedFrame(benchmark::State& state) {
    World world;
    if (!Open(world, state)) return;
    world.BeginBuild(world.ActiveScene());
    BuildArenaLike();
    world.EndBuild();
    DrawFrames(state, world);
}
BENCHMARK(BM_DrawArenaSizedFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawArenaScene(benchmark::State& state) {
    const std::string arena = "SceneCombatArena";
    // The scene is looked up by name at run time, before a world or window is made, so this file
    // needs no header of the scene.
    if (!SceneManager::HasScene(arena)) {
        state.SkipWithError("the arena scene is not in this build");
        return;
    }
    World world;
    if (!Open(world, state)) return;
    // Loaded before DrawFrames, so that its warm-up steps already run on the arena.
    world.LoadSceneNow(arena);
    DrawFrames(state, world);
}
BENCHMARK(BM_DrawArenaScene)->Unit(benchmark::kMicrosecond);

}  // namespace
