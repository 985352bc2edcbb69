/*
 * Checks the per-type slot behind SceneSingleton, which components claim from Awake under one of
 * two rules. FirstStays refuses a later claimant; LastCreatedWins hands the slot to it. Instance
 * reads the slot, and FindOrCreate falls back to searching the scene and then to making an object.
 */
#include "engine/core/SceneSingleton.h"

#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

class FirstKeeper : public Behaviour {
public:
    void Awake() override {
        // Claim returns false when another instance holds the slot; the loser then removes itself,
        // but not before the frame ends.
        if (!SceneSingleton<FirstKeeper>::Claim(*this, SingletonRule::FirstStays)) Destroy(this);
    }
};

class LastKeeper : public Behaviour {
public:
    void Awake() override { SceneSingleton<LastKeeper>::Claim(*this, SingletonRule::LastCreatedWins); }
};

TARN_REGISTER_COMPONENT(FirstKeeper);
TARN_REGISTER_COMPONENT(LastKeeper);

using SceneSingletonTest = WorldTest;

TEST_F(SceneSingletonTest, FirstStaysRefusesALaterInstance) {
    FirstKeeper* first = Make("A")->AddComponent<FirstKeeper>();
    FirstKeeper* second = Make("B")->AddComponent<FirstKeeper>();
    EXPECT_EQ(SceneSingleton<FirstKeeper>::Instance(), first);
    // The pointer is still good here because Destroy only marks the component.
    EXPECT_TRUE(second->IsMarkedForDestroy());
    Step();
    // The refused instance is gone by now, and its destruction must not have emptied a slot it
    // never held.
    EXPECT_EQ(SceneSingleton<FirstKeeper>::Instance(), first);
}

TEST_F(SceneSingletonTest, LastCreatedWinsAndADestroyedInstanceReadsAsNone) {
    Make("A")->AddComponent<LastKeeper>();
    LastKeeper* second = Make("B")->AddComponent<LastKeeper>();
    EXPECT_EQ(SceneSingleton<LastKeeper>::Instance(), second);
    DestroyImmediate(&second->gameObject());
    // The earlier instance does not come back: the slot is empty until a new one claims it.
    EXPECT_EQ(SceneSingleton<LastKeeper>::Instance(), nullptr);
}

TEST_F(SceneSingletonTest, FindOrCreateFindsTheSceneInstanceBeforeMakingOne) {
    // Another test's world may have held an instance before, and none of it may show here.
    EXPECT_EQ(SceneSingleton<FirstKeeper>::Instance(), nullptr);
    FirstKeeper* made = SceneSingleton<FirstKeeper>::FindOrCreate("Made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "Made");
    // The name only matters when an object has to be made; here it is ignored.
    EXPECT_EQ(SceneSingleton<FirstKeeper>::FindOrCreate("Other"), made);

    DestroyImmediate(&made->gameObject());
    LastKeeper* placed = Make("Placed")->AddComponent<LastKeeper>();
    // Awake has already claimed the slot, so it is emptied by hand: FindOrCreate must then find
    // the component by searching.
    SceneSingleton<LastKeeper>::Release(*placed);
    EXPECT_EQ(SceneSingleton<LastKeeper>::FindOrCreate("Unused"), placed);
}

TEST_F(SceneSingletonTest, ReleaseLeavesAnotherInstanceAlone) {
    LastKeeper* a = Make("A")->AddComponent<LastKeeper>();
    LastKeeper* b = Make("B")->AddComponent<LastKeeper>();
    // a lost the slot when b was created, so its release must change nothing.
    SceneSingleton<LastKeeper>::Release(*a);
    EXPECT_EQ(SceneSingleton<LastKeeper>::Instance(), b);
    SceneSingleton<LastKeeper>::Release(*b);
    EXPECT_EQ(SceneSingleton<LastKeeper>::Instance(), nullptr);
}

}  // namespace
