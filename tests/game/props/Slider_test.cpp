/*
 * Checks two sliding controls: Slider, which turns its local x into a whole percentage and raises
 * an event when that changes, and SliderLinear, which follows a hand along local z within limits.
 * The Slider tests move the transform themselves and run a frame so that the control reads it,
 * collecting the events in `raised`. The SliderLinear tests either pull the knob with a simulated
 * hand or displace it directly, then measure how far it goes in a number of frames.
 */
#include "game/props/Slider.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/SliderLinear.h"
#include "tests/game/props/ControlTest.h"

namespace tarn::test {
namespace {

class SliderTest : public ControlTest {
protected:
    // A slider on a track; with a limit, on a configurable joint of that linear limit.
    Tarn::Slider* MakeSlider(float startX = 0.0f, const float* limit = nullptr) {
        // A null limit builds no joint and leaves the default travel, while a pointer to 0 builds
        // a joint with no travel; the pointer keeps these two cases apart.
        world->BeginBuild(world->ActiveScene());
        GameObject* track = Make("Track");
        GameObject* g = Make("Drawer", &track->transform());
        g->transform().SetLocalPosition(Vector3(startX, 0.0f, 0.0f));
        if (limit) {
            auto* body = g->AddComponent<Rigidbody>();
            body->isKinematic = true;
            g->AddComponent<ConfigurableJoint>()->linearLimit.limit = *limit;
        }
        auto* slider = g->AddComponent<Tarn::Slider>();
        // Listening starts before the build ends, so an event raised in the slider's first frame
        // is recorded too.
        slider->onSliderChange.AddListener([this](float p) { raised.push_back(p); });
        world->EndBuild();
        return slider;
    }

    void Slide(Tarn::Slider& slider, float x) {
        slider.transform().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
        Step();
    }

    std::vector<float> raised;
};

TEST_F(SliderTest, ReportsWholePercentagesOfTheDefaultTravel) {
    Tarn::Slider* slider = MakeSlider(-0.15f);
    // The travel runs from -0.15 to 0.15, so the percentage is (x + 0.15) / 0.3 * 100, rounded. At
    // 0.146 that is 98.67, read as 99; at 0.2 it is 116.67, read as 117, because the upper end is
    // not clamped.
    const struct {
        float x, percentage;
    } cases[] = {{-0.15f, 0.0f},   {0.0f, 50.0f},   {0.146f, 99.0f},
                 {0.149f, 100.0f}, {0.15f, 100.0f}, {0.2f, 117.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Slide(*slider, c.x);
        EXPECT_EQ(slider->SlidePercentage(), c.percentage);
    }
    // The lower end reads a plain 0, never a negative zero.
    Slide(*slider, -0.15f);
    // A comparison with 0.0f also accepts -0.0f, so the sign bit has to be tested by itself.
    EXPECT_FALSE(std::signbit(slider->SlidePercentage()));
    // The starting 0 raises nothing, and the two positions that both read 100 raise one event
    // between them.
    EXPECT_EQ(raised, (std::vector<float>{50.0f, 99.0f, 100.0f, 117.0f, 0.0f}));
}

TEST_F(SliderTest, RaisesOnlyWhenTheWholeNumberChanges) {
    Tarn::Slider* slider = MakeSlider(0.0f);
    Step();
    EXPECT_EQ(raised, std::vector<float>{50.0f}) << "a slider off its lower end raises in its first frame";
    // Half a millimetre gives 50.17, which still rounds to 50; 2.5 mm gives 50.83, which rounds to
    // 51 and raises.
    Slide(*slider, 0.0005f);
    EXPECT_EQ(raised.size(), 1u);
    Slide(*slider, 0.0025f);
    EXPECT_EQ(raised, (std::vector<float>{50.0f, 51.0f}));
}

TEST_F(SliderTest, TakesItsTravelFromTheJointsLinearLimit) {
    // The limit counts to both sides of the centre: 0.1 gives a travel from -0.1 to 0.1, so the
    // two ends read 0 and 100.
    const float limit = 0.1f;
    Tarn::Slider* slider = MakeSlider(-0.1f, &limit);
    Step();
    EXPECT_EQ(slider->SlidePercentage(), 0.0f);
    EXPECT_TRUE(raised.empty());
    Slide(*slider, 0.1f);
    EXPECT_EQ(slider->SlidePercentage(), 100.0f);
}

TEST_F(SliderTest, ATravelOfNoLengthReadsZeroAndRaisesNothing) {
    const float limit = 0.0f;
    Tarn::Slider* slider = MakeSlider(0.05f, &limit);
    Step(3);
    Slide(*slider, -0.05f);
    // A travel of length 0 would put a zero in the divisor; the reading must stay 0 on either side
    // of the centre, with one warning over all four frames.
    EXPECT_EQ(slider->SlidePercentage(), 0.0f);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Warnings("no travel"), 1);
}

class SliderLinearTest : public ControlTest {
protected:
    // A knob at the origin of its rail, which stands at `kRail`; the hand grabs it with a None grab.
    Tarn::SliderLinear* MakeKnob(float animateReturn = 0.0f) {
        world->BeginBuild(world->ActiveScene());
        GameObject* rail = Make("Rail");
        rail->transform().SetPosition(kRail);
        GameObject* g = Make("Knob", &rail->transform());
        g->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.01f));
        auto* body = g->AddComponent<Rigidbody>();
        body->isKinematic = true;
        g->AddComponent<BoxCollider>()->size = Vector3(0.02f);
        auto* grabbable = g->AddComponent<Tarn::Grabbable>();
        grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
        grabbable->GrabMechanic = Tarn::GrabMechanicKind::Snap;
        auto* knob = g->AddComponent<Tarn::SliderLinear>();
        knob->AnimateSlideReturn = animateReturn;
        world->EndBuild();
        return knob;
    }
    // Needs a knob that is already built. The open hand is brought to the knob's starting place
    // first and then closed, so the hold comes from the grip instead of a direct grab call.
    void TakeHold() {
        Pose(true, kRail + Vector3(0.0f, 0.0f, -0.01f));
        right = Hand(true);
        Step();
        Grip(true, 1.0f);
        Step(2);
    }
    Vector3 Local(const Tarn::SliderLinear& k) const { return k.transform().LocalPosition(); }

    const Vector3 kRail{0.0f, 1.0f, 0.5f};
};

TEST_F(SliderLinearTest, TheHandDragsTheKnobAlongZOnlyAndWithinItsLimits) {
    Tarn::SliderLinear* knob = MakeKnob();
    TakeHold();
    ASSERT_TRUE(knob->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // The knob takes over just the hand's z, cut to the range -0.03 to 0: a hand at 0.2 leaves it
    // at 0 and one at -0.3 stops it at -0.03.
    const struct {
        Vector3 hand;
        float z;
    } cases[] = {
        {{0.05f, 0.02f, -0.02f}, -0.02f}, {{0.0f, 0.0f, 0.2f}, 0.0f}, {{0.0f, -0.05f, -0.3f}, -0.03f}};
    for (const auto& c : cases) {
        Pose(true, kRail + c.hand);
        Step(20);
        EXPECT_NEAR(Local(*knob).z, c.z, 1e-4f);
        EXPECT_EQ(Local(*knob).x, 0.0f);
        EXPECT_EQ(Local(*knob).y, 0.0f);
    }
}

TEST_F(SliderLinearTest, AReleasedKnobStaysOrGlidesBackAtItsReturnSpeed) {
    for (float speed : {0.0f, 0.1f}) {
        SCOPED_TRACE(speed);
        world->BeginBuild(world->ActiveScene());
        GameObject* rail = Make("Rail");
        GameObject* g = Make("Knob", &rail->transform());
        g->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.01f));
        auto* knob = g->AddComponent<Tarn::SliderLinear>();
        knob->AnimateSlideReturn = speed;
        g->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
        world->EndBuild();
        // The knob spends a frame at its built place, z = -0.01, before it is displaced, and that
        // is where it glides back to.
        Step();
        knob->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.025f));
        Step(9);
        // The way back is 0.015, or 0.15 s at a speed of 0.1. The formula has no stop at the end,
        // so the nine frames must not last longer than that.
        const float expected = speed == 0.0f ? -0.025f : -0.025f + speed * 9.0f * kFrame;
        EXPECT_NEAR(Local(*knob).z, expected, 1e-5f);
        Step(90);
        EXPECT_NEAR(Local(*knob).z, speed == 0.0f ? -0.025f : -0.01f, 1e-6f);
        DestroyImmediate(rail);
    }
}

TEST_F(SliderLinearTest, AFastHandPullsTheKnobAtFiveMetresASecond) {
    Tarn::SliderLinear* knob = MakeKnob();
    TakeHold();
    ASSERT_TRUE(knob->GetComponent<Tarn::Grabbable>()->BeingHeld);
    // With the usual limit of -0.03 the knob would stop almost at once; the wide limit leaves its
    // speed as the thing being measured.
    knob->MinLocalZ = -10.0f;
    Pose(true, kRail + Vector3(0.0f, 0.0f, -2.0f));
    Step();  // the hand jumps there in this frame's physics
    const float before = Local(*knob).z;
    Step();
    EXPECT_NEAR(before - Local(*knob).z, 5.0f * kFrame, 1e-4f);
}

TEST_F(SliderLinearTest, WithoutAGrabbableItKeepsItsLimitsAndWarnsOnce) {
    world->BeginBuild(world->ActiveScene());
    auto* knob = Make("Bare Knob")->AddComponent<Tarn::SliderLinear>();
    world->EndBuild();
    // The limits apply with no Grabbable present: 0.5 lies beyond the upper end and is pulled back
    // to 0.
    knob->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.5f));
    Step(3);
    EXPECT_EQ(Local(*knob).z, 0.0f);
    EXPECT_EQ(Warnings("no Grabbable"), 1);
}

}  // namespace
}  // namespace tarn::test
