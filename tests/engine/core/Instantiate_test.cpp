/*
 * Copies small object trees with Instantiate and compares the copy with the original. The fixture
 * builds a Gun object with a Barrel child and a separate Outside object, then fills a Holder on
 * the Gun with references to both sides. Tests copy that tree or one of their own, and check where
 * references land, which state is carried over, what pose the copy takes and when Awake runs. The
 * template tests use the journal to show that a template gets no lifecycle calls until it is
 * copied.
 */
#include "engine/math/Math.h"
#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

// Uses EXPECT rather than ASSERT, so a mismatch in x does not hide one in y or z. Euler angles are
// compared with the wider 1e-3 tolerance by the callers.
void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Has no behaviour of its own: it gives component references a target that is not a Transform, and
// something to count in scene-wide lookups.
class Part : public Behaviour {};
TARN_REGISTER_COMPONENT(Part);

// References inside and outside the copied tree, public state, and run-time state that must start fresh.
class Holder : public Behaviour {
public:
    Ref<Transform> insideTransform, outsideTransform;
    Ref<Component> insideComponent, outsideComponent;
    // Points at the component that holds it, so the copy has to end up referring to itself and not
    // to the original.
    Ref<Holder> self;
    // One element inside the tree and one outside, which shows that remapping also reaches
    // references held in a container.
    std::vector<Ref<GameObject>> objects;
    int setting = 0;
    // Public, so it is copied like any other state, and the copy's own Awake then adds one to the
    // copied value.
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};
TARN_REGISTER_COMPONENT(Holder);

// A hand-written copy that assigns its references in the body still has them remapped.
class HandCopied : public Behaviour {
public:
    HandCopied() = default;
    HandCopied(const HandCopied& o) : Behaviour(o) { target = o.target; }
    Ref<Transform> target;
};
TARN_REGISTER_COMPONENT(HandCopied);

class InstantiateTest : public WorldTest {
protected:
    // The world is running, so Holder's Awake runs inside AddComponent and awakeCount is already 1
    // when a test body begins. The references are filled in afterwards.
    InstantiateTest() {
        outside = Make("Outside");
        outsidePart = outside->AddComponent<Part>();
        root = Make("Gun");
        barrel = Make("Barrel", &root->transform());
        barrelPart = barrel->AddComponent<Part>();
        holder = root->AddComponent<Holder>();
        holder->insideTransform = &barrel->transform();
        holder->outsideTransform = &outside->transform();
        holder->insideComponent = barrelPart;
        holder->outsideComponent = outsidePart;
        holder->self = holder;
        // Tests rely on this order: index 0 is the object inside the tree, index 1 the one
        // outside.
        holder->objects = {Ref<GameObject>(barrel), Ref<GameObject>(outside)};
        holder->setting = 7;
        root->AddComponent<HandCopied>()->target = &barrel->transform();
    }
    GameObject *outside, *root, *barrel;
    Part *outsidePart, *barrelPart;
    Holder* holder;
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointToTheCopiesAndOutsideOnesStay) {
    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    // Only the root of the copy gets the suffix. Children keep their names, which is why
    // Find("Barrel") works on the copy.
    EXPECT_EQ(copy->name, "Gun (Clone)");
    Transform* copiedBarrel = copy->transform().Find("Barrel");
    ASSERT_NE(copiedBarrel, nullptr);
    EXPECT_EQ(copiedBarrel->gameObject().name, "Barrel");
    auto* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->insideTransform.Get(), copiedBarrel);
    // Compared with the Part found on the copied barrel, so a reference still pointing at the
    // original's Part would fail.
    EXPECT_EQ(h->insideComponent.Get(), copiedBarrel->gameObject().GetComponent<Part>());
    EXPECT_EQ(h->self.Get(), h);
    EXPECT_EQ(h->outsideTransform.Get(), &outside->transform());
    EXPECT_EQ(h->outsideComponent.Get(), outsidePart);
    // Must stop the test on failure, because the next checks index the vector.
    ASSERT_EQ(h->objects.size(), 2u);
    EXPECT_EQ(h->objects[0].Get(), &copiedBarrel->gameObject());
    EXPECT_EQ(h->objects[1].Get(), outside);
    EXPECT_EQ(copy->GetComponent<HandCopied>()->target.Get(), copiedBarrel);
    // The original is untouched.
    EXPECT_EQ(holder->insideTransform.Get(), &barrel->transform());
    // Remapping has to write to the copy alone; the original's references keep their first
    // targets.
    EXPECT_EQ(holder->self.Get(), holder);
}

TEST_F(InstantiateTest, CopiesPublicStateNowAndRunsCreationInsideTheCall) {
    holder->setting = 9;  // changed at run time: the copy takes it as it is now
    // An unlikely value on purpose: 41 on the copy can only be this 40 plus one Awake, while a
    // count started afresh would give 1.
    holder->awakeCount = 40;
    int ticks = 0;
    // Named: a coroutine lambda's captures live in the lambda, which must outlive the routine.
    auto ticker = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    };
    holder->StartCoroutine(ticker());
    // The one second delay keeps the call pending on the original while both objects are asked
    // about it.
    holder->Invoke("Later", 1.0f, [] {});
    // Taken after the original's routine has started and before the copy is made, so an equal
    // count later means that copying added none.
    const size_t routines = world->RoutineCount();

    GameObject* copy = Instantiate(*root);
    auto* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->setting, 9);
    EXPECT_EQ(h->awakeCount, 41);  // copied, then its own Awake inside the call
    // Awake runs inside Instantiate, but Start waits for the next frame, which the Step below
    // provides.
    EXPECT_FALSE(h->HasStarted());
    EXPECT_EQ(world->RoutineCount(), routines);  // no routine copied
    EXPECT_FALSE(h->IsInvoking("Later"));
    EXPECT_TRUE(holder->IsInvoking("Later"));
    Step();
    EXPECT_TRUE(h->HasStarted());
}

TEST_F(InstantiateTest, TheCopyTakesTheOriginalsWorldPoseOrTheOneGiven) {
    Transform& parent = Make("Parent")->transform();
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    // Passing false keeps the local pose, and the local position is set next. In the world, (1, 0,
    // 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about y to (0, 0, -2), and moved by (1, 2,
    // 3) to (1, 2, 1).
    root->transform().SetParent(&parent, false);
    root->transform().SetLocalPosition({1, 0, 0});
    const Vector3 worldPos = root->transform().Position();  // (1, 2, 1)
    ExpectNear(worldPos, {1, 2, 1});

    // No parent given: a root object where the original is in the world.
    Transform& plain = Instantiate(*root)->transform();
    EXPECT_EQ(plain.Parent(), nullptr);
    ExpectNear(plain.Position(), worldPos);
    ExpectNear(plain.EulerAngles(), {0, 90, 0}, 1e-3f);
    // With no parent to supply it, the inherited scale of 2 has to become the copy's own.
    ExpectNear(plain.LossyScale(), {2, 2, 2});

    // Under another parent keeping the world pose, scale included.
    Transform& other = Make("Other")->transform();
    other.SetLocalScale({4, 4, 4});
    // The new parent is scaled by 4, so a world scale of 2 needs a local scale of 0.5 on the copy.
    Transform& kept = Instantiate(*root, &other, true)->transform();
    EXPECT_EQ(kept.Parent(), &other);
    ExpectNear(kept.Position(), worldPos);
    ExpectNear(kept.EulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(kept.LossyScale(), {2, 2, 2});

    // Under a parent, local pose kept.
    Transform& local = Instantiate(*root, &other, false)->transform();
    // The local position stays as it was, so the parent's scale of 4 now puts the copy at (4, 0,
    // 0) in the world.
    ExpectNear(local.LocalPosition(), {1, 0, 0});
    ExpectNear(local.Position(), {4, 0, 0});

    // Position and rotation given: world values.
    Transform& placed = Instantiate(*root, Vector3(5, 0, 0), Quat::Euler(0, 180, 0), &other)->transform();
    // The parent's scale does not stretch the given position: a local position taken as (5, 0, 0)
    // would have ended at (20, 0, 0).
    ExpectNear(placed.Position(), {5, 0, 0});
    ExpectNear(placed.EulerAngles(), {0, 180, 0}, 1e-3f);
    // Barrel sits at its parent's origin, so it must follow the copy to the new place.
    ExpectNear(placed.Find("Barrel")->Position(), placed.TransformPoint({0, 0, 0}));
}

TEST_F(InstantiateTest, TemplatesStayOutsideEveryScene) {
    // Opened before the template is made, so that an Awake during its creation would be caught.
    coretest::JournalScope journal;
    GameObject* tmpl = Resources::CreateTemplate("Arrow");
    tmpl->AddComponent<coretest::Recorder>()->setting = 5;
    // A child made under a template belongs to the template too, and its Part must not show up in
    // the scene.
    Make("Tip", &tmpl->transform())->AddComponent<Part>();
    EXPECT_TRUE(journal.lines.empty());  // never awakened
    EXPECT_EQ(Resources::Load<GameObject>("Arrow"), tmpl);
    EXPECT_EQ(GameObject::Find("Arrow"), nullptr);
    EXPECT_EQ(FindObjectOfType<coretest::Recorder>(true), nullptr);
    Step(2);
    EXPECT_TRUE(journal.lines.empty());  // never stepped

    GameObject* shot = Instantiate(*Resources::Load<GameObject>("Arrow"));
    // The 5 shows that the public state was copied before Awake ran on the copy.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Arrow (Clone).Awake:5", "Arrow (Clone).OnEnable"}));
    EXPECT_EQ(shot->GetScene(), &world->ActiveScene());
    // The template's own Tip also carries a Part; counting it would give four.
    EXPECT_EQ(FindObjectsOfType<Part>().size(), 3u);  // two from the fixture and the copy's tip
    EXPECT_EQ(Resources::Load<GameObject>("Nothing"), nullptr);
}

// A scene builder that registers a template: it must not end up in the scene it builds.
const bool kTemplateScene = SceneManager::RegisterScene("CoreTemplateScene", 900, [](Scene&) {
    // Runs when the scene is loaded; at program start only the builder is registered.
    GameObject* bolt = Resources::CreateTemplate("Bolt");
    bolt->AddComponent<coretest::Recorder>();
    GameObject::Create("SceneObject")->AddComponent<Part>();
});

TEST_F(InstantiateTest, TemplatesMadeByASceneBuilderStayTemplates) {
    ASSERT_TRUE(kTemplateScene);
    coretest::JournalScope journal;
    Scene& scene = world->LoadSceneNow("CoreTemplateScene");
    // Only SceneObject counts. A Bolt that had leaked into the scene being built would make it
    // two.
    EXPECT_EQ(scene.Objects().size(), 1u);
    EXPECT_NE(GameObject::Find("SceneObject"), nullptr);
    EXPECT_EQ(GameObject::Find("Bolt"), nullptr);
    Step();
    EXPECT_TRUE(journal.lines.empty());
    ASSERT_NE(Resources::Load<GameObject>("Bolt"), nullptr);
    // A template does have a scene: the world's template scene, which the lookups above do not
    // search.
    EXPECT_EQ(Resources::Load<GameObject>("Bolt")->GetScene(), &world->TemplateScene());
}

TEST_F(InstantiateTest, AnInactiveOriginalCopiesInactiveAndAwakesOnActivation) {
    // Only the child is switched off, so the copy's root must be active while its Barrel is not.
    barrel->SetActive(false);
    GameObject* copy = Instantiate(*root);
    GameObject& copiedBarrel = copy->transform().Find("Barrel")->gameObject();
    EXPECT_FALSE(copiedBarrel.ActiveSelf());
    EXPECT_FALSE(copiedBarrel.ActiveInHierarchy());
    EXPECT_TRUE(copy->ActiveInHierarchy());
    copiedBarrel.SetActive(true);
    EXPECT_TRUE(copiedBarrel.ActiveInHierarchy());
}

// A deeper tree: every object under its own parent's copy in sibling order, creation steps object by
// object in hierarchy order, scene-wide lookups in that order, and a reference across branches (from a
// leaf to its cousin, copied later) landing on the copy.
TEST_F(InstantiateTest, ADeepTreeCopiesInHierarchyOrderWithReferencesAcrossBranches) {
    GameObject* base = Make("Base");
    GameObject* left = Make("Left", &base->transform());
    GameObject* leftA = Make("LeftA", &left->transform());
    GameObject* leftB = Make("LeftB", &left->transform());
    GameObject* right = Make("Right", &base->transform());
    GameObject* rightA = Make("RightA", &right->transform());
    // The recorders awake here, before the journal opens, so the originals leave no Awake lines in
    // it.
    for (GameObject* g : {base, left, leftA, leftB, right, rightA}) g->AddComponent<coretest::Recorder>();
    auto* cross = leftB->AddComponent<Holder>();
    // In hierarchy order LeftB comes before RightA. Remapping each object as soon as it is copied
    // would find no copy of RightA yet.
    cross->insideTransform = &rightA->transform();
    cross->insideComponent = rightA->GetComponent<coretest::Recorder>();

    coretest::JournalScope journal;
    GameObject* copy = Instantiate(*base);
    std::vector<std::string> awakes;
    // Keeps the Awake lines and cuts each at its first dot, so "Base (Clone).Awake:0" becomes
    // "Base (Clone)".
    for (const std::string& line : journal.lines)
        if (line.ends_with(".Awake:0")) awakes.push_back(line.substr(0, line.find('.')));
    EXPECT_EQ(awakes,
              (std::vector<std::string>{"Base (Clone)", "Left", "LeftA", "LeftB", "Right", "RightA"}));

    const Transform& t = copy->transform();
    ASSERT_EQ(t.ChildCount(), 2);
    EXPECT_EQ(t.GetChild(0)->gameObject().name, "Left");
    EXPECT_EQ(t.GetChild(1)->gameObject().name, "Right");
    const Transform* copiedLeft = t.GetChild(0);
    ASSERT_EQ(copiedLeft->ChildCount(), 2);
    EXPECT_EQ(copiedLeft->GetChild(0)->gameObject().name, "LeftA");
    EXPECT_EQ(copiedLeft->GetChild(1)->gameObject().name, "LeftB");
    EXPECT_EQ(copiedLeft->GetChild(1)->Parent(), copiedLeft);
    Transform* copiedRightA = t.Find("Right/RightA");
    ASSERT_NE(copiedRightA, nullptr);
    EXPECT_EQ(copiedRightA->Parent(), t.GetChild(1));

    const auto* copiedCross = copiedLeft->GetChild(1)->gameObject().GetComponent<Holder>();
    ASSERT_NE(copiedCross, nullptr);
    EXPECT_EQ(copiedCross->insideTransform.Get(), copiedRightA);
    EXPECT_EQ(copiedCross->insideComponent.Get(),
              copiedRightA->gameObject().GetComponent<coretest::Recorder>());

    std::vector<std::string> found;
    // The six originals have recorders too, so results are narrowed to the tree whose root is the
    // copy.
    for (const coretest::Recorder* r : FindObjectsOfType<coretest::Recorder>())
        if (r->transform().Root().gameObject().name == "Base (Clone)") found.push_back(r->gameObject().name);
    EXPECT_EQ(found, (std::vector<std::string>{"Base (Clone)", "Left", "LeftA", "LeftB", "Right", "RightA"}));
}

TEST_F(InstantiateTest, ACopyUnderAnInactiveParentSleepsUntilItIsActivated) {
    GameObject* shelf = Make("Shelf");
    shelf->SetActive(false);
    // Added before the journal opens, so the Barrel lines expected at the end can only come from
    // the copy.
    barrel->AddComponent<coretest::Recorder>();
    coretest::JournalScope journal;
    GameObject* copy = Instantiate(*root, &shelf->transform(), false);
    GameObject& copiedBarrel = copy->transform().Find("Barrel")->gameObject();
    // The copy's own flag stays on; it is the inactive shelf above it that keeps it asleep.
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_FALSE(copy->ActiveInHierarchy());
    EXPECT_FALSE(copiedBarrel.ActiveInHierarchy());
    const int copied = holder->awakeCount;  // public state, copied as it is
    EXPECT_EQ(copy->GetComponent<Holder>()->awakeCount, copied);
    EXPECT_TRUE(journal.lines.empty());
    shelf->SetActive(true);
    EXPECT_TRUE(copiedBarrel.ActiveInHierarchy());
    // Awake was put off, not dropped: it runs once, inside the SetActive call on the shelf.
    EXPECT_EQ(copy->GetComponent<Holder>()->awakeCount, copied + 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Barrel.Awake:0", "Barrel.OnEnable"}));
}

}  // namespace
