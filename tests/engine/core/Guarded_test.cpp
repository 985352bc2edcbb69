/*
 * Checks that an exception thrown from a component's code is caught by the engine, logged with the
 * component's type and object name, and kept from disturbing the rest of the frame. Two static
 * settings tell Thrower where and how to throw, and a Counter on another object shows whether
 * frames went on as usual. The settings must be in place before the component is added, since
 * Awake already reads them.
 */
#include <stdexcept>
#include <string>

#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

enum class Where {
    Nowhere,
    Awake,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    ParentChanged,
    DelayedCall,
    WaitPredicate
};
enum class What { StdException, Other, AfterDestroyingItself };

// Throws from one place, once, in one way.
class Thrower : public Behaviour {
public:
    static inline Where where = Where::Nowhere;  // quiet for the sweep of every registered type
    static inline What what = What::StdException;

    void Awake() override {
        if (where == Where::Awake) Throw();
        if (where == Where::DelayedCall) Invoke("Blow", 0.05f, [this] { Throw(); });
        if (where == Where::WaitPredicate) StartCoroutine(WaitForTheBlast());
    }
    void Start() override { Once(Where::Start); }
    void FixedUpdate() override { Once(Where::FixedUpdate); }
    void Update() override { Once(Where::Update); }
    void LateUpdate() override { Once(Where::LateUpdate); }
    void OnTransformParentChanged() override { Once(Where::ParentChanged); }

private:
    // Marks itself as done before throwing, so that calls repeated every frame throw once and the
    // log holds exactly one line.
    void Once(Where here) {
        if (here != where || thrown_) return;
        thrown_ = true;
        Throw();
    }
    // After DestroyImmediate the object may be gone, so nothing below it may touch a member;
    // "what" is static and can still be read. The self-destroying case goes on to throw the "boom"
    // error.
    void Throw() {
        if (what == What::AfterDestroyingItself) DestroyImmediate(this);
        if (what == What::Other) throw 42;
        throw std::runtime_error("boom");
    }
    Routine WaitForTheBlast() {
        // The first check runs inside the routine's own step; the world makes the later ones.
        int checks = 0;
        // The counter lives in the coroutine's frame, which outlasts the wait, so the predicate
        // may hold a reference to it. The first check returns false to make the routine wait, and
        // the second one throws.
        co_await WaitUntil([this, &checks]() -> bool {
            if (++checks > 1) Throw();
            return false;
        });
    }
    bool thrown_ = false;
};
TARN_REGISTER_COMPONENT(Thrower);

class Counter : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};
TARN_REGISTER_COMPONENT(Counter);

class GuardedTest : public WorldTest {};

TEST_F(GuardedTest, AThrowingCallIsLoggedByNameAndTheFrameGoesOn) {
    struct Case {
        Where where;
        What what;
        std::string line;
    };
    const Case cases[] = {
        {Where::Awake, What::StdException, "Exception in Thrower on 'Bomb': boom"},
        {Where::Start, What::Other, "Exception in Thrower on 'Bomb': an exception of unknown type"},
        {Where::FixedUpdate, What::StdException, "Exception in Thrower on 'Bomb': boom"},
        {Where::Update, What::Other, "Exception in Thrower on 'Bomb': an exception of unknown type"},
        {Where::LateUpdate, What::StdException, "Exception in Thrower on 'Bomb': boom"},
        {Where::ParentChanged, What::Other, "Exception in Thrower on 'Bomb': an exception of unknown type"},
        {Where::DelayedCall, What::Other, "Exception in Thrower on 'Bomb': an exception of unknown type"},
        {Where::WaitPredicate, What::StdException, "Exception in Thrower on 'Bomb': boom"},
        // Gone by the time it threw: nobody left to name, and nothing read from freed memory.
        {Where::Update, What::AfterDestroyingItself, "Exception: boom"},
        {Where::Start, What::AfterDestroyingItself, "Exception: boom"},
    };
    for (const Case& c : cases) {
        // The pointer difference is the case's index, which tells apart cases that expect the same
        // line.
        SCOPED_TRACE(c.line + " from case " + std::to_string(&c - cases));
        log.Clear();
        Thrower::where = c.where;
        Thrower::what = c.what;
        GameObject* bomb = Make("Bomb");
        Counter* counter = Make("Bystander")->AddComponent<Counter>();
        bomb->AddComponent<Thrower>();
        Step();
        // The parent-changed call needs a real change of parent, so that case alone moves the bomb
        // under the bystander.
        if (c.where == Where::ParentChanged) bomb->transform().SetParent(&counter->transform(), true);
        Step(9);
        EXPECT_EQ(log.Count(c.line), 1);
        // One step plus nine: the bystander missed no update, including the one in the frame of
        // the exception.
        EXPECT_EQ(counter->updates, 10);
        DestroyImmediate(bomb);
        DestroyImmediate(&counter->gameObject());
    }
}

TEST_F(GuardedTest, AThrowingWaitPredicateEndsItsRoutine) {
    Thrower::where = Where::WaitPredicate;
    Thrower::what = What::StdException;
    Make("Bomb")->AddComponent<Thrower>();
    // Awake has already started the routine, so this count includes it, and one fewer must remain
    // after the throw.
    const size_t before = world->RoutineCount();
    Step(5);
    EXPECT_EQ(log.Count("Exception in Thrower on 'Bomb': boom"), 1);
    EXPECT_EQ(world->RoutineCount(), before - 1);
}

}  // namespace
