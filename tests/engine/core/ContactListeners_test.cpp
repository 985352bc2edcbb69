/*
 * Checks how the engine knows which components want collision or trigger calls. The first test
 * reads the flag that registration stores for each type; the fixture tests then follow a game
 * object's count of such components through adding, disabling, destroying and copying. Types must
 * be registered before they can be looked up or added by name.
 */
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

class Quiet : public Behaviour {
public:
    void Update() override {}
};
class Bumper : public Behaviour {
public:
    void OnCollisionStay(const Collision&) override {}
};
class Sensor : public Behaviour {
public:
    void OnTriggerExit(Collider&) override {}
};
class LoudBumper : public Bumper {};  // listens through its base
TARN_REGISTER_COMPONENT(Quiet);
TARN_REGISTER_COMPONENT(Bumper);
TARN_REGISTER_COMPONENT(Sensor);
TARN_REGISTER_COMPONENT(LoudBumper);

TEST(ContactListenerTypes, AreThoseThatOverrideAContactOrTriggerCall) {
    struct Case {
        const char* type;
        bool listens;
    };
    for (const Case& c : {Case{"Quiet", false}, Case{"Bumper", true}, Case{"Sensor", true},
                          Case{"LoudBumper", true}, Case{"engine::BoxCollider", false}}) {
        SCOPED_TRACE(c.type);
        ASSERT_NE(ComponentRegistry::Find(c.type), nullptr);
        EXPECT_EQ(ComponentRegistry::Find(c.type)->listensToContacts, c.listens);
    }
}

class ContactListenerCountTest : public WorldTest {};

TEST_F(ContactListenerCountTest, FollowsComponentsAsTheyComeAndGo) {
    GameObject* g = Make("Crate");
    EXPECT_EQ(g->ContactListenerCount(), 0);
    g->AddComponent<Quiet>();
    Bumper* bumper = g->AddComponent<Bumper>();
    Sensor* sensor = g->AddComponent<Sensor>();
    g->AddComponent("LoudBumper");
    EXPECT_EQ(g->ContactListenerCount(), 3);

    sensor->SetEnabled(false);  // disabled components still receive contacts
    EXPECT_EQ(g->ContactListenerCount(), 3);

    DestroyImmediate(sensor);
    EXPECT_EQ(g->ContactListenerCount(), 2);

    // Destroy only marks the component, so the count falls from 2 to 1 in the Step and not here.
    // The LoudBumper is the one left.
    Destroy(bumper);  // still there, and still listening, until the frame ends
    EXPECT_EQ(g->ContactListenerCount(), 2);
    Step();
    EXPECT_EQ(g->ContactListenerCount(), 1);

    GameObject* copy = Instantiate(*g);
    EXPECT_EQ(copy->ContactListenerCount(), 1);
}

TEST_F(ContactListenerCountTest, SeesASwapThatKeepsTheComponentCountEqual) {
    GameObject* g = Make("Crate");
    Quiet* quiet = g->AddComponent<Quiet>();
    // The number of components is the same before and after each swap, so a listener count that
    // was refreshed only when that number changed would go stale and fail here.
    const size_t components = g->AllComponents().size();
    EXPECT_EQ(g->ContactListenerCount(), 0);

    DestroyImmediate(quiet);
    g->AddComponent<Bumper>();
    EXPECT_EQ(g->AllComponents().size(), components);
    EXPECT_EQ(g->ContactListenerCount(), 1);

    // Until the Step, the marked Bumper and the new Quiet are both on the object.
    Destroy(g->GetComponent<Bumper>());
    g->AddComponent<Quiet>();
    Step();
    EXPECT_EQ(g->AllComponents().size(), components);
    EXPECT_EQ(g->ContactListenerCount(), 0);
}

}  // namespace
