#include <functional>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/weapons/BowArm.h"
#include "tests/game/weapons/ArrowTest.h"

namespace tarn::test {
namespace {

using Tarn::Arrow;
using Tarn::Bow;
using Tarn::Grabbable;
using Tarn::Grabber;

// The bow as the template makes it, at (0, 1, 0) facing +z, held in the left hand; the nock rests
// 15 cm behind the grip.
class BowTest : public ArrowTest {
protected:
    static constexpr Vector3 kNock{0.0f, 1.0f, -0.15f};

    Bow* Ready(const std::function<void(Bow&)>& settings = {}) {
        Pose(false, Vector3(0, 1, 0));
        Pose(true, Vector3(0.6f, 1, 0));
        left = Hand(false, {}, 0.05f);
        right = Hand(true, {}, 0.05f);
        world->BeginBuild(world->ActiveScene());
        bow = weapons::MakeBow(Vector3(0, 1, 0));
        if (settings) settings(*bow);
        world->EndBuild();
        Grip(false, 1);
        Step(3);
        EXPECT_EQ(left->HeldGrabbable.Get(), bow->GetComponent<Grabbable>());
        return bow;
    }
    // The right hand at the nock, pulling its trigger: the arrow it takes.
    Arrow* Nock() {
        Pose(true, kNock);
        Step(2);
        Trigger(true, 1);
        Step();
        return bow->GrabbedArrow.Get();
    }
    // The right hand `behind` metres behind the bow's origin.
    void DrawTo(float behind, int frames = 3) {
        Pose(true, Vector3(0, 1, -behind));
        Step(frames);
    }
    float KnockDraw() const { return glm::length(bow->ArrowKnock->LocalPosition() - Vector3(0, 0, -0.15f)); }
    // A free-standing hand on the right side that code moves.
    Grabber* LooseHand(const std::string& name, const Vector3& at) {
        world->BeginBuild(world->ActiveScene());
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        g->AddComponent<Rigidbody>()->isKinematic = true;
        auto* sphere = g->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.03f;
        auto* grabber = g->AddComponent<Grabber>();
        grabber->HandSide = Tarn::ControllerHand::Right;
        world->EndBuild();
        return grabber;
    }
    int ArrowCount() const {
        int n = 0;
        world->VisitObjectsInCreationOrder([&](const GameObject& g) {
            n += g.GetComponent<Arrow>() != nullptr;
            return false;
        });
        return n;
    }

    Bow* bow = nullptr;
};

TEST_F(BowTest, TheTriggerAtTheNockTakesAnArrowHeldByTheTrigger) {
    GameObject* player = Make("PlayerBody");
    player->tag = "Player";
    player->transform().SetPosition(Vector3(0, 1, -3));
    player->AddComponent<BoxCollider>();
    Ready();
    Arrow* arrow = Nock();
    ASSERT_NE(arrow, nullptr);
    auto* grab = arrow->GetComponent<Grabbable>();
    EXPECT_EQ(right->HeldGrabbable.Get(), grab);
    EXPECT_EQ(bow->arrowGrabber.Get(), right);
    EXPECT_EQ(grab->GrabButton, Tarn::GrabButtonKind::Trigger);
    EXPECT_FALSE(grab->AddControllerVelocityOnDrop);
    EXPECT_FALSE(arrow->ShaftCollider->enabled());
    EXPECT_TRUE(Physics::GetIgnoreCollision(player->GetComponent<Collider>(), arrow->ShaftCollider.Get()));
    // On the string: a kinematic child of the bow at the nock, aiming through the rest.
    Step();
    EXPECT_EQ(arrow->transform().Parent(), &bow->transform());
    EXPECT_TRUE(arrow->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_LT(Vec3::Distance(arrow->transform().Position(), bow->ArrowKnock->Position()), 1e-4f);
    const Vector3 aim = glm::normalize(bow->ArrowRest->Position() - bow->ArrowKnock->Position());
    EXPECT_GT(glm::dot(arrow->transform().Forward(), aim), 0.9999f);
    EXPECT_EQ(ArrowCount(), 1);

    // Loosed: the hand lets go, the arrow is held by the grip again and thrown with the hand.
    Trigger(true, 0);
    Step();
    EXPECT_TRUE(arrow->Flying);
    EXPECT_FALSE(right->HoldingItem());
    EXPECT_EQ(grab->GrabButton, Tarn::GrabButtonKind::Grip);
    EXPECT_TRUE(grab->AddControllerVelocityOnDrop);
    EXPECT_EQ(bow->GrabbedArrow.Get(), nullptr);
}

// The nock follows the hand, within the limits the bow sets on it.
TEST_F(BowTest, TheNockFollowsTheHandWithinItsAxisLimits) {
    const struct {
        const char* what;
        std::function<void(Bow&)> settings;
        Vector3 hand, knock;  // the hand's position and the nock's, in the bow's space
    } cases[] = {
        {"free", {}, Vector3(0.05f, 0.04f, -0.25f), Vector3(0.05f, 0.04f, -0.25f)},
        {"x kept on the rest", [](Bow& b) { b.IgnoreXPosition = true; }, Vector3(0.05f, 0.04f, -0.25f),
         Vector3(0.01f, 0.04f, -0.25f)},
        {"y kept at 0", [](Bow& b) { b.IgnoreYPosition = true; }, Vector3(0.05f, 0.04f, -0.25f),
         Vector3(0.05f, 0.0f, -0.25f)},
        {"never ahead of its rest", [](Bow& b) { b.AllowNegativeZ = false; }, Vector3(0.0f, 0.0f, -0.1f),
         Vector3(0.0f, 0.0f, -0.15f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ready(c.settings);
        ASSERT_NE(Nock(), nullptr);
        Pose(true, Vector3(0, 1, 0) + c.hand);
        Step(3);
        EXPECT_LT(Vec3::Distance(bow->ArrowKnock->LocalPosition(), c.knock), 1e-4f);
        Trigger(true, 0);
        Step(2);
        // Loosed, the nock is back at its rest.
        EXPECT_LT(Vec3::Distance(bow->ArrowKnock->LocalPosition(), Vector3(0, 0, -0.15f)), 1e-4f);
        DestroyImmediate(&bow->gameObject());
        DestroyImmediate(&left->transform().Root().gameObject());
        Trigger(true, 0);
        Step();
    }
}

// In the right hand the bow aims through its other rest and takes arrows with the left trigger; its
// model turns along the arrow, keeping its roll, and eases back once the arrow is gone.
TEST_F(BowTest, ARightHandedBowUsesTheOtherRestAndTheLeftTrigger) {
    Pose(true, Vector3(0, 1, 0));
    Pose(false, Vector3(-0.6f, 1, 0));
    right = Hand(true, {}, 0.05f);
    left = Hand(false, {}, 0.05f);
    world->BeginBuild(world->ActiveScene());
    bow = weapons::MakeBow(Vector3(0, 1, 0));
    world->EndBuild();
    Grip(true, 1);
    Step(3);
    ASSERT_EQ(right->HeldGrabbable.Get(), bow->GetComponent<Grabbable>());
    Pose(false, kNock);
    Step(2);
    Trigger(true, 1);  // the bow's own hand: no arrow
    Step(2);
    EXPECT_EQ(bow->GrabbedArrow.Get(), nullptr);
    Trigger(false, 1);
    Step();
    Arrow* arrow = bow->GrabbedArrow.Get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(bow->arrowGrabber.Get(), left);

    Pose(false, Vector3(0.08f, 1.05f, -0.25f));
    Step(3);
    const Vector3 aim = glm::normalize(bow->ArrowRestLeftHanded->Position() - bow->ArrowKnock->Position());
    EXPECT_GT(glm::dot(arrow->transform().Forward(), aim), 0.9999f);
    const Vector3 model = bow->BowModel->LocalEulerAngles();
    const Vector3 shaft =
        Quat::EulerAngles(Quat::Inverse(bow->transform().Rotation()) * arrow->transform().Rotation());
    EXPECT_NEAR(model.x, shaft.x, 0.01f);
    EXPECT_NEAR(model.y, shaft.y, 0.01f);
    EXPECT_NEAR(model.z, 0.0f, 0.01f);

    Trigger(false, 0);
    Step();
    const float turned = Quat::Angle(bow->BowModel->LocalRotation(), Quat::Identity());
    EXPECT_GT(turned, 1.0f);
    Step(30);
    EXPECT_LT(Quat::Angle(bow->BowModel->LocalRotation(), Quat::Identity()), 0.1f);
}

TEST_F(BowTest, TheArrowIsLoosedWhenTheHoldFallsToTwoTenths) {
    Ready();
    Arrow* arrow = Nock();
    ASSERT_NE(arrow, nullptr);
    DrawTo(0.3f);
    Trigger(true, 0.21f);
    Step(2);
    EXPECT_EQ(bow->GrabbedArrow.Get(), arrow);
    EXPECT_FALSE(arrow->Flying);
    Trigger(true, 0.2f);
    Step();
    EXPECT_EQ(bow->GrabbedArrow.Get(), nullptr);
    EXPECT_TRUE(arrow->Flying);
}

// Drawn 0.5 m from the bow's origin, past the 0.3 m the nock follows: the nock stops 0.65 of the
// maximum from its rest, yet the shot takes the hand's whole distance.
TEST_F(BowTest, AnOverdrawnBowStopsTheNockButShootsByTheHandsDistance) {
    Ready();
    Arrow* arrow = Nock();
    ASSERT_NE(arrow, nullptr);
    DrawTo(0.5f);
    EXPECT_NEAR(bow->StringDistance, 0.5f, 1e-3f);
    EXPECT_NEAR(KnockDraw(), 0.195f, 1e-3f);
    EXPECT_NEAR(bow->DrawPercent(), 65.0f, 0.5f);
    EXPECT_EQ(bow->PercentageUI->text, "65%");
    Trigger(true, 0);
    Step(2);
    EXPECT_NEAR(glm::length(arrow->GetComponent<Rigidbody>()->velocity()), 25.0f, 0.2f);
    EXPECT_GT(arrow->GetComponent<Rigidbody>()->velocity().z, 24.8f);
}

TEST_F(BowTest, TheDrawPercentageIsNotCappedAtAHundred) {
    Ready();
    ASSERT_NE(Nock(), nullptr);
    DrawTo(-0.29f);  // in front of the grip: the nock follows, 0.44 m from its rest
    EXPECT_NEAR(bow->DrawPercent(), 146.67f, 0.5f);
    EXPECT_EQ(bow->PercentageUI->text, "146%");
}

TEST_F(BowTest, ADroppedBowShootsItsArrowTheNextFrameWithTheLastDraw) {
    Ready();
    Arrow* arrow = Nock();
    ASSERT_NE(arrow, nullptr);
    DrawTo(0.25f);
    ASSERT_NEAR(bow->StringDistance, 0.25f, 1e-3f);
    bow->GetComponent<Grabbable>()->DropItem(false, true);
    EXPECT_FALSE(arrow->Flying);
    DrawTo(0.1f, 1);  // the hand moves on; the bow no longer measures it
    EXPECT_TRUE(arrow->Flying);
    EXPECT_NEAR(bow->StringDistance, 0.25f, 1e-3f);
    Step();
    EXPECT_NEAR(glm::length(arrow->GetComponent<Rigidbody>()->velocity()), 12.5f, 0.2f);
}

TEST_F(BowTest, AnArrowThatNeedsNoHoldIsShotInTheFrameItIsNocked) {
    Ready();
    Ref<Arrow> arrow = NewArrow(Vector3(0.6f, 1, 0), Vector3(1, 0, 0));
    auto* grab = arrow->GetComponent<Grabbable>();
    grab->GrabButton = Tarn::GrabButtonKind::GripOrTrigger;
    Grip(true, 1);
    Step();
    right->GrabGrabbable(grab);
    Step();
    ASSERT_EQ(right->HeldGrabbable.Get(), grab);
    Pose(true, kNock);
    for (int frame = 0; frame < 5 && !arrow->Flying; ++frame) {
        Step();
        EXPECT_EQ(bow->GrabbedArrow.Get(), nullptr);  // never left on the string
    }
    EXPECT_TRUE(arrow->Flying);
    EXPECT_FALSE(right->HoldingItem());
}

TEST_F(BowTest, TheDrawSoundPlaysOncePerArrowAsTheDrawPassesThirtyPercent) {
    Ready();
    ASSERT_NE(Nock(), nullptr);
    auto* source = bow->GetComponent<AudioSource>();
    int starts = 0;
    float percentAtStart = 0, previousPercent = 0, percentBeforeStart = 0;
    bool wasPlaying = false;
    float lastTime = 0;
    auto frame = [&](float behind) {
        Pose(true, Vector3(0, 1, -behind));
        previousPercent = bow->DrawPercent();
        Step();
        const bool started = source->IsPlaying() && (!wasPlaying || source->Time() < lastTime - 1e-4f);
        if (started) {
            ++starts;
            percentAtStart = bow->DrawPercent();
            percentBeforeStart = previousPercent;
        }
        wasPlaying = source->IsPlaying();
        lastTime = source->Time();
    };
    for (float behind = 0.15f; behind < 0.27f; behind += 0.01f) frame(behind);  // to 40 %
    for (float behind = 0.27f; behind > 0.17f; behind -= 0.01f) frame(behind);  // back under 30 %
    for (float behind = 0.17f; behind < 0.27f; behind += 0.01f) frame(behind);  // and past it again
    EXPECT_EQ(starts, 1);
    EXPECT_GT(percentAtStart, 30.0f);
    EXPECT_LE(percentBeforeStart, 30.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
}

TEST_F(BowTest, AHeldDrawPulsesEveryElevenHundredthsAndAnEasingOneNever) {
    Ready();
    ASSERT_NE(Nock(), nullptr);
    DrawTo(0.3f, 10);  // 50 %
    SimulatedXR::ClearHaptics();
    StepSeconds(1.0f);
    std::vector<int> frames;
    for (const HapticRecord& h : SimulatedXR::Haptics())
        if (h.device == rig.right && !h.stop) {
            frames.push_back(h.frame);
            EXPECT_FLOAT_EQ(h.amplitude, 0.1f);
            EXPECT_FLOAT_EQ(h.duration, 0.1f);
        }
    ASSERT_GE(frames.size(), 8u);
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 10);

    SimulatedXR::ClearHaptics();
    for (float behind = 0.3f; behind > 0.2f; behind -= 0.005f) {
        Pose(true, Vector3(0, 1, -behind));
        Step();
    }
    EXPECT_TRUE(SimulatedXR::Haptics().empty());
}

// The last hand to reach the nock is the one the bow deals with; only an empty one takes an arrow.
TEST_F(BowTest, OnlyAnEmptyHandAtTheNockTakesAnArrow) {
    Ready();
    Grabbable* cube = Cube("Cube", Vector3(2, 1, 0));
    Grabber* empty = LooseHand("EmptyHand", Vector3(1, 1, 0));
    Grabber* holding = LooseHand("HoldingHand", Vector3(1.5f, 1, 0));
    Grip(true, 1);  // the right grip keeps the loose hands' hold
    Step();
    holding->GrabGrabbable(cube);
    auto pull = [&] {
        Trigger(true, 1);  // the hand opposite the bow
        Step(2);
        Trigger(true, 0);
        Step(2);
    };

    holding->transform().SetPosition(kNock);
    Step(2);
    EXPECT_EQ(bow->ClosestGrabber.Get(), holding);
    EXPECT_FALSE(bow->CanGrabArrow);
    pull();
    EXPECT_EQ(ArrowCount(), 0);

    // An empty hand arrives, the holding one follows, the empty one leaves: the bow still deals with
    // the holding hand, which is not given an arrow.
    holding->transform().SetPosition(Vector3(1.5f, 1, 0));
    Step(2);
    empty->transform().SetPosition(kNock);
    Step(2);
    EXPECT_TRUE(bow->CanGrabArrow);
    holding->transform().SetPosition(kNock);
    Step(2);
    empty->transform().SetPosition(Vector3(1, 1, 0));
    Step(2);
    EXPECT_EQ(bow->ClosestGrabber.Get(), holding);
    pull();
    EXPECT_EQ(ArrowCount(), 0);
    EXPECT_EQ(holding->HeldGrabbable.Get(), cube);

    // Nor can an arrow be put on the string into that hand.
    Arrow* loose = NewArrow(Vector3(3, 1, 0));
    bow->GrabArrow(loose);
    EXPECT_EQ(bow->GrabbedArrow.Get(), nullptr);
    EXPECT_EQ(holding->HeldGrabbable.Get(), cube);

    // Empty again at the nock, the hand takes one.
    holding->transform().SetPosition(Vector3(1.5f, 1, 0));
    Step(2);
    empty->transform().SetPosition(kNock);
    Step(2);
    pull();
    EXPECT_EQ(ArrowCount(), 2);
}

TEST_F(BowTest, ALimbBendsTowardItsBentPoseAtItsSpeedAndSnapsBackAtFivePercent) {
    Ready([](Bow& b) {
        b.BowModel->Find("UpperLimb")->GetComponent<Tarn::BowArm>()->RotateZ = true;  // with RotateX on
        auto* lower = b.BowModel->Find("LowerLimb")->GetComponent<Tarn::BowArm>();
        lower->RotateX = false;
        lower->RotateZ = false;
    });
    Transform* upper = bow->BowModel->Find("UpperLimb");
    Transform* lower = bow->BowModel->Find("LowerLimb");
    ASSERT_NE(Nock(), nullptr);
    Pose(true, Vector3(0, 1, -0.5f));
    Quaternion last = upper->LocalRotation();
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        EXPECT_LE(Quat::Angle(last, upper->LocalRotation()), 50.0f * kFrame + 1e-3f);
        last = upper->LocalRotation();
    }
    EXPECT_LT(Quat::Angle(upper->LocalRotation(), Quat::Euler(0, 0, -10)), 1e-3f);
    EXPECT_LT(Quat::Angle(lower->LocalRotation(), Quat::Identity()), 1e-3f);

    DrawTo(0.15f, 2);  // the hand back at the nock: no draw
    EXPECT_LE(bow->DrawPercent(), 5.0f);
    EXPECT_LT(Quat::Angle(upper->LocalRotation(), Quat::Identity()), 1e-3f);
}

TEST_F(BowTest, MissingPartsAreReportedOnceAndMakeNoArrow) {
    const struct {
        const char* what;
        std::function<void(Bow&)> settings;
        const char* warning;
    } cases[] = {
        {"no template", [](Bow& b) { b.ArrowPrefabName = "NoSuchArrow"; },
         "No arrow template named \"NoSuchArrow\" among the resources: the bow makes no arrow"},
        {"no nock", [](Bow& b) { b.ArrowKnock = nullptr; }, "The bow has no ArrowKnock: it cannot be drawn"},
        {"no rest", [](Bow& b) { b.ArrowRest = nullptr; },
         "The bow has no ArrowRest: it cannot aim an arrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ready(c.settings);
        for (int pull = 0; pull < 3; ++pull) {
            Pose(true, kNock);
            Step(2);
            Trigger(true, 1);
            Step(2);
            Trigger(true, 0);
            Pose(true, Vector3(0.6f, 1, 0));
            Step(2);
        }
        EXPECT_EQ(ArrowCount(), 0);
        EXPECT_EQ(log.Count(c.warning), 1);
        DestroyImmediate(&bow->gameObject());
        DestroyImmediate(&left->transform().Root().gameObject());
        Step();
    }
}

TEST_F(BowTest, ACopyOfTheBowTemplateIsWiredToItsOwnParts) {
    GameObject* original = weapons::MakeBowTemplate();
    EXPECT_EQ(weapons::MakeBowTemplate(), original);
    Pose(false, Vector3(0, 1, 0));
    Pose(true, Vector3(0.6f, 1, 0));
    left = Hand(false, {}, 0.05f);
    right = Hand(true, {}, 0.05f);
    GameObject* copy = Instantiate(*original, Vector3(0, 1, 0), Quat::Identity());
    bow = copy->GetComponent<Bow>();
    for (Transform* part : {bow->ArrowKnock.Get(), bow->ArrowRest.Get(), bow->BowModel.Get()})
        EXPECT_TRUE(part->IsChildOf(copy->transform()));
    EXPECT_EQ(bow->BowModel->Find("UpperLimb")->GetComponent<Tarn::BowArm>()->BowItem.Get(), bow);
    Grip(false, 1);
    Step(3);
    ASSERT_EQ(left->HeldGrabbable.Get(), copy->GetComponent<Grabbable>());
    ASSERT_NE(Nock(), nullptr);
    DrawTo(0.3f);
    EXPECT_NEAR(KnockDraw(), 0.15f, 1e-3f);
    EXPECT_EQ(bow->PercentageUI->text, "50%");
}

TEST_F(BowTest, AnArrowWithoutABodyIsReportedOnceAndNeitherAimedNorShot) {
    GameObject* bare = Resources::CreateTemplate("BareArrow");
    bare->AddComponent<BoxCollider>();
    bare->AddComponent<Tarn::Grabbable>();
    bare->AddComponent<Arrow>();
    Ready([](Bow& b) { b.ArrowPrefabName = "BareArrow"; });
    for (int pull = 0; pull < 2; ++pull) {
        Pose(true, kNock);
        Step(2);
        Trigger(true, 1);
        Step(2);
        Trigger(true, 0);
        Pose(true, Vector3(0.6f, 1, 0));
        Step(2);
    }
    EXPECT_EQ(ArrowCount(), 2);
    EXPECT_EQ(log.Count("The arrow on the bow has no rigid body"), 1);
    EXPECT_EQ(log.Count("The arrow has no rigid body: it can be neither shot nor stuck"),
              2);  // once per arrow
}

}  // namespace
}  // namespace tarn::test
