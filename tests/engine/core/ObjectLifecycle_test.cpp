/*
 * Checks how objects are numbered as they are made, how coroutines stop for a whole tree, and when
 * destroyed objects really go. The tests step the world frame by frame and compare creation
 * numbers, step counts or weak references before and after. TreeLooper supplies the visible
 * activity, since its counter grows only while its coroutine is running.
 */
#include "engine/core/ObjectLifecycle.h"

#include "tests/engine/core/Journal.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using coretest::JournalScope;
using tarn::test::WorldTest;

class TreeLooper : public Behaviour {
public:
    int steps = 0;
    Routine Loop() {
        for (;;) {
            ++steps;
            // Gives control back until the next frame, so the endless loop adds one step per
            // frame.
            co_await NextFrame();
        }
    }
    void Start() override { StartCoroutine(Loop()); }
};
TARN_REGISTER_COMPONENT(TreeLooper);

using ObjectLifecycleTest = WorldTest;

// Copies, their parts and later objects all take new places in the creation order: parents before their
// children, each object before its components.
TEST_F(ObjectLifecycleTest, CreationOrderGrowsThroughCopiesParentsFirst) {
    GameObject* root = Make("root");
    GameObject* child = Make("child", &root->transform());
    child->AddComponent<TreeLooper>();
    GameObject* copy = Instantiate(*root);
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    GameObject* after = Make("after");
    const std::vector<uint64_t> seqs{root->CreationSeq(),
                                     child->CreationSeq(),
                                     child->GetComponent<TreeLooper>()->CreationSeq(),
                                     copy->CreationSeq(),
                                     copy->transform().CreationSeq(),
                                     copyChild->CreationSeq(),
                                     copyChild->GetComponent<TreeLooper>()->CreationSeq(),
                                     after->CreationSeq()};
    // Each number must be strictly below the next, so checking neighbours is enough to order the
    // whole list.
    for (size_t i = 1; i < seqs.size(); ++i) EXPECT_LT(seqs[i - 1], seqs[i]) << "at " << i;
}

TEST_F(ObjectLifecycleTest, StoppingTheRoutinesOfATreeLeavesOthersRunning) {
    GameObject* root = Make("root");
    auto* inTree = Make("child", &root->transform())->AddComponent<TreeLooper>();
    auto* outside = Make("outside")->AddComponent<TreeLooper>();
    // Start launches the coroutines, so frames must pass before there are two to count.
    Step(2);
    ASSERT_EQ(world->RoutineCount(), 2u);
    world->StopRoutinesOfTree(*root);
    // Read after the stop, so that the following three frames must add nothing inside the tree and
    // exactly three outside it.
    const int inTreeSteps = inTree->steps, outsideSteps = outside->steps;
    Step(3);
    EXPECT_EQ(inTree->steps, inTreeSteps);
    EXPECT_EQ(outside->steps, outsideSteps + 3);
    EXPECT_EQ(world->RoutineCount(), 1u);
}

struct DestroyCase {
    const char* name;
    float delay;      // < 0: DestroyImmediate
    int framesAlive;  // frames stepped with the object still there, after the call
};

TEST_F(ObjectLifecycleTest, EachKindOfDestroyFreesTheObjectWhenItIsDue) {
    const DestroyCase cases[] = {
        {"immediate", -1, 0},
        {"end of frame", 0, 0},
        // 0.05 s at 90 frames a second: due in the frame whose time reaches it.
        {"delayed", 0.05f, 4},
    };
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = Make(c.name);
        // Turns false once the object is freed, which the raw pointer could not show.
        const Ref<GameObject> ref(g);
        if (c.delay < 0)
            DestroyImmediate(g);
        else
            Destroy(g, c.delay);
        if (c.delay < 0) {
            EXPECT_FALSE(ref);
            continue;
        }
        EXPECT_TRUE(ref);
        // At 90 frames a second, 0.05 s is 4.5 frames: the object outlasts four steps and goes in
        // the fifth. With framesAlive at 0 the loop is skipped and the single Step below must free
        // it.
        for (int i = 0; i < c.framesAlive; ++i) {
            Step();
            EXPECT_TRUE(ref) << "frame " << i;
        }
        Step();
        EXPECT_FALSE(ref);
    }
}

TEST_F(ObjectLifecycleTest, ADestroyedChildLeavesItsParentWhichLivesOn) {
    GameObject* parent = Make("parent");
    GameObject* a = Make("a", &parent->transform());
    Make("b", &parent->transform());
    DestroyImmediate(a);
    ASSERT_EQ(parent->transform().ChildCount(), 1);
    // The remaining child moves up to index 0.
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name, "b");
    EXPECT_EQ(GameObject::Find("parent"), parent);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

}  // namespace
