/*
 * Steps small worlds and compares the lines that recorder components write to the journal with the
 * expected order of lifecycle calls. The tests go from the order within a frame, through creation,
 * build mode and activation, to destruction and the teardown of the world. Most set up objects,
 * clear the journal to drop the creation lines, step, and then compare or count what was written.
 * Several helper components destroy or create objects from inside their own callbacks, to check
 * that the engine can go on with its loops afterwards. The last test runs each registered
 * component type that can be created alone in a world.
 */
#include <algorithm>

#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using coretest::EarlyRecorder;
using coretest::JournalScope;
using coretest::LateRecorder;
using coretest::Recorder;
using tarn::test::WorldTest;

// The early recorder also runs one routine of each frame-phase wait and a delayed call, and listens
// to the before-render callbacks, so the whole frame shows in one journal.
class PhaseProbe : public EarlyRecorder {
public:
    Ref<GameObject> victim;  // destroyed during the second frame's Update
    // Subscribes while enabled and unsubscribes in OnDisable with the same object and method, so
    // the before-render list holds no entry for a component that is disabled or destroyed.
    void OnEnable() override {
        Recorder::OnEnable();
        Application::OnBeforeRender().Add(this, &PhaseProbe::BeforeRender);
    }
    void OnDisable() override {
        Application::OnBeforeRender().Remove(this, &PhaseProbe::BeforeRender);
        Recorder::OnDisable();
    }
    void Start() override {
        Recorder::Start();
        // The routine runs up to its first wait inside this call, so "routine.first" is written
        // straight after "Start" and before any other component starts.
        StartCoroutine(Phases());
        // Even with no delay the call does not run here: it comes later in the same frame, after
        // the Updates.
        Invoke("Ping", 0.0f, [this] { Note("Invoke"); });
    }
    void Update() override {
        Recorder::Update();
        // Destroy only marks the victim, so in this frame it still gets its Update, LateUpdate and
        // OnGUI.
        if (Time::FrameCount() == 2 && victim) Destroy(victim.Get());
    }
    void BeforeRender() { Note("BeforeRender"); }

private:
    // Spans two frames. The first wait ends after the physics step of frame 1; NextFrame then
    // resumes after the Updates of frame 2, and the last part runs after that frame's OnGUI calls.
    Routine Phases() {
        Note("routine.first");
        co_await WaitForFixedUpdate();
        Note("routine.fixed");
        co_await NextFrame();
        Note("routine.next");
        co_await WaitForEndOfFrame();
        Note("routine.end");
    }
};
TARN_REGISTER_COMPONENT_ORDER(PhaseProbe, -10);

class FrameOrderTest : public WorldTest {
protected:
    // Matches the 0.02 passed to Step, so each frame holds one physics step and the expected lists
    // can be exact.
    FrameOrderTest() { Time::SetFixedDeltaTime(0.02f); }
};

TEST_F(FrameOrderTest, CallsRunInTheFrameOrderAndByExecutionOrder) {
    // Passing true lets the probe layer write as well, which places the engine's phases between
    // the component calls.
    JournalScope journal(true);
    // Made first, so only the execution order can put it last.
    GameObject* late = Make("L");
    late->AddComponent<LateRecorder>();
    auto* early = Make("E")->AddComponent<PhaseProbe>();
    early->victim = late;
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"L.Awake:0", "L.OnEnable", "E.Awake:0", "E.OnEnable"}));
    // Drops the creation lines, so that the next comparison covers one whole frame and nothing
    // else.
    journal.lines.clear();

    world->Step(0.02f);  // exactly one physics step per frame
    // Both Starts come before the first FixedUpdate, and within each phase E goes ahead of L
    // although L was made first.
    const std::vector<std::string> first = {"layer.FrameBegin",  "E.Start",
                                            "E.routine.first",   "L.Start",
                                            "E.FixedUpdate",     "L.FixedUpdate",
                                            "layer.PhysicsStep", "E.routine.fixed",
                                            "layer.InputUpdate", "layer.NavigationUpdate",
                                            "E.Update",          "L.Update",
                                            "E.Invoke",          "layer.AnimationUpdate",
                                            "E.LateUpdate",      "L.LateUpdate",
                                            "layer.LateFrame",   "E.BeforeRender",
                                            "layer.Render",      "E.OnGUI",
                                            "L.OnGUI",           "layer.FrameEnd"};
    EXPECT_EQ(journal.lines, first);
    journal.lines.clear();

    world->Step(0.02f);
    // Destroyed during Update: it keeps working to the end of the frame, then goes.
    const std::vector<std::string> second = {
        "layer.FrameBegin",  "E.FixedUpdate",          "L.FixedUpdate", "layer.PhysicsStep",
        "layer.InputUpdate", "layer.NavigationUpdate", "E.Update",      "L.Update",
        "E.routine.next",    "layer.AnimationUpdate",  "E.LateUpdate",  "L.LateUpdate",
        "layer.LateFrame",   "E.BeforeRender",         "layer.Render",  "E.OnGUI",
        "L.OnGUI",           "E.routine.end",          "L.OnDisable",   "L.OnDestroy",
        "layer.FrameEnd"};
    // No Start or Invoke appears again, since both happen once. L's OnDisable and OnDestroy come
    // after the end-of-frame routine and before the layers' FrameEnd.
    EXPECT_EQ(journal.lines, second);
}

// Ties in the execution order go by creation order, in every per-frame call.
TEST_F(FrameOrderTest, TiesRunInCreationOrder) {
    JournalScope journal;
    // Deliberately not in alphabetical order, so that sorting by name could not pass for creation
    // order.
    for (const char* name : {"c", "a", "b"}) Make(name)->AddComponent<Recorder>();
    journal.lines.clear();
    Step();
    std::vector<std::string> updates;
    // Keeps Start and Update lines only. All the Starts are expected before the first Update, each
    // group in creation order.
    for (const auto& l : journal.lines)
        if (l.ends_with(".Update") || l.ends_with(".Start")) updates.push_back(l);
    EXPECT_EQ(updates, (std::vector<std::string>{"c.Start", "a.Start", "b.Start", "c.Update", "a.Update",
                                                 "b.Update"}));
}

// ---- Creation and build mode ----------------------------------------------------------------

using CreationTest = WorldTest;

TEST_F(CreationTest, BuildModeDefersCreationStepsUntilTheTreeIsCompleteInHierarchyOrder) {
    JournalScope journal;
    // From here until EndBuild, AddComponent does not run Awake, so fields set after it are still
    // seen by Awake.
    world->BeginBuild(world->ActiveScene());
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", &root->transform());
    GameObject* sleeper = Make("Sleeper", &root->transform());
    sleeper->SetActive(false);
    // The child gets its component before the root does, so a result that starts with Root shows
    // hierarchy order and not the order of adding.
    child->AddComponent<Recorder>()->setting = 2;
    root->AddComponent<Recorder>()->setting = 1;
    sleeper->AddComponent<Recorder>()->setting = 3;
    EXPECT_TRUE(journal.lines.empty());
    // Runs the postponed steps object by object: Awake and OnEnable for Root, then both for Child.
    // The inactive Sleeper is passed over.
    world->EndBuild();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"Root.Awake:1", "Root.OnEnable", "Child.Awake:2", "Child.OnEnable"}));

    // Inactive at load: its creation step waits for its first activation.
    journal.lines.clear();
    Step();
    sleeper->SetActive(true);
    // Activation runs Awake and then OnEnable inside SetActive. The Step before it also wrote
    // lines, so only the last one is compared and Awake is searched for.
    EXPECT_EQ(journal.lines.back(), "Sleeper.OnEnable");
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "Sleeper.Awake:3"), journal.lines.end());
}

TEST_F(CreationTest, AddComponentAtRunTimeAwakesAtOnceAndStartsNextFrame) {
    JournalScope journal;
    GameObject* g = Make("G");
    auto* r = g->AddComponent<Recorder>();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"G.Awake:0", "G.OnEnable"}));
    EXPECT_FALSE(r->HasStarted());

    // Added during a frame's Update: it starts at the top of the next frame, not in this one.
    class Spawner : public Behaviour {
    public:
        void Update() override {
            // Creates a single object however many frames run, so the test can follow that one
            // through its first two frames.
            if (!spawned) spawned = Make();
        }
        // A local class has no fixture object to call Make on, so this goes to GameObject::Create
        // directly.
        static GameObject* Make() {
            GameObject* o = GameObject::Create("Late");
            o->AddComponent<Recorder>();
            return o;
        }
        GameObject* spawned = nullptr;
    };
    auto* spawner = Make("S")->AddComponent<Spawner>();
    Step();
    ASSERT_NE(spawner->spawned, nullptr);
    auto* lateOne = spawner->spawned->GetComponent<Recorder>();
    EXPECT_FALSE(lateOne->HasStarted());
    journal.lines.clear();
    Step();
    ASSERT_FALSE(journal.lines.empty());
    // First in the list because the Starts due come ahead of every other component call of the
    // frame.
    EXPECT_EQ(journal.lines[0], "Late.Start");
    EXPECT_TRUE(lateOne->HasStarted());
}

TEST_F(CreationTest, StartRunsOnceAndOnlyWhenFirstEnabledOnAnActiveObject) {
    JournalScope journal;
    GameObject* off = Make("Off");
    off->SetActive(false);
    auto* never = Make("Never")->AddComponent<Recorder>();
    never->SetEnabled(false);
    auto* later = Make("Later")->AddComponent<Recorder>();
    later->SetEnabled(false);
    // Added to an inactive object, so this one waits for the object, while the other two wait for
    // their own enabled flag.
    auto* onOff = off->AddComponent<Recorder>();
    Step(3);
    EXPECT_FALSE(never->HasStarted());
    EXPECT_FALSE(later->HasStarted());
    EXPECT_FALSE(onOff->HasStarted());
    later->SetEnabled(true);
    off->SetActive(true);
    Step();
    // Switching off and on after Start has run must not bring a second Start; the count of 1 below
    // checks it.
    later->SetEnabled(false);
    later->SetEnabled(true);
    Step(2);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Later.Start"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Off.Start"), 1);
    // Never was awakened but stays disabled to the end, so it gets neither Start nor Update.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Never.Start"), 0);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Never.Update"), 0);
}

// ---- Activation -------------------------------------------------------------------------------

struct ActivationCase {
    const char* name;
    std::vector<std::pair<char, bool>> steps;  // 'p' parent, 'c' child, 'e' child component enabled
    int childEnables, childDisables;           // after the component's first OnEnable
};

TEST_F(CreationTest, EnableAndDisableCallsPairUpUnderParentActivation) {
    // The counts follow changes in the effective state, not requests. In the second case the
    // parent going off gives one disable, the child's own switch changes nothing, and the parent
    // coming back finds the child still off: 0 enables, 1 disable.
    const ActivationCase cases[] = {
        {"parent off then on", {{'p', false}, {'p', true}}, 1, 1},
        {"child off inside an inactive parent", {{'p', false}, {'c', false}, {'p', true}}, 0, 1},
        {"child back on once the parent is", {{'c', false}, {'p', false}, {'p', true}, {'c', true}}, 1, 1},
        {"disabled component ignores the object", {{'e', false}, {'p', false}, {'p', true}}, 0, 1},
        {"enabled again inside an inactive parent", {{'e', false}, {'p', false}, {'e', true}}, 0, 1},
        {"repeated requests count once", {{'p', false}, {'p', false}, {'p', true}, {'p', true}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new journal for each case, because the counts below are totals and the names P and C
        // are used again.
        JournalScope journal;
        GameObject* parent = Make("P");
        GameObject* child = Make("C", &parent->transform());
        auto* rec = child->AddComponent<Recorder>();
        // Removes the first OnEnable, which the expected counts leave out.
        journal.lines.clear();
        for (auto [what, on] : c.steps) {
            if (what == 'p') parent->SetActive(on);
            if (what == 'c') child->SetActive(on);
            if (what == 'e') rec->SetEnabled(on);
        }
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "C.OnEnable"), c.childEnables);
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "C.OnDisable"), c.childDisables);
        DestroyImmediate(parent);
    }
}

// An OnDisable that destroys the rest of the tree at once must not leave the engine walking freed objects.
class TreeWrecker : public Behaviour {
public:
    Ref<GameObject> target;
    void OnDisable() override {
        // Once the target is gone the Ref reads empty, so a later OnDisable does nothing.
        if (target) DestroyImmediate(target.Get());
    }
};
TARN_REGISTER_COMPONENT(TreeWrecker);

TEST_F(CreationTest, CallbacksThatDestroyDuringActivationChangesAreSafe) {
    JournalScope journal;
    GameObject* parent = Make("P");
    GameObject* a = Make("A", &parent->transform());
    GameObject* b = Make("B", &parent->transform());
    b->AddComponent<Recorder>();
    auto* wrecker = a->AddComponent<TreeWrecker>();
    wrecker->target = b;
    // The first wrecker destroys the sibling B, which has yet to be told. The second destroys A,
    // the object whose components are being notified at that moment.
    auto* second = a->AddComponent<TreeWrecker>();
    second->target = a;  // its own object, mid-notification
    parent->SetActive(false);
    // Both children are gone as soon as SetActive returns, without waiting for the frame to end.
    EXPECT_EQ(parent->transform().ChildCount(), 0);
    // Runs a frame so that an entry left over for a destroyed object would be used and show up.
    Step();
}

// A creation step that destroys, at once, its own component, its object or another object of the tree.
enum class Wreck { None, Self, OwnObject, Other };
// What it destroys is chosen before it is made, through the static value, because Awake may run
// before the caller gets the component back.
class AwakeWrecker : public Behaviour {
public:
    static inline Wreck next = Wreck::None;  // harmless for the sweep of every registered type
    // Read during construction, so even an Awake inside AddComponent sees the choice. Setting the
    // field after AddComponent would be too late there.
    Wreck wreck = next;
    Ref<GameObject> other;
    void Awake() override {
        // Nothing of this component may be read once it is destroyed.
        if (wreck == Wreck::None)
            return;
        else if (wreck == Wreck::Self)
            DestroyImmediate(this);
        else if (wreck == Wreck::OwnObject)
            DestroyImmediate(&gameObject());
        else
            DestroyImmediate(other.Get());
    }
};
TARN_REGISTER_COMPONENT(AwakeWrecker);

TEST_F(CreationTest, CreationStepsThatDestroyAtOnceAreSafe) {
    // The three ways a creation step can run: inside AddComponent, in EndBuild, or inside
    // Instantiate.
    enum class Path { AddComponent, SceneBuild, Instantiate };
    struct Case {
        Path path;
        Wreck wreck;
        bool componentLives, objectLives;
    };
    // AddComponent has no Other case: the reference to the other object can be set only after
    // AddComponent returns, and by then Awake has run.
    const Case cases[] = {
        {Path::AddComponent, Wreck::Self, false, true},
        {Path::AddComponent, Wreck::OwnObject, false, false},
        {Path::SceneBuild, Wreck::Self, false, true},
        {Path::SceneBuild, Wreck::OwnObject, false, false},
        {Path::SceneBuild, Wreck::Other, true, true},
        {Path::Instantiate, Wreck::Self, false, true},
        {Path::Instantiate, Wreck::OwnObject, false, false},
        {Path::Instantiate, Wreck::Other, true, true},
    };
    for (const Case& c : cases) {
        // The position in the table labels the failure and keeps the template names of the cases
        // apart.
        const int index = static_cast<int>(&c - cases);
        SCOPED_TRACE(index);
        AwakeWrecker::next = c.wreck;
        // A root with a wrecker, and a child with a component of its own the wrecker may destroy first.
        auto tree = [](GameObject* root) {
            GameObject* child = GameObject::Create("Child", &root->transform());
            child->AddComponent<Recorder>();
            // Works only where Awake is postponed, in build mode or on a template. With an
            // immediate Awake that destroys its component, AddComponent would return null here.
            root->AddComponent<AwakeWrecker>()->other = child;
        };
        Ref<GameObject> root;
        Ref<AwakeWrecker> wrecker;
        if (c.path == Path::AddComponent) {
            root = Make("Wrecker");
            // Returns null when Awake destroyed the component or its object, which is why the
            // result goes into a Ref and is not used directly.
            wrecker = root->AddComponent<AwakeWrecker>();
            EXPECT_EQ(wrecker.Get() != nullptr, c.componentLives);  // AddComponent answers none
        } else if (c.path == Path::SceneBuild) {
            world->BeginBuild(world->ActiveScene());
            root = Make("Wrecker");
            tree(root.Get());
            // Has to be fetched before EndBuild, since that call runs Awake and may destroy the
            // component. The Ref then reads empty.
            wrecker = root->GetComponent<AwakeWrecker>();
            world->EndBuild();
        } else {
            // A template's components are not awakened, so the original survives and only the
            // copy's Awake does the damage.
            GameObject* original = Resources::CreateTemplate("Wrecker" + std::to_string(index));
            tree(original);
            // The copy's reference to the child is remapped to the copied child, so the Other case
            // destroys that one and leaves the template whole.
            root = Instantiate(*original);
            EXPECT_EQ(root.Get() != nullptr, c.objectLives);  // Instantiate answers none
            if (root) wrecker = root->GetComponent<AwakeWrecker>();
        }
        EXPECT_EQ(static_cast<bool>(wrecker), c.componentLives);
        EXPECT_EQ(static_cast<bool>(root), c.objectLives);
        if (c.wreck == Wreck::Other) {
            // The child was destroyed at once inside Awake, so it has left the parent's list
            // before any frame runs.
            EXPECT_EQ(root->transform().ChildCount(), 0);
        }
        Step(2);
        if (root) DestroyImmediate(root.Get());
    }
    // The value is static and outlives the test, so it is put back for later tests that create
    // this component.
    AwakeWrecker::next = Wreck::None;
}

// ---- Destruction ------------------------------------------------------------------------------

using DestroyTest = WorldTest;

TEST_F(DestroyTest, RefsReadEmptyOnlyOnceTheFrameEnds) {
    JournalScope journal;
    GameObject* parent = Make("P");
    GameObject* child = Make("C", &parent->transform());
    auto* rec = child->AddComponent<Recorder>();
    parent->AddComponent<Recorder>();
    const Ref<GameObject> parentRef(parent);
    const Ref<Recorder> recRef(rec);
    // A reference to a component of the child, to check that destroying the parent empties
    // references further down the tree too.
    const Ref<Transform> childTransform(&child->transform());

    // Only marks the object: until the frame ends, references hold and Find still returns the
    // child.
    Destroy(parent);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(recRef);
    EXPECT_TRUE(parent->IsMarkedForDestroy());
    EXPECT_EQ(GameObject::Find("C"), child);
    Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(childTransform);
    // A reference to a destroyed object also compares equal to null, besides testing false.
    EXPECT_EQ(recRef, nullptr);
    // Children go with their parent.
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "C.OnDestroy"), journal.lines.end());
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "P.OnDestroy"), journal.lines.end());
}

TEST_F(DestroyTest, DelayedDestroyCountsGameTime) {
    GameObject* g = Make("G");
    const Ref<GameObject> ref(g);
    // Due after 0.5 s of game time. The 0.4 s leaves it alive, the stopped second adds nothing,
    // and a further 0.2 s makes 0.6 and passes the limit.
    Destroy(g, 0.5f);
    StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    StepSeconds(1.0f);
    EXPECT_TRUE(ref);  // game time stood still
    Time::SetTimeScale(1);
    StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, DestroyingAComponentLeavesTheObjectAndTransformIsRefused) {
    GameObject* g = Make("G");
    auto* rec = g->AddComponent<Recorder>();
    const Ref<Recorder> ref(rec);
    DestroyImmediate(rec);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    // Refused with a logged error and no mark set, so the object must still be there after the
    // next frame.
    Destroy(&g->transform());
    EXPECT_TRUE(
        log.Contains(LogLevel::Error,
                     "Destroying the Transform component is not permitted. Destroy the GameObject instead."));
    Step();
    EXPECT_EQ(GameObject::Find("G"), g);
}

// Destroying during the per-frame calls: what is destroyed at once gets no more calls; what is marked
// keeps them until the frame ends.
class Killer : public Behaviour {
public:
    Ref<GameObject> now, later;
    bool self = false;
    void Start() override {
        // Off by default: otherwise Start, which comes first in the frame, would destroy the
        // target before the Update tests could do it.
        if (now && startKills) DestroyImmediate(now.Get());
    }
    void Update() override {
        if (now) DestroyImmediate(now.Get());
        if (later) Destroy(later.Get());
        // Kept last because it destroys this component's own object; nothing may touch a member
        // after it.
        if (self) DestroyImmediate(&gameObject());
    }
    bool startKills = false;
};
TARN_REGISTER_COMPONENT(Killer);

TEST_F(DestroyTest, DestroyingWhileTheFrameIteratesIsSafe) {
    JournalScope journal;
    // Made first, so its Update runs before those of its targets in the same frame.
    auto* killer = Make("K")->AddComponent<Killer>();
    GameObject* now = Make("Now");
    now->AddComponent<Recorder>();
    GameObject* later = Make("Later");
    later->AddComponent<Recorder>();
    Make("Suicide")->AddComponent<Killer>()->self = true;
    // Comes straight after the object that destroys itself during Update; the loop must neither
    // stop there nor skip this one.
    Make("After")->AddComponent<Recorder>();
    killer->now = now;
    killer->later = later;
    journal.lines.clear();
    Step();
    // Destroyed at once by K, so its turn never comes, whereas Later was only marked and still
    // gets one Update.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Now.Update"), 0);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "Later.Update"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "After.Update"), 1);
    EXPECT_EQ(GameObject::Find("Suicide"), nullptr);
    EXPECT_EQ(GameObject::Find("Later"), nullptr);
    // K's references are empty by now, so these frames check that nothing is called on the objects
    // that are gone.
    Step(2);
}

// A Start that destroys a component whose own Start is due later in the same round.
TEST_F(DestroyTest, StartDestroyingAComponentDueToStartIsSafe) {
    JournalScope journal;
    // Made before V, so its Start runs first while V's Start is still due in the same round.
    auto* killer = Make("K")->AddComponent<Killer>();
    GameObject* victim = Make("V");
    victim->AddComponent<Recorder>();
    killer->now = victim;
    killer->startKills = true;
    Step(2);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "V.Start"), 0);
    // V had been awakened, so it still gets OnDestroy although it never started.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "V.OnDestroy"), 1);
}

// Marked for the end of the frame, then gone with its parent at once: the end of the frame must not
// touch it again.
TEST_F(DestroyTest, MarkedThenDestroyedWithItsParentAtOnce) {
    GameObject* parent = Make("P");
    GameObject* child = Make("C", &parent->transform());
    child->AddComponent<Recorder>();
    // Both the child and its component are marked, so two pending destructions are outstanding
    // when the parent goes at once.
    Destroy(child);
    Destroy(child->GetComponent<Recorder>());
    DestroyImmediate(parent);
    Step(2);
    EXPECT_EQ(GameObject::Find("C"), nullptr);
}

// OnDestroy that destroys a sibling in the same tree, or makes a new object under it.
class Mourner : public Behaviour {
public:
    Ref<GameObject> sibling;
    Ref<Transform> spawnUnder;
    void OnDestroy() override {
        // Acts while the tree is already being destroyed, so the sibling may be waiting for its
        // own turn or have had it.
        if (sibling) DestroyImmediate(sibling.Get());
        if (spawnUnder) GameObject::Create("Orphan", spawnUnder.Get())->AddComponent<Recorder>();
        // Written through the journal directly and placed last, so the line shows that OnDestroy
        // ran to its end.
        coretest::Journal::Write(gameObject().name + ".Mourned");
    }
};
TARN_REGISTER_COMPONENT(Mourner);

TEST_F(DestroyTest, OnDestroyMayDestroyOrCreateInsideTheDyingTree) {
    JournalScope journal;
    GameObject* root = Make("Root");
    GameObject* a = Make("A", &root->transform());
    GameObject* b = Make("B", &root->transform());
    b->AddComponent<Recorder>();
    auto* m = a->AddComponent<Mourner>();
    m->sibling = b;
    m->spawnUnder = &root->transform();
    Destroy(root);
    Step();
    // Exactly one, although B is due to go both through A's OnDestroy and with Root.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "B.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "A.Mourned"), 1);
    // An object made under a dying parent must not outlive it.
    EXPECT_EQ(GameObject::Find("Orphan"), nullptr);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    Step();
}

// The world's objects go (OnDisable, OnDestroy) while the engine layers are still there, and what
// their OnDestroy makes goes the same way.
TEST_F(DestroyTest, WorldTearsObjectsDownBeforeItsLayers) {
    // Opened with layers, since the destructor line of the probe layer is the mark the test
    // measures against.
    JournalScope journal(true);
    Make("G")->AddComponent<Recorder>();
    GameObject* keeper = Make("Keeper");
    class Spawner : public Behaviour {
    public:
        // Makes a new object while the world is being taken down; it too must be awakened and
        // destroyed before the layers go.
        void OnDestroy() override { GameObject::Create("Late")->AddComponent<Recorder>(); }
    };
    keeper->AddComponent<Spawner>();
    // Objects kept across scene loads are not exempt when the world itself ends.
    DontDestroyOnLoad(Make("Kept"));
    GameObject::Find("Kept")->AddComponent<Recorder>();
    Step();
    journal.lines.clear();
    world.reset();
    const auto at = [&](const std::string& s) {
        // Gives the line's position, or the size of the journal when it is missing. A missing line
        // therefore lands after layerGone and fails the check below.
        return std::find(journal.lines.begin(), journal.lines.end(), s) - journal.lines.begin();
    };
    const auto layerGone = at("layer.destroyed");
    // Without this, a missing layer line would put layerGone at the end and let every line that is
    // present pass.
    ASSERT_LT(layerGone, static_cast<long>(journal.lines.size()));
    for (const char* line :
         {"G.OnDisable", "G.OnDestroy", "Kept.OnDestroy", "Late.Awake:0", "Late.OnDestroy"})
        EXPECT_LT(at(line), layerGone) << line;
    // Gives the fixture a live world again in place of the one destroyed here.
    world = std::make_unique<World>();
}

TEST_F(DestroyTest, QuitCallsOnApplicationQuitThenTearsDown) {
    JournalScope journal;
    Make("G")->AddComponent<Recorder>();
    Step();
    journal.lines.clear();
    // Only asks for the end; the Step that follows carries it out.
    Application::Quit();
    Step();
    EXPECT_TRUE(world->HasQuit());
    const auto quit = std::find(journal.lines.begin(), journal.lines.end(), "G.OnApplicationQuit");
    const auto gone = std::find(journal.lines.begin(), journal.lines.end(), "G.OnDestroy");
    // If the quit line were missing, its iterator would be the end and this comparison would fail,
    // so its presence is checked as well.
    EXPECT_LT(quit, gone);
    EXPECT_NE(gone, journal.lines.end());
}

// ---- Every registered component ---------------------------------------------------------------

// Each type alone on an object in an otherwise empty world, for 300 frames: nothing may crash.
TEST(RegisteredComponents, EachRunsAloneWithoutSettings) {
    tarn::test::ScopedPrefs prefs;
    tarn::test::LogCapture log;
    for (const ComponentTypeInfo* info : ComponentRegistry::All()) {
        // Skips types that have no create function, and Transform, which every object already has.
        if (!info->create || info->name == "Transform") continue;
        SCOPED_TRACE(info->name);
        // A fresh world for each type, so nothing left by one can affect the next.
        auto w = std::make_unique<World>();
        GameObject* g = GameObject::Create("Lone " + info->name);
        ASSERT_NE(g->AddComponent(info->name), nullptr);
        w->StepFrames(300, 1.0f / 90.0f);
        // Destroyed while the trace is still in scope, so a failure during teardown also names the
        // type.
        w.reset();
    }
}

}  // namespace
