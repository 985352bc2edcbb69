#include <functional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

// Runs whatever a case hands it from inside one of its own lifecycle calls.
class Hazard : public Behaviour {
public:
    using Act = std::function<void(Hazard&)>;
    static inline Act onAwake, onEnable, onStart, onDisable, onDestroy;
    static void Reset() { onAwake = onEnable = onStart = onDisable = onDestroy = nullptr; }

    Ref<GameObject> target;
    void Awake() override { Run(onAwake); }
    void OnEnable() override { Run(onEnable); }
    void Start() override { Run(onStart); }
    void OnDisable() override { Run(onDisable); }
    void OnDestroy() override { Run(onDestroy); }
    void Update() override { ++updates; }
    int updates = 0;

private:
    void Run(const Act& act) {
        if (act) act(*this);
    }
};
TARN_REGISTER_COMPONENT(Hazard);

class ReentrantTest : public WorldTest {
protected:
    ReentrantTest() { Hazard::Reset(); }
    ~ReentrantTest() override { Hazard::Reset(); }
};

// A callback frees its own object while AddComponent is still running: AddComponent hands back nothing.
TEST_F(ReentrantTest, AddComponentWhoseOwnCallbackDestroysTheObject) {
    const std::pair<const char*, Hazard::Act*> cases[] = {{"Awake", &Hazard::onAwake},
                                                          {"OnEnable", &Hazard::onEnable}};
    for (auto [name, slot] : cases) {
        SCOPED_TRACE(name);
        Hazard::Reset();
        *slot = [](Hazard& h) { DestroyImmediate(&h.gameObject()); };
        GameObject* g = Make("Doomed");
        const Ref<GameObject> ref(g);
        EXPECT_EQ(g->AddComponent<Hazard>(), nullptr);
        EXPECT_FALSE(ref);
        Step(2);
    }
}

// A Start destroys a component that started earlier in the same round: it must not enter the frame lists.
TEST_F(ReentrantTest, StartDestroyingOneThatAlreadyStartedThisRound) {
    GameObject* first = Make("First");
    auto* early = first->AddComponent<Hazard>();
    auto* killer = Make("Killer")->AddComponent<Hazard>();
    killer->target = first;
    Hazard::onStart = [](Hazard& h) {
        if (h.target) DestroyImmediate(h.target.Get());
    };
    const Ref<Hazard> earlyRef(early);
    Step(3);
    EXPECT_FALSE(earlyRef);
    EXPECT_EQ(killer->updates, 3);
}

// Destroying a component whose own OnDisable or OnDestroy frees its object at once.
TEST_F(ReentrantTest, ComponentDestructionThatFreesItsObject) {
    const std::pair<const char*, Hazard::Act*> cases[] = {{"OnDisable", &Hazard::onDisable},
                                                          {"OnDestroy", &Hazard::onDestroy}};
    for (auto [name, slot] : cases) {
        SCOPED_TRACE(name);
        Hazard::Reset();
        GameObject* g = Make("Host");
        auto* h = g->AddComponent<Hazard>();
        *slot = [](Hazard& self) { DestroyImmediate(&self.gameObject()); };
        const Ref<GameObject> ref(g);
        Destroy(h);
        Step();
        EXPECT_FALSE(ref);
        Hazard::Reset();
        Step();
    }
}

// A child that is being destroyed destroys its parent at once from its own OnDisable or OnDestroy.
TEST_F(ReentrantTest, ChildDestructionThatFreesItsParent) {
    const std::pair<const char*, Hazard::Act*> cases[] = {{"OnDisable", &Hazard::onDisable},
                                                          {"OnDestroy", &Hazard::onDestroy}};
    for (bool immediate : {false, true})
        for (auto [name, slot] : cases) {
            SCOPED_TRACE(std::string(name) + (immediate ? " immediate" : " at the frame's end"));
            Hazard::Reset();
            GameObject* parent = Make("Parent");
            GameObject* child = Make("Child", &parent->transform());
            Make("Grandchild", &child->transform())->AddComponent<Hazard>();
            auto* h = child->AddComponent<Hazard>();
            h->target = parent;
            *slot = [](Hazard& self) {
                if (self.target) DestroyImmediate(self.target.Get());
            };
            const Ref<GameObject> parentRef(parent);
            if (immediate)
                DestroyImmediate(child);
            else
                Destroy(child);
            Step();
            EXPECT_FALSE(parentRef);
            Hazard::Reset();
        }
}

// An object being destroyed can be neither activated again nor given new components: nothing it would
// register with physics may outlive it.
TEST_F(ReentrantTest, ADyingObjectIsNeitherRevivedNorExtended) {
    struct Case {
        const char* name;
        Hazard::Act act;
        const char* warning;
    };
    const Case cases[] = {
        {"adds a collider", [](Hazard& h) { EXPECT_EQ(h.gameObject().AddComponent<BoxCollider>(), nullptr); },
         "GameObject 'Crate' is being destroyed: engine::BoxCollider cannot be added."},
        {"activates the object again",
         [](Hazard& h) {
             h.gameObject().SetActive(false);
             h.gameObject().SetActive(true);
         },
         "GameObject 'Crate' is being destroyed: it cannot be activated again."},
        {"enables its collider again",
         [](Hazard& h) {
             auto* c = h.gameObject().GetComponent<BoxCollider>();
             c->SetEnabled(false);
             c->SetEnabled(true);
         },
         "Component engine::BoxCollider is being destroyed: it cannot be enabled again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        Hazard::Reset();
        GameObject* floor = Make("Floor");
        floor->AddComponent<BoxCollider>();
        GameObject* g = Make("Crate");
        g->transform().SetPosition({0, 2, 0});
        g->AddComponent<BoxCollider>();
        g->AddComponent<Rigidbody>();
        g->AddComponent<Hazard>();
        Hazard::onDestroy = c.act;
        Step();
        Destroy(g);
        Step();
        Hazard::Reset();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        EXPECT_EQ(GameObject::Find("Crate"), nullptr);
        // Later steps must not read what the dead object left behind.
        Step(5);
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
        DestroyImmediate(floor);
    }
}

// A component being destroyed on its own cannot be enabled again from its OnDisable or OnDestroy.
TEST_F(ReentrantTest, ADyingComponentCannotBeEnabledAgain) {
    GameObject* g = Make("Host");
    auto* h = g->AddComponent<Hazard>();
    // Off, then on again: the second half is what would put it back in the engine's lists.
    Hazard::onDisable = Hazard::onDestroy = [](Hazard& self) {
        self.SetEnabled(false);
        self.SetEnabled(true);
    };
    DestroyImmediate(h);
    EXPECT_EQ(log.Count("Component Hazard is being destroyed: it cannot be enabled again."), 2);
    EXPECT_EQ(g->GetComponent<Hazard>(), nullptr);
    Step(2);
}

}  // namespace
