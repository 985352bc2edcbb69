/*
 * Checks which objects and components the engine's lookups return, and in which order. The fixture
 * builds a small tree whose sibling order differs from its creation order, so a list of names
 * shows which of the two a lookup followed. Its tests read that tree through a table of cases or
 * direct calls, and one adds further objects to ask for components by interface type. The
 * scene-wide and layer tests build a World of their own instead. The order in which objects are
 * made, moved, tagged and deactivated matters throughout, because the expected results are derived
 * from it.
 */
#include <functional>

#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

class Tagged : public Behaviour {};
class Other : public Behaviour {};
TARN_REGISTER_COMPONENT(Tagged);
TARN_REGISTER_COMPONENT(Other);

// Interfaces that sit after the component base, so a component as one lies at an offset from it.
struct Hurtable {
    virtual ~Hurtable() = default;
    int hurtMark = 7;
};
struct Noisy {
    virtual ~Noisy() = default;
    // Differs from Hurtable's 7, so a pointer to the wrong part would show up as a wrong number.
    int noiseMark = 9;
};
class HurtOnly : public Behaviour, public Hurtable {};
// Noisy comes before Hurtable here, while HurtOnly has Hurtable right after the component base.
// The Hurtable part therefore lies at a different offset in the two classes, and an offset learned
// for one is wrong for the other.
class NoisyHurt : public Behaviour, public Noisy, public Hurtable {};
class NoisyHurtChild : public NoisyHurt {};
TARN_REGISTER_COMPONENT(HurtOnly);
TARN_REGISTER_COMPONENT(NoisyHurt);
TARN_REGISTER_COMPONENT(NoisyHurtChild);

// Root ─┬─ C1 ── G1 (inactive)
//       └─ C2
// made in the order Root, C2, C1, G1, so hierarchy order and creation order differ.
class LookupTest : public WorldTest {
protected:
    LookupTest() {
        root = Make("Root");
        c2 = Make("C2", &root->transform());
        c1 = Make("C1", &root->transform());
        g1 = Make("G1", &c1->transform());
        // C2 was made before C1, so this puts C1 ahead of it among the siblings. Depth-first
        // lookups now give C1 before C2, while creation order still gives C2 before C1.
        c1->transform().SetAsFirstSibling();
        // Added in the order the objects were made, so the Tagged components have the same
        // creation order as their objects.
        for (GameObject* g : {root, c2, c1, g1}) g->AddComponent<Tagged>();
        c1->AddComponent<Other>();
        g1->SetActive(false);
        // An active and an inactive object share this tag, so a search by tag has to leave G1 out
        // to give C2 alone.
        c2->tag = "Enemy";
        g1->tag = "Enemy";
        root->tag = "Player";
    }
    static std::vector<std::string> Names(const std::vector<Tagged*>& found) {
        std::vector<std::string> out;
        for (auto* t : found) out.push_back(t->gameObject().name);
        return out;
    }
    static std::vector<std::string> Names(const std::vector<GameObject*>& found) {
        std::vector<std::string> out;
        for (auto* g : found) out.push_back(g->name);
        return out;
    }
    GameObject *root, *c1, *c2, *g1;
};

TEST_F(LookupTest, LookupsVisitSelfFirstThenDepthFirstOrCreationOrder) {
    struct Case {
        const char* name;
        // Single results, component lists and object lists all come down to names in the order
        // found, which lets one table hold every kind of lookup.
        std::function<std::vector<std::string>()> find;
        std::vector<std::string> expected;
    };
    // A null result becomes an empty list, so "nothing found" is compared like any other result.
    auto one = [](Tagged* t) {
        return t ? std::vector<std::string>{t->gameObject().name} : std::vector<std::string>{};
    };
    const Case cases[] = {
        {"in children, self first", [&] { return one(root->GetComponentInChildren<Tagged>()); }, {"Root"}},
        {"all in children, active only",
         [&] { return Names(root->GetComponentsInChildren<Tagged>()); },
         {"Root", "C1", "C2"}},
        {"all in children, inactive too, depth-first",
         [&] { return Names(root->GetComponentsInChildren<Tagged>(true)); },
         {"Root", "C1", "G1", "C2"}},
        {"in children of an inactive object", [&] { return one(g1->GetComponentInChildren<Tagged>()); }, {}},
        {"in children of an inactive object, asked to",
         [&] { return one(g1->GetComponentInChildren<Tagged>(true)); },
         {"G1"}},
        {"in parent, self first", [&] { return one(c2->GetComponentInParent<Tagged>()); }, {"C2"}},
        {"in parent, skipping the inactive self",
         [&] { return one(g1->GetComponentInParent<Tagged>()); },
         {"C1"}},
        {"in parent, inactive self asked for",
         [&] { return one(g1->GetComponentInParent<Tagged>(true)); },
         {"G1"}},
        {"all in parents",
         [&] { return Names(g1->GetComponentsInParent<Tagged>(true)); },
         {"G1", "C1", "Root"}},
        {"scene-wide, creation order",
         [&] { return Names(FindObjectsOfType<Tagged>()); },
         {"Root", "C2", "C1"}},
        {"scene-wide, inactive too",
         [&] { return Names(FindObjectsOfType<Tagged>(true)); },
         {"Root", "C2", "C1", "G1"}},
        {"first of a type", [&] { return one(FindObjectOfType<Tagged>()); }, {"Root"}},
        {"all with a tag, active only",
         [&] { return Names(GameObject::FindGameObjectsWithTag("Enemy")); },
         {"C2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup runs only here, inside the trace that names its case.
        EXPECT_EQ(c.find(), c.expected);
    }
}

TEST_F(LookupTest, ObjectsByNameTagAndComponentsOnOneObject) {
    EXPECT_EQ(GameObject::Find("C1"), c1);
    EXPECT_EQ(GameObject::Find("G1"), nullptr);  // inactive
    EXPECT_EQ(GameObject::Find("Root/C1"), c1);
    // The path itself is right, but G1 is inactive, so a full path finds it no more than its bare
    // name does.
    EXPECT_EQ(GameObject::Find("Root/C1/G1"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), root);
    EXPECT_EQ(GameObject::FindWithTag("Nobody"), nullptr);
    EXPECT_TRUE(root->CompareTag("Player"));
    EXPECT_TRUE(root->GetComponent<Tagged>()->CompareTag("Player"));

    EXPECT_EQ(c1->GetComponent<Other>(), c1->GetComponents<Other>().front());
    // Tagged and Other both derive from Behaviour, so asking for the base type yields the two of
    // them; the Transform is not counted.
    EXPECT_EQ(c1->GetComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(c1->GetComponent<Transform>(), &c1->transform());
    EXPECT_EQ(c2->GetComponent<Other>(), nullptr);
    // By registered name.
    Component* added = c2->AddComponent("Other");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, c2->GetComponent<Other>());
    EXPECT_EQ(c2->AddComponent("NoSuchType"), nullptr);
    // An unknown name gives null and also leaves an error in the log.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unknown component type: NoSuchType"));
    ASSERT_NE(ComponentRegistry::Find("Other"), nullptr);
    EXPECT_EQ(ComponentRegistry::Find("Other")->name, "Other");
    // Compares addresses: the component reports the very entry the registry holds, not an equal
    // copy.
    EXPECT_EQ(&added->TypeInfo(), ComponentRegistry::Find("Other"));
}

TEST_F(LookupTest, DestroyedComponentsDropOutOfLookupsWhenTheFrameEnds) {
    Destroy(c1->GetComponent<Other>());
    // Destroy only marks the component, so it can still be found until the frame ends in Step.
    EXPECT_NE(c1->GetComponent<Other>(), nullptr);
    Step();
    EXPECT_EQ(c1->GetComponent<Other>(), nullptr);
    Destroy(c1);
    Step();
    // G1 went with its parent C1. Inactive objects are asked for here, so G1's absence is due to
    // its destruction and not to its being inactive.
    EXPECT_EQ(Names(root->GetComponentsInChildren<Tagged>(true)), (std::vector<std::string>{"Root", "C2"}));
}

// Registered while the program's globals are initialised, so the scene can be loaded by name once
// tests run. The result is kept in a constant because a call at namespace scope needs one, and the
// test asserts it.
const bool kAdditiveScene = SceneManager::RegisterScene("CoreLookupAdditive", 903, [](Scene&) {
    GameObject::Create("Shared")->AddComponent<Other>()->gameObject().tag = "Enemy";
});

// The persistent scene and additively loaded scenes take their place among the others by creation
// time, not by which scene holds them.
// A lookup learns, per component type, whether it is the wanted one and where that part lies; the
// same answers must come back on every later lookup, for every type and in any order.
TEST_F(LookupTest, LookupsByInterfaceFindTheRightPartOfEveryType) {
    GameObject* a = Make("A");
    auto* noisyHurt = a->AddComponent<NoisyHurt>();
    auto* hurtOnly = a->AddComponent<HurtOnly>();
    GameObject* b = Make("B");
    auto* child = b->AddComponent<NoisyHurtChild>();
    // The first round meets these types for this lookup; the later rounds ask the same questions
    // again, including those whose answer is null.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Hurtable* h = a->GetComponent<Hurtable>();
        // The cast moves the pointer to the Hurtable part, so the two are equal only if the lookup
        // applied the same offset.
        EXPECT_EQ(h, static_cast<Hurtable*>(noisyHurt));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->hurtMark, 7);
        EXPECT_EQ(a->GetComponents<Hurtable>(),
                  (std::vector<Hurtable*>{static_cast<Hurtable*>(noisyHurt), static_cast<Hurtable*>(hurtOnly)}));
        // The child class names neither interface itself; both parts come through NoisyHurt.
        EXPECT_EQ(b->GetComponent<Hurtable>(), static_cast<Hurtable*>(child));
        EXPECT_EQ(b->GetComponent<Noisy>(), static_cast<Noisy*>(child));
        EXPECT_EQ(b->GetComponent<NoisyHurt>(), child);
        EXPECT_EQ(b->GetComponent<HurtOnly>(), nullptr);
        EXPECT_EQ(a->GetComponent<NoisyHurtChild>(), nullptr);
        EXPECT_EQ(a->GetComponent<Noisy>()->noiseMark, 9);
        EXPECT_EQ(root->GetComponent<Hurtable>(), nullptr);
    }
}

TEST(SceneWideLookups, SeeEveryLoadedAndPersistentObjectInCreationOrder) {
    ASSERT_TRUE(kAdditiveScene);
    World w;
    GameObject* keeper = GameObject::Create("Shared");
    keeper->AddComponent<Other>();
    keeper->tag = "Enemy";
    GameObject* keeperChild = GameObject::Create("KeeperChild", &keeper->transform());
    keeperChild->AddComponent<Other>();
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Other>();
    // Takes KeeperChild along into the persistent scene, as the scene checks below confirm.
    // Neither object loses its place in the creation order.
    DontDestroyOnLoad(keeper);
    // Loaded between First and the last "Shared", so the scene's own object must appear between
    // those two in the results.
    w.LoadSceneNow("CoreLookupAdditive", LoadSceneMode::Additive);
    GameObject* last = GameObject::Create("Shared");
    last->AddComponent<Other>();
    last->tag = "Enemy";
    GameObject* sleeper = GameObject::Create("Sleeper");
    sleeper->AddComponent<Other>();
    sleeper->tag = "Enemy";
    DontDestroyOnLoad(sleeper);
    sleeper->SetActive(false);
    Resources::CreateTemplate("Shared")->AddComponent<Other>();  // templates are never found
    ASSERT_EQ(keeper->GetScene(), &w.PersistentScene());
    ASSERT_EQ(keeperChild->GetScene(), &w.PersistentScene());

    auto names = [](const auto& found) {
        std::vector<std::string> out;
        for (const auto* f : found) out.push_back(f->gameObject().name);
        return out;
    };
    // The three "Shared" entries are the keeper, the object of the additive scene and the last one
    // made, in that order.
    const std::vector<std::string> all = {"Shared", "KeeperChild", "First", "Shared", "Shared"};
    EXPECT_EQ(names(FindObjectsOfType<Other>()), all);
    std::vector<std::string> withInactive = all;
    withInactive.push_back("Sleeper");
    EXPECT_EQ(names(FindObjectsOfType<Other>(true)), withInactive);
    EXPECT_EQ(FindObjectOfType<Other>(), keeper->GetComponent<Other>());
    EXPECT_EQ(GameObject::Find("Shared"), keeper);
    EXPECT_EQ(GameObject::Find("Shared/KeeperChild"), keeperChild);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), keeper);
    const std::vector<GameObject*> tagged = GameObject::FindGameObjectsWithTag("Enemy");
    // Sleeper has the tag as well but is inactive, which leaves three.
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged.front(), keeper);
    EXPECT_EQ(tagged[1]->GetScene()->Name(), "CoreLookupAdditive");
    EXPECT_EQ(tagged.back(), last);

    // Once the first object is gone, the next one by creation order is found, whatever its scene.
    DestroyImmediate(keeper);
    // KeeperChild was destroyed with its parent. The next "Shared" is therefore the additive
    // scene's object, while the next Other belongs to First, which was made before that scene was
    // loaded.
    EXPECT_EQ(GameObject::Find("Shared"), tagged[1]);
    EXPECT_EQ(FindObjectOfType<Other>(), first->GetComponent<Other>());
}

TEST(Layers, NamedLayersAndMasks) {
    World w;
    struct Case {
        int layer;
        const char* name;
    };
    const Case builtIn[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& c : builtIn) {
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Hands"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
    LayerMask::SetLayerName(31, "Hands");
    EXPECT_EQ(LayerMask::NameToLayer("Hands"), 31);
    // "Nothing" names no layer and adds no bit; the others give bits 0, 4 and 31.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Water", "Hands", "Nothing"}), (1 | (1 << 4) | (1 << 31)));
    EXPECT_EQ(LayerMask::DefaultRaycastLayers & (1 << 2), 0);
    // Together with the line above this fixes the whole mask: bit 2, "Ignore Raycast", is clear
    // and every other bit is set.
    EXPECT_EQ(LayerMask::DefaultRaycastLayers | (1 << 2), ~0);
    // Numbers just outside 0 to 31 give an empty name.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

}  // namespace
