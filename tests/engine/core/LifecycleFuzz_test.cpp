#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::LogCapture;
using tarn::test::ScopedPrefs;

// What one run of the fuzz test shares with its chaos components.
struct FuzzRun {
    std::mt19937 rng;
    std::vector<const ComponentTypeInfo*> types;
    int budget = 0;  // actions left: a chain of components adding components must end
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(int percent) { return Pick(100) < percent; }
    static FuzzRun*& Current() {
        static FuzzRun* current = nullptr;
        return current;
    }
};

// From inside each of its own lifecycle calls, now and then does one thing a game component might:
// destroys (at once or at the frame's end) itself, its object, its parent or a sibling, switches objects
// and itself on and off, adds components and instantiates.
class Chaos : public Behaviour {
public:
    void Awake() override { Act(); }
    void OnEnable() override { Act(); }
    void Start() override { Act(); }
    void Update() override { Act(); }
    void LateUpdate() override { Act(); }
    void OnDisable() override { Act(); }
    void OnDestroy() override { Act(); }

private:
    void Act() {
        FuzzRun* run = FuzzRun::Current();
        if (!run || run->budget <= 0 || !run->Chance(30)) return;
        --run->budget;
        GameObject& self = gameObject();
        Transform* parent = self.transform().Parent();
        GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
        GameObject* sibling = nullptr;
        if (parent && parent->ChildCount() > 0)
            sibling = &parent->GetChild(run->Pick(parent->ChildCount()))->gameObject();
        const bool now = run->Chance(50);
        auto kill = [now](Object* o) {
            if (!o) return;
            if (now)
                DestroyImmediate(o);
            else
                Destroy(o);
        };
        switch (run->Pick(12)) {
            case 0:
                kill(this);
                break;
            case 1:
                kill(&self);
                break;
            case 2:
                kill(parentObject);
                break;
            case 3:
                kill(sibling);
                break;
            case 4: {
                const auto comps = self.GetComponents<Component>();
                Component* c = comps[static_cast<size_t>(run->Pick(static_cast<int>(comps.size())))];
                if (c != &self.transform()) kill(c);
                break;
            }
            case 5:
                self.SetActive(!self.ActiveSelf());
                break;
            case 6:
                if (parentObject) parentObject->SetActive(!parentObject->ActiveSelf());
                break;
            case 7:
                SetEnabled(!Enabled());
                break;
            case 8:
                self.AddComponent<Chaos>();
                break;
            case 9:
                self.AddComponent(
                    run->types[static_cast<size_t>(run->Pick(static_cast<int>(run->types.size())))]->name);
                break;
            case 10:
                Instantiate(run->Chance(50) || !parentObject ? self : *parentObject);
                break;
            case 11:
                GameObject::Create("Spawn", &self.transform())->AddComponent<Chaos>();
                break;
        }
    }
};
TARN_REGISTER_COMPONENT(Chaos);

// The engine's own component types: game types have tests of their own, and many want a rig to work.
std::vector<const ComponentTypeInfo*> EngineTypes() {
    std::vector<const ComponentTypeInfo*> out;
    for (const ComponentTypeInfo* info : ComponentRegistry::All())
        if (info->create && info != &ComponentRegistry::InfoFor<Transform>() &&
            info->name.rfind("engine::", 0) == 0)
            out.push_back(info);
    return out;
}

int SeedCount() {
    // Long runs ask for more through the environment.
    if (const char* n = std::getenv("TARN_LIFECYCLE_FUZZ_SEEDS")) return std::max(1, std::atoi(n));
    return 300;
}

void RunSeed(uint32_t seed, const std::vector<const ComponentTypeInfo*>& types) {
    FuzzRun run{std::mt19937(seed), types, 60};
    FuzzRun::Current() = &run;
    auto world = std::make_unique<World>();
    world->Rng().Seed(seed);
    std::vector<GameObject*> made;
    const int objects = 3 + run.Pick(10);
    for (int i = 0; i < objects; ++i) {
        Transform* parent = made.empty() || run.Chance(30)
                                ? nullptr
                                : &made[run.Pick(static_cast<int>(made.size()))]->transform();
        GameObject* g = GameObject::Create("O" + std::to_string(i), parent);
        g->transform().SetLocalPosition({run.Pick(5) * 0.5f, run.Pick(5) * 0.5f, run.Pick(5) * 0.5f});
        made.push_back(g);
    }
    // Components go on while every object is still there; from here on a callback may remove any.
    std::vector<Ref<GameObject>> refs(made.begin(), made.end());
    for (const Ref<GameObject>& r : refs) {
        const int count = run.Pick(4);
        for (int k = 0; k < count && r; ++k) {
            if (run.Chance(40))
                r->AddComponent<Chaos>();
            else
                r->AddComponent(types[static_cast<size_t>(run.Pick(static_cast<int>(types.size())))]->name);
        }
        if (r && run.Chance(15)) r->SetActive(false);
    }
    for (int frame = 0; frame < 20; ++frame) world->Step(1.0f / 90.0f);
    world.reset();
    FuzzRun::Current() = nullptr;
}

// Random engine components on random hierarchies, with chaos components acting from their own
// callbacks: nothing may crash, read freed memory or leak (the sanitizers watch).
TEST(LifecycleFuzz, CallbacksThatDestroyActivateAddAndCopyNeverBreakTheEngine) {
    ScopedPrefs prefs;
    LogCapture log;
    Debug::SetEchoToStderr(false);
    const auto types = EngineTypes();
    ASSERT_FALSE(types.empty());
    const int seeds = SeedCount();
    for (int s = 0; s < seeds; ++s) {
        SCOPED_TRACE("seed " + std::to_string(s));
        RunSeed(static_cast<uint32_t>(s), types);
        if (HasFatalFailure()) return;
    }
    Debug::SetEchoToStderr(true);
}

// Every registered type on an object that has run a few frames, copied, the original destroyed, and the
// copy run for 300 frames: a copy must not lean on its original.
TEST(RegisteredComponents, EachCopyOutlivesItsOriginal) {
    ScopedPrefs prefs;
    LogCapture log;
    for (const ComponentTypeInfo* info : ComponentRegistry::All()) {
        if (!info->create || info == &ComponentRegistry::InfoFor<Transform>() ||
            info == &ComponentRegistry::InfoFor<Chaos>())
            continue;
        SCOPED_TRACE(info->name);
        auto w = std::make_unique<World>();
        GameObject* original = GameObject::Create("Original " + info->name);
        GameObject::Create("Child", &original->transform());
        ASSERT_NE(original->AddComponent(info->name), nullptr);
        const Ref<GameObject> kept(original);
        w->StepFrames(10, 1.0f / 90.0f);
        // Some types remove their own object in their first frames: nothing left to copy then.
        if (!kept) continue;
        // A type that keeps one of itself may refuse the copy: then there is nothing left to run.
        Instantiate(*original);
        DestroyImmediate(original);
        w->StepFrames(300, 1.0f / 90.0f);
        w.reset();
    }
}

}  // namespace
