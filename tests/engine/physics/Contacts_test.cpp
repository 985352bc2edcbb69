/*
 * Checks which contact events physics delivers, to whom and in what order. A test places colliders
 * and bodies, runs physics steps, then compares the log of a listener on one side or both; the
 * name after the colon is the other object. Pairs with a trigger give Trigger events, solid pairs
 * Collision events. The logged sequence folds repeats in a row into one entry, so tests that care
 * how often an event came count it too. Logs are cleared between phases so that each check sees
 * its own events.
 */
#include <functional>

#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class ContactsTest : public PhysicsTest {
protected:
    // Without gravity, bodies stay where a test puts them. Tests that need a fall turn it on
    // themselves.
    void SetUp() override { Physics::SetGravity(Vector3(0)); }
    // A kinematic probe that slides along x through the origin at 1 m/s.
    GameObject* Probe(bool trigger) {
        GameObject* g = Box("Probe", Vector3(-2, 0, 0), Vector3(0.5f), true);
        // Kinematic, so contact does not push the probe off its path, yet it still counts as a
        // body; two colliders without one report nothing to each other.
        g->GetComponent<Rigidbody>()->isKinematic = true;
        g->GetComponent<BoxCollider>()->isTrigger = trigger;
        return g;
    }
    void Advance(GameObject* g, int steps) {
        for (int i = 0; i < steps; ++i) {
            g->transform().SetPosition(g->transform().Position() + Vector3(kStep, 0, 0));
            Steps(1);
        }
    }
};

TEST_F(ContactsTest, EnterStayExitInOrderOnBothSides) {
    for (const bool trigger : {false, true}) {
        GameObject* wall = Box("Wall", Vector3(0), Vector3(0.5f), false);
        GameObject* probe = Probe(trigger);
        auto* wallLog = wall->AddComponent<ContactLog>();
        auto* probeLog = probe->AddComponent<ContactLog>();
        // Each box reaches 0.25 m from its centre, so they touch while the probe is between x =
        // -0.5 and 0.5. Starting at -2, it must travel more than 2.5 m before the exit can come.
        Advance(probe, 200);
        const std::string kind = trigger ? "Trigger" : "Collision";
        EXPECT_EQ(wallLog->Sequence(), kind + "Enter:Probe," + kind + "Stay:Probe," + kind + "Exit:Probe");
        EXPECT_EQ(probeLog->Sequence(), kind + "Enter:Wall," + kind + "Stay:Wall," + kind + "Exit:Wall");
        // The sequence hides repeats, so a second Enter right after the first would show only
        // here.
        EXPECT_EQ(wallLog->Count(kind + "Enter:Probe"), 1);
        DestroyImmediate(wall);
        DestroyImmediate(probe);
    }
}

TEST_F(ContactsTest, StaticCollidersNeverReportToEachOther) {
    GameObject* a = Box("A", Vector3(0), Vector3(1), false);
    GameObject* b = Box("B", Vector3(0.2f, 0, 0), Vector3(1), false);
    // An overlap with a trigger is not enough: neither object has a Rigidbody, so the pair stays
    // silent, even after one of them is moved.
    b->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = a->AddComponent<ContactLog>();
    Steps(5);
    b->transform().SetPosition(Vector3(0.3f, 0, 0));  // a trigger moved by its transform, still static
    Steps(5);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(ContactsTest, DisablingEndsSilentlyAndReenablingEntersAgain) {
    GameObject* wall = Box("Wall", Vector3(0), Vector3(1), false);
    wall->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* probe = Probe(false);
    probe->transform().SetPosition(Vector3(0));
    auto* log = wall->AddComponent<ContactLog>();
    Steps(3);
    EXPECT_EQ(log->Sequence(), "TriggerEnter:Probe,TriggerStay:Probe");
    log->events.clear();
    // Switching the collider off during an overlap gives no Exit, and the contact is forgotten:
    // switching it on again starts with a new Enter, not a Stay.
    probe->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(3);
    EXPECT_TRUE(log->events.empty());
    probe->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(3);
    EXPECT_EQ(log->Sequence(), "TriggerEnter:Probe,TriggerStay:Probe");
    log->events.clear();
    Destroy(probe);  // keeps working until the end of the frame, then goes without an exit
    Steps(3);
    EXPECT_EQ(log->Sequence(), "TriggerStay:Probe");
}

TEST_F(ContactsTest, DisabledComponentsStillHearButInactiveObjectsDoNot) {
    GameObject* wall = Box("Wall", Vector3(0), Vector3(1), false);
    wall->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = wall->AddComponent<ContactLog>();
    // Off before the contact begins, yet the Enter must arrive: a component's enabled flag does
    // not hold back contact callbacks.
    log->SetEnabled(false);
    GameObject* probe = Probe(false);
    probe->transform().SetPosition(Vector3(0));
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Probe"), 1);
}

// A component that hears nothing of contacts.
class Quiet : public Behaviour {};

TEST_F(ContactsTest, AListenerThatTakesAnotherComponentsPlaceHearsTheOngoingContact) {
    // The object's component count stays the same: one that does not listen goes, one that does
    // comes, while its collider overlaps the probe.
    struct Case {
        const char* goes;
        std::function<Component*(GameObject&)> add;
    };
    const Case goers[] = {
        {"a spare collider",
         [](GameObject& g) {
             auto* spare = g.AddComponent<SphereCollider>();
             // Ten metres up and out of the probe's reach, so removing this collider ends no
             // contact and changes only the set of components.
             spare->center = Vector3(0, 10, 0);
             return spare;
         }},
        {"a behaviour without contact callbacks", [](GameObject& g) { return g.AddComponent<Quiet>(); }},
    };
    for (const Case& c : goers)
        for (const bool trigger : {true, false}) {
            SCOPED_TRACE(std::string(c.goes) + (trigger ? ", trigger" : ", collision"));
            GameObject* wall = Box("Wall", Vector3(0), Vector3(1), false);
            wall->GetComponent<BoxCollider>()->isTrigger = trigger;
            Component* goer = c.add(*wall);
            GameObject* probe = Probe(false);
            probe->transform().SetPosition(Vector3(0.6f, 0, 0));
            Steps(3);
            // No step runs between the removal and the addition, so physics sees the same number
            // of components before and after. A list of listeners refreshed only when that number
            // changes would leave the new one without events.
            DestroyImmediate(goer);
            auto* log = wall->AddComponent<ContactLog>();
            Steps(3);
            const std::string kind = trigger ? "Trigger" : "Collision";
            // Stay without Enter, because the contact began before this listener existed; three
            // steps give three Stays.
            EXPECT_EQ(log->Sequence(), kind + "Stay:Probe");
            EXPECT_EQ(log->Count(kind + "Stay:Probe"), 3);
            DestroyImmediate(wall);
            DestroyImmediate(probe);
        }
}

// Throws from every contact callback.
class Throws : public Behaviour {
public:
    int calls = 0;
    void OnTriggerStay(Collider&) override {
        ++calls;
        // An int is not a std::exception, so the code that calls this has to catch everything to
        // carry on.
        throw 42;
    }
};

TEST_F(ContactsTest, AThrowingListenerNeitherStopsTheOthersNorTheStep) {
    GameObject* wall = Box("Wall", Vector3(0), Vector3(1), false);
    wall->GetComponent<BoxCollider>()->isTrigger = true;
    auto* thrower = wall->AddComponent<Throws>();
    auto* heard = wall->AddComponent<ContactLog>();
    GameObject* probe = Probe(false);
    probe->transform().SetPosition(Vector3(0.2f, 0, 0));
    Steps(3);
    // The first step raises Enter, which the thrower does not override; the other two raise Stay
    // and throw, leaving one message each in the captured log.
    EXPECT_EQ(thrower->calls, 2);
    EXPECT_EQ(heard->Sequence(), "TriggerEnter:Probe,TriggerStay:Probe");
    EXPECT_EQ(log.Matching("Exception in").size(), 2u);
}

TEST_F(ContactsTest, CallbacksReachTheBodysObjectForChildColliders) {
    GameObject* root = Make("Hand");
    root->AddComponent<Rigidbody>()->isKinematic = true;
    auto* rootLog = root->AddComponent<ContactLog>();
    GameObject* finger = Make("Finger", &root->transform());
    // At the body's origin, so inside the wall, while the palm starts 2 m up and out of reach. The
    // first contact can only come from the finger, and both its own object and the body's must
    // hear of it.
    finger->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* fingerLog = finger->AddComponent<ContactLog>();
    GameObject* palm = Make("Palm", &root->transform());
    palm->transform().SetLocalPosition(Vector3(0, 2, 0));
    palm->AddComponent<BoxCollider>()->size = Vector3(0.2f);
    GameObject* wall = Box("Wall", Vector3(0), Vector3(0.5f), false);
    Steps(2);
    EXPECT_EQ(rootLog->Count("CollisionEnter:Wall"), 1);
    EXPECT_EQ(fingerLog->Count("CollisionEnter:Wall"), 1);
    ASSERT_FALSE(fingerLog->collisions.empty());
    EXPECT_EQ(fingerLog->collisions[0].contacts.at(0).thisCollider, finger->GetComponent<SphereCollider>());
    // Ignoring one part of the compound body leaves the other part's contacts alone.
    palm->transform().SetLocalPosition(Vector3(0.1f, 0, 0));
    // The palm now overlaps the wall at x = 0.1. With the finger ignored, a Stay on the body's
    // object can only come from the palm.
    Physics::IgnoreCollision(finger->GetComponent<SphereCollider>(), wall->GetComponent<BoxCollider>());
    fingerLog->events.clear();
    rootLog->events.clear();
    Steps(3);
    EXPECT_EQ(fingerLog->Count("CollisionStay:Wall"), 0);
    EXPECT_GT(rootLog->Count("CollisionStay:Wall"), 0);
}

TEST_F(ContactsTest, AListenerAddedDuringAContactHearsItFromTheNextStep) {
    // Nobody listened while the finger touched the wall; a listener then comes on the finger's own
    // object or on its body's.
    for (const bool onBody : {false, true}) {
        SCOPED_TRACE(onBody ? "on the body's object" : "on the collider's object");
        GameObject* root = Make("Hand");
        root->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* finger = Make("Finger", &root->transform());
        finger->AddComponent<SphereCollider>()->radius = 0.1f;
        GameObject* wall = Box("Wall", Vector3(0), Vector3(0.5f), false);
        Steps(3);
        // The contact must have been tracked with nobody listening: the newcomer hears a Stay for
        // each of the two steps and no Enter.
        auto* log = (onBody ? root : finger)->AddComponent<ContactLog>();
        Steps(2);
        EXPECT_EQ(log->Sequence(), "CollisionStay:Wall");
        EXPECT_EQ(log->Count("CollisionStay:Wall"), 2);
        DestroyImmediate(root);
        DestroyImmediate(wall);
    }
}

TEST_F(ContactsTest, IgnoredPairsAndLayersDoNotTouch) {
    Physics::SetGravity(Vector3(0, -9.81f, 0));
    struct Case {
        const char* name;
        bool ignorePair;
        bool ignoreLayer;
        bool falls;
    } cases[] = {{"none", false, false, false}, {"pair", true, false, true}, {"layer", false, true, true}};
    for (const Case& c : cases) {
        GameObject* floor = Floor();
        floor->layer = 8;
        GameObject* box = Box("Box", Vector3(0, 0.5f, 0), Vector3(1), true);
        if (c.ignorePair)
            Physics::IgnoreCollision(box->GetComponent<BoxCollider>(), floor->GetComponent<BoxCollider>());
        Physics::IgnoreLayerCollision(0, 8, c.ignoreLayer);
        // Asks with the layers swapped, since the rule holds for the pair in either order.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 0), c.ignoreLayer);
        Steps(25);
        // Held by the floor, the box keeps its centre near 0.5; a centre below 0 means that it has
        // sunk through.
        EXPECT_EQ(box->transform().Position().y < 0.0f, c.falls) << c.name;
        // The layer rule is global and would otherwise outlive this test.
        Physics::IgnoreLayerCollision(0, 8, false);
        DestroyImmediate(box);
        DestroyImmediate(floor);
    }
}

TEST_F(ContactsTest, CollisionCarriesImpulseAndRelativeVelocity) {
    Physics::SetGravity(Vector3(0, -9.81f, 0));
    Floor();
    GameObject* ball = Make("Ball");
    ball->transform().SetPosition(Vector3(0, 3, 0));
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    rb->mass = 2;
    auto* log = ball->AddComponent<ContactLog>();
    // The ball's underside starts at 2.75 m and lands after about 0.75 s at sqrt(2 x 9.81 x 2.75)
    // = 7.35 m/s. Stopping 2 kg at that speed takes an impulse of about 14.7, so the bound of 5 is
    // loose.
    Steps(60);
    ASSERT_FALSE(log->collisions.empty());
    const Collision& hit = log->collisions.front();
    EXPECT_EQ(hit.gameObject->name, "Floor");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(Vec3::Magnitude(hit.relativeVelocity), std::sqrt(2 * 9.81f * 2.75f), 0.3f);
    EXPECT_GT(hit.impulse.y, 5.0f);  // about mass times the speed it lost
    ASSERT_FALSE(hit.contacts.empty());
    // Points up, from the floor towards the ball that receives the callback.
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
}

TEST_F(ContactsTest, SleepingContactsHoldWithoutEventsAndResumeAsStays) {
    // With nothing else awake the step skips contact bookkeeping; a far trigger keeps it running.
    for (const bool farTrigger : {false, true}) {
        SCOPED_TRACE(farTrigger ? "a trigger elsewhere" : "nothing else awake");
        Physics::SetGravity(Vector3(0, -9.81f, 0));
        GameObject* floor = Floor();
        GameObject* trigger = farTrigger ? Box("Far", Vector3(30, 5, 30), Vector3(1), false) : nullptr;
        if (trigger) trigger->GetComponent<BoxCollider>()->isTrigger = true;
        GameObject* crate = Box("Crate", Vector3(0, 0.26f, 0), Vector3(0.5f), true);
        auto* log = crate->AddComponent<ContactLog>();
        auto* body = crate->GetComponent<Rigidbody>();
        // Waits for the engine to put the crate to sleep instead of guessing a time. The cap ends
        // the loop if it does not settle, and the assertion then fails.
        for (int i = 0; i < 1000 && !body->IsSleeping(); ++i) Steps(1);
        ASSERT_TRUE(body->IsSleeping());
        Steps(1);
        log->events.clear();
        // The crate still rests on the floor, but a sleeping pair gives no Stay, and no Exit
        // either, as the contact has not ended.
        Steps(50);
        EXPECT_TRUE(log->events.empty()) << log->Sequence();

        body->WakeUp();
        Steps(1);
        // An Enter here would mean that the contact had been dropped during sleep.
        EXPECT_EQ(log->Sequence(), "CollisionStay:Floor");
        log->events.clear();
        // Moving out of reach ends the contact with an Exit, unlike disabling or destroying a
        // collider.
        crate->transform().SetPosition(Vector3(0, 5, 0));
        Steps(1);
        EXPECT_EQ(log->Sequence(), "CollisionExit:Floor");
        for (GameObject* g : {floor, trigger, crate})
            if (g) DestroyImmediate(g);
    }
}

// Moves its kinematic body at a fixed velocity, one MovePosition per physics step.
class StepMover : public Behaviour {
public:
    Vector3 velocity{0.0f};
    void FixedUpdate() override {
        Rigidbody* b = GetComponent<Rigidbody>();
        // Adds to the body's own position, so strides build up from step to step: 40 m/s for 0.02
        // s is 0.8 m.
        b->MovePosition(b->position() + velocity * Time::DeltaTime());
    }
};

TEST_F(ContactsTest, FastBodiesReportTheTriggersTheirPathCrosses) {
    // At 40 m/s a step moves further than a thin trigger is wide, so no step need end inside it.
    // Starting phases put a step's end on the trigger's middle (0) or straddle it (0.5).
    struct Case {
        const char* what;
        bool moverIsTrigger, kinematic;
        float moverRadius;
        float wallSize;
        CollisionDetectionMode mode;
        // Counted in strides. At 0.5, steps end half a stride either side of the middle: 0.4 m at
        // 0.02 s and still 0.22 m at 1/90 s. The 5 cm ball touches the 0.3 m box only within 0.15
        // + 0.025 = 0.175 m, so no step ends in contact.
        float phase;
        bool reports;
    } cases[] = {
        {"5 cm ball, thin trigger box", false, false, 0.025f, 0.3f, CollisionDetectionMode::Continuous, 0.5f,
         true},
        {"5 cm ball, thin trigger box", false, false, 0.025f, 0.3f, CollisionDetectionMode::Continuous, 0.0f,
         true},
        {"5 cm ball, dynamic mode", false, false, 0.025f, 0.3f, CollisionDetectionMode::ContinuousDynamic,
         0.5f, true},
        {"5 cm ball, speculative mode", false, false, 0.025f, 0.3f,
         CollisionDetectionMode::ContinuousSpeculative, 0.5f, true},
        {"trigger ball, solid box", true, false, 0.05f, 0.5f, CollisionDetectionMode::Continuous, 0.5f, true},
        {"trigger ball, solid box", true, false, 0.05f, 0.5f, CollisionDetectionMode::Continuous, 0.0f, true},
        {"kinematic ball", false, true, 0.025f, 0.3f, CollisionDetectionMode::ContinuousSpeculative, 0.5f,
         true},
        {"kinematic trigger ball", true, true, 0.05f, 0.5f, CollisionDetectionMode::Continuous, 0.5f, true},
        {"discrete ball ending inside", false, false, 0.025f, 0.3f, CollisionDetectionMode::Discrete, 0.0f,
         true},
        {"discrete ball passing between steps", false, false, 0.025f, 0.3f, CollisionDetectionMode::Discrete,
         0.5f, false},
    };
    for (const float step : {0.02f, 1.0f / 90.0f, 1.0f / 72.0f})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at phase " + std::to_string(c.phase) + ", step " +
                         std::to_string(step));
            // Equal to the frame length given to StepFrames below, so that a frame holds one
            // physics step and the chosen phase is kept.
            Time::SetFixedDeltaTime(step);
            GameObject* wall = Box("Wall", Vector3(0), Vector3(c.wallSize), false);
            // Makes exactly one of the two a trigger, so the ball is not stopped and both sides
            // get Trigger events.
            wall->GetComponent<BoxCollider>()->isTrigger = !c.moverIsTrigger;
            auto* wallLog = wall->AddComponent<ContactLog>();
            GameObject* ball = Make("Ball");
            const float stride = 40.0f * step;
            // With phase 0 the eighth step ends at x = 0. After 20 steps the ball is 12 strides
            // past the middle, or 11.5 with phase 0.5, beyond the 8 checked below.
            ball->transform().SetPosition(Vector3(-(8 + c.phase) * stride, 0, 0));
            auto* sphere = ball->AddComponent<SphereCollider>();
            sphere->radius = c.moverRadius;
            sphere->isTrigger = c.moverIsTrigger;
            auto* body = ball->AddComponent<Rigidbody>();
            body->collisionDetectionMode = c.mode;
            if (c.kinematic) {
                body->isKinematic = true;
                ball->AddComponent<StepMover>()->velocity = Vector3(40, 0, 0);
            } else {
                body->SetVelocity(Vector3(40, 0, 0));
            }
            auto* ballLog = ball->AddComponent<ContactLog>();
            world->StepFrames(20, step);
            EXPECT_GT(ball->transform().Position().x, 8 * stride);  // passed straight through
            EXPECT_EQ(wallLog->events.empty(), !c.reports) << wallLog->Sequence();
            // A failed expectation does not end the test, and calling front() on an empty list is
            // undefined.
            if (c.reports && !wallLog->events.empty()) {
                EXPECT_EQ(wallLog->events.front(), "TriggerEnter:Ball");
                EXPECT_EQ(wallLog->events.back(), "TriggerExit:Ball");
            }
            // One of each on both sides: a crossing found along the path and again at a step's end
            // must not be reported twice.
            EXPECT_EQ(wallLog->Count("TriggerEnter:Ball"), c.reports ? 1 : 0);
            EXPECT_EQ(wallLog->Count("TriggerExit:Ball"), c.reports ? 1 : 0);
            EXPECT_EQ(ballLog->Count("TriggerEnter:Wall"), c.reports ? 1 : 0);
            EXPECT_EQ(ballLog->Count("TriggerExit:Wall"), c.reports ? 1 : 0);
            DestroyImmediate(ball);
            DestroyImmediate(wall);
        }
}

}  // namespace
}  // namespace tarn::test
