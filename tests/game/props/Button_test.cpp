#include "game/props/Button.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "game/ui/UITrigger.h"
#include "tests/game/props/ControlTest.h"

namespace tarn::test {
namespace {

// The cap's base stands at this point; the cap travels its local Y from 0.25 to 0.55 above it.
const Vector3 kBase(0.0f, 0.5f, 0.6f);

class ButtonTest : public ControlTest {
protected:
    // A cap on a base: a gravity-free body that only slides on Y, a solid box, a trigger box above it and
    // a spring anchored above the released end, so that the spring keeps pulling it up.
    Tarn::Button* MakeButton(bool allowForces, float clickTolerance = 0.01f) {
        world->BeginBuild(world->ActiveScene());
        GameObject* base = Make("Button Base");
        base->transform().SetPosition(kBase);
        GameObject* cap = Make("Cap", &base->transform());
        cap->transform().SetLocalPosition(Vector3(0.0f, 0.4f, 0.0f));
        auto* body = cap->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->mass = 2.0f;
        body->drag = 5.0f;
        body->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                            RigidbodyConstraints::FreezeRotation;
        cap->AddComponent<BoxCollider>()->size = Vector3(0.1f, 0.02f, 0.1f);
        auto* trigger = cap->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        // Tall enough to keep a hand above the released cap inside all the way down.
        trigger->size = Vector3(0.1f, 0.45f, 0.1f);
        trigger->center = Vector3(0.0f, 0.2f, 0.0f);
        auto* spring = cap->AddComponent<SpringJoint>();
        spring->autoConfigureConnectedAnchor = false;
        spring->connectedAnchor = kBase + Vector3(0.0f, 0.6f, 0.0f);
        spring->spring = 0.0f;
        spring->damper = 1.0f;
        spring->tolerance = 0.0f;
        auto* button = cap->AddComponent<Tarn::Button>();
        button->AllowPhysicsForces = allowForces;
        button->ClickTolerance = clickTolerance;
        button->onButtonDown.AddListener([this] { events.push_back("down"); });
        button->onButtonUp.AddListener([this] { events.push_back("up"); });
        world->EndBuild();
        return button;
    }

    float CapY(const Tarn::Button& b) const { return b.transform().LocalPosition().y; }
    // A point just above the released cap, inside its trigger.
    Vector3 OnCap() const { return kBase + Vector3(0.0f, 0.6f, 0.0f); }
    Vector3 Away() const { return kBase + Vector3(0.0f, 0.6f, -0.6f); }

    // A fingertip marker on the hand, a small trigger of its own.
    void AddFingertip(Tarn::Grabber& hand) {
        GameObject* tip = Make("Fingertip", &hand.transform());
        tip->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.0f));
        auto* sphere = tip->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.02f;
        tip->AddComponent<Tarn::UITrigger>();
    }

    std::vector<std::string> events;
};

TEST_F(ButtonTest, AHoldingHandDoesNotPressTheEmptyOneDoes) {
    Pose(true, Away());
    Pose(false, Away() + Vector3(-0.5f, 0.0f, 0.0f));
    right = Hand(true);
    left = Hand(false);
    Tarn::Button* button = MakeButton(/*allowForces=*/false);
    Tarn::Grabbable* cube = Cube("Cube", Vector3(2.0f, 1.0f, 0.0f),
                                 [](Tarn::Grabbable& g) { g.GrabPhysics = Tarn::GrabPhysicsMode::None; });
    Grip(true, 1.0f);
    Step();
    right->GrabGrabbable(cube);
    Pose(true, OnCap());
    Step(60);
    EXPECT_FLOAT_EQ(CapY(*button), 0.55f);
    EXPECT_TRUE(events.empty());

    Pose(false, OnCap());
    Step(60);
    EXPECT_NEAR(CapY(*button), 0.25f, 1e-4f);
    EXPECT_EQ(events, std::vector<std::string>{"down"});
}

TEST_F(ButtonTest, AFingertipPressesWhateverItsHandHolds) {
    Pose(true, Away());
    right = Hand(true, [this](Tarn::Grabber& g) { AddFingertip(g); });
    Tarn::Button* button = MakeButton(/*allowForces=*/false);
    Tarn::Grabbable* cube = Cube("Cube", Vector3(2.0f, 1.0f, 0.0f),
                                 [](Tarn::Grabbable& g) { g.GrabPhysics = Tarn::GrabPhysicsMode::None; });
    Grip(true, 1.0f);
    Step();
    right->GrabGrabbable(cube);
    ASSERT_TRUE(right->HoldingItem());
    Pose(true, OnCap());
    Step(60);
    EXPECT_NEAR(CapY(*button), 0.25f, 1e-4f);
    EXPECT_EQ(events, std::vector<std::string>{"down"});
}

TEST_F(ButtonTest, WithForcesTheSpringReturnsThePressedCapWithinItsLimits) {
    Tarn::Button* button = MakeButton(/*allowForces=*/true);
    auto* spring = button->GetComponent<SpringJoint>();
    Step();
    EXPECT_FALSE(button->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FLOAT_EQ(spring->spring, 1500.0f);
    // Shoved to the bottom from outside: a click, then the spring brings it back for the other.
    button->transform().SetLocalPosition(Vector3(0.0f, 0.2f, 0.0f));
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    for (int i = 0; i < 90; ++i) {
        Step();
        EXPECT_GE(CapY(*button), 0.25f);
        EXPECT_LE(CapY(*button), 0.55f);
    }
    EXPECT_FLOAT_EQ(CapY(*button), 0.55f);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, WithoutForcesTheCapGlidesUpOnItsOwnAndTheSpringStaysSlack) {
    Tarn::Button* button = MakeButton(/*allowForces=*/false);
    Step();
    EXPECT_TRUE(button->GetComponent<Rigidbody>()->isKinematic);
    button->transform().SetLocalPosition(Vector3(0.0f, 0.3f, 0.0f));
    Step();
    // Each frame closes the same fraction of what is left.
    const float f = 15.0f * kFrame;
    EXPECT_NEAR(CapY(*button), 0.3f + 0.25f * f, 1e-5f);
    Step(120);
    EXPECT_NEAR(CapY(*button), 0.55f, 1e-4f);
    EXPECT_FLOAT_EQ(button->GetComponent<SpringJoint>()->spring, 0.0f);
    EXPECT_TRUE(events.empty()) << "the cap never reached the bottom";
}

TEST_F(ButtonTest, ALongFrameTravelsAllTheWay) {
    Pose(true, OnCap());
    right = Hand(true);
    Tarn::Button* button = MakeButton(/*allowForces=*/false);
    Step();  // starts, and the hand enters the trigger
    world->StepFrames(1, 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(CapY(*button), 0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"down"});
}

TEST_F(ButtonTest, OnePressGivesOneDownAndOneUpAndAPartialPressNone) {
    Pose(true, Away());
    right = Hand(true);
    Tarn::Button* button = MakeButton(/*allowForces=*/false);
    Step();
    // A short touch: the cap starts down and comes back without clicking.
    Pose(true, OnCap());
    Step(4);
    EXPECT_LT(CapY(*button), 0.5f);
    Pose(true, Away());
    Step(90);
    EXPECT_TRUE(events.empty());

    for (int press = 0; press < 2; ++press) {
        Pose(true, OnCap());
        Step(60);
        Pose(true, Away());
        Step(90);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(ButtonTest, ATravelWithinTheToleranceClicksDownAndUpInOneFrame) {
    Tarn::Button* button = MakeButton(/*allowForces=*/false, /*clickTolerance=*/0.5f);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(button->IsDown());
}

}  // namespace
}  // namespace tarn::test
