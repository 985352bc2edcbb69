#include "tests/support/AllocationCounter.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

class Listener : public Behaviour {
public:
    void OnHit(int v) { seen.push_back(v); }
    void OnOther(int v) { seen.push_back(-v); }
    std::vector<int> seen;
};
TARN_REGISTER_COMPONENT(Listener);

using EventTest = WorldTest;

// Remove takes exactly one (object, method) pair, the last one added first; duplicates run twice.
TEST_F(EventTest, RemovesExactlyTheHandlerGivenAndRunsDuplicatesTwice) {
    Event<int> e;
    auto* a = Make("A")->AddComponent<Listener>();
    auto* b = Make("B")->AddComponent<Listener>();
    e.Add(a, &Listener::OnHit);
    e.Add(a, &Listener::OnHit);
    e.Add(a, &Listener::OnOther);
    e.Add(b, &Listener::OnHit);
    e.Invoke(1);
    EXPECT_EQ(a->seen, (std::vector<int>{1, 1, -1}));
    EXPECT_EQ(b->seen, (std::vector<int>{1}));

    e.Remove(a, &Listener::OnHit);    // one of the two
    e.Remove(b, &Listener::OnOther);  // never added: nothing happens
    a->seen.clear();
    b->seen.clear();
    e.Invoke(2);
    EXPECT_EQ(a->seen, (std::vector<int>{2, -2}));
    EXPECT_EQ(b->seen, (std::vector<int>{2}));
}

TEST_F(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Event<int> e;
    std::vector<std::string> calls;
    uint64_t second = 0;
    e.Add([&](int) {
        calls.push_back("first");
        e.Remove(second);
        e.Add([&](int) { calls.push_back("added"); });
    });
    second = e.Add([&](int) { calls.push_back("second"); });
    e.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Remove(second);
    e.Invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

// A raise copies nothing, and a handler may grow, shrink or clear the list it runs from (nested raises
// included) without the raise reading a handler that moved or went.
TEST_F(EventTest, RaisesCopyNothingAndSurviveHandlersThatRewriteTheList) {
    Event<int> e;
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) e.Add([&order, i](int) { order.push_back(i); });
    e.Invoke(0);
    order.clear();
    {
        tarn::test::AllocationCounter counter;
        e.Invoke(0);
        EXPECT_EQ(counter.Allocations(), 0);
    }
    EXPECT_EQ(order.size(), 8u);

    Event<int> f;
    std::vector<std::string> calls;
    uint64_t last = 0;
    f.Add([&](int depth) {
        calls.push_back("shrink" + std::to_string(depth));
        f.Remove(last);
    });
    f.Add([&](int depth) {
        calls.push_back("grow" + std::to_string(depth));
        // Enough to move every handler of a contiguous list several times over.
        for (int i = 0; i < 64; ++i) f.Add([](int) {});
        if (depth == 0) f.Invoke(1);
    });
    last = f.Add([&](int depth) { calls.push_back("last" + std::to_string(depth)); });
    f.Invoke(0);
    // The nested raise starts after the removal, so it no longer runs the removed handler; the outer
    // raise began before it, so it still does.
    EXPECT_EQ(calls, (std::vector<std::string>{"shrink0", "grow0", "shrink1", "grow1", "last0"}));
    EXPECT_EQ(f.Count(), 2u + 128u);
    calls.clear();
    f.Add([&](int) {
        calls.push_back("clear");
        f.Clear();
    });
    f.Invoke(2);
    EXPECT_EQ(f.Count(), 0u);
    EXPECT_EQ(calls.back(), "clear");
}

// A handler on a destroyed component never runs, even one destroyed earlier in the same raise.
TEST_F(EventTest, NeverRunsAHandlerOfADestroyedComponent) {
    Event<int> e;
    auto* a = Make("A")->AddComponent<Listener>();
    auto* b = Make("B")->AddComponent<Listener>();
    std::vector<int> seenByKiller;
    const Ref<Listener> bRef(b);
    e.Add([&](int v) {
        seenByKiller.push_back(v);
        if (bRef) DestroyImmediate(&bRef->gameObject());
    });
    e.Add(b, &Listener::OnHit);
    e.Add(a, &Listener::OnHit);
    e.Invoke(7);
    EXPECT_EQ(a->seen, (std::vector<int>{7}));

    Destroy(a);  // marked: still a listener until the frame ends
    e.Invoke(8);
    EXPECT_EQ(a->seen, (std::vector<int>{7, 8}));
    Step();
    e.Invoke(9);
    EXPECT_EQ(seenByKiller, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(e.Count(), 1u);
}

// Scene-wired listeners run first, then run-time ones; a copy keeps the wiring (remapped), not the
// run-time listeners.
class Button : public Behaviour {
public:
    EventList<int> onPress;
    Event<int> onHeld;
};
TARN_REGISTER_COMPONENT(Button);

TEST_F(EventTest, EventListsRunWiredListenersFirstAndCopiesKeepOnlyTheWiring) {
    GameObject* root = Make("Root");
    auto* button = root->AddComponent<Button>();
    auto* inside = root->AddComponent<Listener>();
    std::vector<std::string> order;
    button->onPress.AddListener([&](int) { order.push_back("runtime"); });
    button->onPress.AddPersistentCall(inside, [&](Object*, int) { order.push_back("wired"); });
    button->onPress.AddPersistentListener(inside, &Listener::OnHit);
    button->onHeld.Add([&](int) { order.push_back("held"); });
    button->onPress.Invoke(3);
    EXPECT_EQ(order, (std::vector<std::string>{"wired", "runtime"}));
    EXPECT_EQ(inside->seen, (std::vector<int>{3}));

    GameObject* copy = Instantiate(*root);
    auto* copiedButton = copy->GetComponent<Button>();
    auto* copiedListener = copy->GetComponent<Listener>();
    order.clear();
    copiedButton->onPress.Invoke(4);
    copiedButton->onHeld.Invoke(4);
    EXPECT_EQ(order, (std::vector<std::string>{"wired"}));
    EXPECT_EQ(copiedListener->seen, (std::vector<int>{3, 4}));
    EXPECT_EQ(inside->seen, (std::vector<int>{3}));
    EXPECT_EQ(copiedButton->onPress.ListenerCount(), 0u);
}

}  // namespace
