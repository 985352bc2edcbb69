/*
 * Exercises Animator as a state machine: parameters, layers, transitions, clocks, controller
 * changes, copies and bone lookup. Two builder functions supply most of the controllers, and tests
 * of a single rule assemble a smaller one in place. The fixture attaches a controller to a new
 * object; a test then sets parameters or calls Play, steps the world so that the graph advances,
 * and reads the state's name or normalized time. Several tables run their rows on one animator, so
 * there a row starts from what the previous one left.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Mode = AnimatorConditionMode;

// The hand model's contract: "Flex", "Pose", three layers; plus a bool and a trigger.
std::shared_ptr<AnimatorController> HandController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Flex").AddInt("Pose").AddBool("TrackersActive").AddTrigger("Attack");
    c->AddFloat("Speed", 0.25f);
    c->AddLayer("Base Layer");
    // Thumb is given a weight of 0.5 and Point none, which the layer test expects to read back as
    // 0.5 and 0.
    c->AddLayer("Thumb", 0.5f);
    c->AddLayer("Point");
    // The one state goes to layer 0, so the other two layers exist here without any state of their
    // own.
    c->AddState("Open", 1.0f, true, 0);
    return c;
}

// Idle loops; the trigger "Attack" leads from any state to Attack (1 s), which ends and returns.
std::shared_ptr<AnimatorController> EnemyController() {
    auto c = std::make_shared<AnimatorController>();
    // No transition uses the "Idle" trigger, even though a state has the same name. The trigger
    // test relies on that to see an unused trigger stay set.
    c->AddTrigger("Attack").AddTrigger("Idle");
    c->AddLayer("Base Layer");
    c->AddState("Idle", 2.0f, true);
    c->AddState("Attack", 1.0f, false);
    // Barring a transition to itself keeps a trigger set during the attack from restarting it.
    c->AddAnyStateTransition("Attack").When(Mode::If, "Attack").canTransitionToSelf = false;
    // Exit times are in normalized time, so 1.0 is the end of the state's one second. With no
    // condition added, reaching it is enough.
    c->AddTransition("Attack", "Idle").ExitAt(1.0f);
    return c;
}

class AnimatorTest : public WorldTest {
protected:
    // A null controller is accepted too, which some tests use to show what an animator does with
    // nothing to play.
    Animator* MakeAnimator(std::shared_ptr<AnimatorController> controller) {
        Animator* a = Make("Model")->AddComponent<Animator>();
        a->runtimeAnimatorController = std::move(controller);
        return a;
    }
    // The name is empty when the animator has no controller.
    static std::string State(const Animator& a, int layer = 0) {
        return a.GetCurrentAnimatorStateInfo(layer).name;
    }
};

TEST_F(AnimatorTest, ParametersReadBackByNameAndByHash) {
    Animator* a = MakeAnimator(HandController());
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        std::function<bool(const Animator&)> check;
    } cases[] = {
        {"float default", [](Animator&) {}, [](const Animator& x) { return x.GetFloat("Speed") == 0.25f; }},
        {"float", [](Animator& x) { x.SetFloat("Flex", 0.75f); },
         [](const Animator& x) { return x.GetFloat("Flex") == 0.75f; }},
        {"float by hash", [](Animator& x) { x.SetFloat(Animator::StringToHash("Flex"), 0.25f); },
         [](const Animator& x) { return x.GetFloat("Flex") == 0.25f; }},
        {"int", [](Animator& x) { x.SetInteger("Pose", 50); },
         [](const Animator& x) { return x.GetInteger(Animator::StringToHash("Pose")) == 50; }},
        {"bool", [](Animator& x) { x.SetBool("TrackersActive", true); },
         [](const Animator& x) { return x.GetBool("TrackersActive"); }},
        {"bool back off", [](Animator& x) { x.SetBool(Animator::StringToHash("TrackersActive"), false); },
         [](const Animator& x) { return !x.GetBool("TrackersActive"); }},
        {"trigger", [](Animator& x) { x.SetTrigger("Attack"); },
         [](const Animator& x) { return x.GetBool("Attack"); }},
        {"trigger reset", [](Animator& x) { x.ResetTrigger("Attack"); },
         [](const Animator& x) { return !x.GetBool("Attack"); }},
        {"wrong type ignored",
         [](Animator& x) {
             // The integer write must leave the float at 0.5, and reading the float parameter as
             // an integer gives 0 instead of a converted value.
             x.SetFloat("Flex", 0.5f);
             x.SetInteger("Flex", 3);
         },
         [](const Animator& x) { return x.GetFloat("Flex") == 0.5f && x.GetInteger("Flex") == 0; }},
    };
    // Row order matters, as the animator is shared: "bool back off" and "trigger reset" mean
    // something only because the row before each set the value. Names and hashes are mixed so that
    // a value set one way is read the other way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(*a);
        EXPECT_TRUE(c.check(*a));
    }
    EXPECT_TRUE(a->HasParameter("Pose"));
    // Flex, Pose, TrackersActive, Attack and Speed.
    EXPECT_EQ(a->parameterCount(), 5);
}

TEST_F(AnimatorTest, UnknownParametersAreHarmlessAndWarnedOnce) {
    Animator* with = MakeAnimator(HandController());
    Animator* without = MakeAnimator(nullptr);
    // An animator without a controller must treat unknown names the same way as one whose
    // controller lacks them.
    for (Animator* a : {with, without}) {
        for (int i = 0; i < 3; ++i) {
            a->SetFloat("Nope", 1.0f);
            a->SetTrigger("Nope");
            // A hash cannot be turned back into a name, so the warning shows the number instead.
            a->SetInteger(12345, 2);
        }
        EXPECT_EQ(a->GetFloat("Nope"), 0.0f);
        EXPECT_FALSE(a->GetBool("Nope"));
    }
    Step(3);
    // Each animator was asked for 'Nope' eight times, by six writes and two reads of different
    // kinds, yet warns about it once.
    EXPECT_EQ(log.Matching("'Nope' does not exist").size(), 2u);  // once per animator
    EXPECT_EQ(log.Matching("#12345 does not exist").size(), 2u);
}

TEST_F(AnimatorTest, LayersByNameAndIndexWithWeightsThatReadBack) {
    Animator* a = MakeAnimator(HandController());
    ASSERT_EQ(a->layerCount(), 3);
    EXPECT_EQ(a->GetLayerIndex("Thumb"), 1);
    EXPECT_EQ(a->GetLayerIndex("Missing"), -1);
    EXPECT_EQ(a->GetLayerName(2), "Point");
    EXPECT_EQ(a->GetLayerName(7), "");
    EXPECT_EQ(a->GetLayerWeight(0), 1.0f);  // the first layer always starts full
    EXPECT_EQ(a->GetLayerWeight(1), 0.5f);
    EXPECT_EQ(a->GetLayerWeight(2), 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int layer;
        float set;
        float read;
    } cases[] = {
        {1, 0.3f, 0.3f}, {2, 1.0f, 1.0f},  {0, 0.0f, 0.0f},  // read back as written
        {1, 1.5f, 1.0f}, {2, -2.0f, 0.0f},                   // clamped
        {1, nan, 1.0f},                                      // ignored
        {5, 0.7f, 0.0f}, {-1, 0.7f, 0.0f},                   // out of range: nothing
    };
    // The rows build on each other: the NaN row reads 1.0 because the earlier write of 1.5 to
    // layer 1 was clamped to 1 and NaN left that in place. Without the NaN check, a plain clamp
    // could let the value through and spoil the blending.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " set " << c.set);
        a->SetLayerWeight(c.layer, c.set);
        EXPECT_EQ(a->GetLayerWeight(c.layer), c.read);
    }
    Step(2);
    EXPECT_EQ(a->GetLayerWeight(1), 1.0f);  // frames don't touch weights
}

TEST_F(AnimatorTest, TriggerPlaysTheStateWhichEndsAndReturnsThroughItsExitTime) {
    Animator* a = MakeAnimator(EnemyController());
    Step(1);
    EXPECT_EQ(State(*a), "Idle");
    a->SetTrigger("Attack");
    // One step both consumes the trigger and makes Attack current, as this transition has no fade
    // to wait for.
    Step(1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    EXPECT_FALSE(a->GetBool("Attack"));  // consumed by the transition
    StepSeconds(0.5f);
    EXPECT_EQ(State(*a), "Attack");
    // Half a second into a one-second state; the tolerance leaves room for time counted in whole
    // frames.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f);
    // About 1.1 s have now passed since the attack began, so its exit time of 1.0 is behind it.
    StepSeconds(0.6f);
    EXPECT_EQ(State(*a), "Idle");
    // A trigger nobody uses stays set until reset.
    a->SetTrigger("Idle");
    Step(2);
    EXPECT_TRUE(a->GetBool("Idle"));
    EXPECT_EQ(State(*a), "Idle");
}

TEST_F(AnimatorTest, TriggerSetWhileDisabledWaitsForTheAnimator) {
    Animator* a = MakeAnimator(EnemyController());
    a->SetEnabled(false);
    a->SetTrigger("Attack");
    Step(3);
    // The graph stands still while the animator is disabled, and the trigger stays set instead of
    // being dropped, so the first enabled frame takes the transition.
    EXPECT_EQ(State(*a), "Idle");
    a->SetEnabled(true);
    Step(1);
    EXPECT_EQ(State(*a), "Attack");
}

TEST_F(AnimatorTest, ConditionsOnParametersMoveTheGraph) {
    struct Case {
        const char* what;
        AnimatorCondition condition;
        std::function<void(Animator&)> set;
        bool moves;
    } cases[] = {
        {"bool true", {Mode::If, "B"}, [](Animator& x) { x.SetBool("B", true); }, true},
        {"bool still false", {Mode::If, "B"}, [](Animator&) {}, false},
        {"bool false", {Mode::IfNot, "B"}, [](Animator&) {}, true},
        {"float greater", {Mode::Greater, "F", 0.5f}, [](Animator& x) { x.SetFloat("F", 0.6f); }, true},
        {"float equal is not greater",
         {Mode::Greater, "F", 0.5f},
         [](Animator& x) { x.SetFloat("F", 0.5f); },
         false},
        {"float less", {Mode::Less, "F", 0.5f}, [](Animator& x) { x.SetFloat("F", 0.4f); }, true},
        {"float not less", {Mode::Less, "F", 0.5f}, [](Animator& x) { x.SetFloat("F", 0.9f); }, false},
        {"int equals", {Mode::Equals, "I", 3}, [](Animator& x) { x.SetInteger("I", 3); }, true},
        {"int differs", {Mode::Equals, "I", 3}, [](Animator& x) { x.SetInteger("I", 4); }, false},
        {"int not equal", {Mode::NotEqual, "I", 3}, [](Animator& x) { x.SetInteger("I", 4); }, true},
        {"int greater", {Mode::Greater, "I", 3}, [](Animator& x) { x.SetInteger("I", 4); }, true},
        {"unknown parameter", {Mode::If, "Missing"}, [](Animator&) {}, false},
    };
    // A fresh controller and animator for each row keep parameters from leaking between them.
    // State A is added first and is where the graph starts. The transition has no exit time, so
    // its condition alone decides whether one step reaches B. The parameter "B" and the state "B"
    // share a name without getting in each other's way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = std::make_shared<AnimatorController>();
        controller->AddBool("B").AddFloat("F").AddInt("I");
        controller->AddState("A");
        controller->AddState("B");
        controller->AddTransition("A", "B").conditions.push_back(c.condition);
        Animator* a = MakeAnimator(controller);
        c.set(*a);
        Step(1);
        EXPECT_EQ(State(*a), c.moves ? "B" : "A");
    }
}

// An exit time is tested at the moment it is passed, not from then on. The loop passes 0.5 while
// "Go" is false, so setting it at 0.7 does nothing at 0.9. After 0.65 s more the total is 1.55,
// which is 0.55 into the second loop: 0.5 has just been passed again, this time with "Go" true.
TEST_F(AnimatorTest, ExitTimeWaitsForItsConditionsAndLoopsPassItOncePerLoop) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Go");
    c->AddState("Loop", 1.0f, true);
    c->AddState("Next");
    c->AddTransition("Loop", "Next").ExitAt(0.5f).When(Mode::If, "Go");
    Animator* a = MakeAnimator(c);
    StepSeconds(0.7f);
    EXPECT_EQ(State(*a), "Loop");  // passed 0.5 without "Go"
    a->SetBool("Go", true);
    StepSeconds(0.2f);
    EXPECT_EQ(State(*a), "Loop");  // loop time 0.9: waits for the next pass
    StepSeconds(0.65f);
    EXPECT_EQ(State(*a), "Next");
}

TEST_F(AnimatorTest, PlayAndCrossFadeSwitchStates) {
    Animator* a = MakeAnimator(EnemyController());
    // Play takes effect at once, so the new state and its start at a quarter of its length can be
    // read without a step.
    a->Play("Attack", 0, 0.25f);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Attack"));
    // A state answers to its short name and to its path with the layer in front; Play further down
    // accepts the hash of the path as well.
    EXPECT_TRUE(info.IsName("Base Layer.Attack"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Attack"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    a->Play("Attack");  // same state: time kept
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // A state that does not exist leaves the current one playing and is warned about once, however
    // often it is asked for.
    a->Play("Nowhere");
    a->Play("Nowhere");
    EXPECT_EQ(State(*a), "Attack");
    EXPECT_EQ(log.Matching("'Nowhere' could not be found").size(), 1u);
    a->Play(Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(State(*a), "Idle");

    a->CrossFade("Attack", 0.2f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Attack"));
    // During the fade the old state remains the current one and the new one is reported as next.
    // At 0.1 s of the 0.2 s fade that is still Idle; by 0.25 s the fade has ended and Attack has
    // taken over.
    StepSeconds(0.1f);
    EXPECT_EQ(State(*a), "Idle");
    StepSeconds(0.15f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(State(*a), "Attack");
}

// Normalized time is elapsed time times both speeds, divided by the state's length of 2 s: half a
// second gives 0.25, doubling the animator's speed gives 0.5, and halving the state's speed gives
// 0.125. A time scale of 0 stops the normal clock but not the unscaled one, which still reaches
// 0.25.
TEST_F(AnimatorTest, StateTimeFollowsSpeedsAndTheChosenClock) {
    struct Case {
        float animatorSpeed;
        float stateSpeed;
        AnimatorUpdateMode mode;
        float timeScale;
        float normalizedAfterHalfSecond;  // of real frames
    } cases[] = {
        {1, 1, AnimatorUpdateMode::Normal, 1, 0.25f},       {2, 1, AnimatorUpdateMode::Normal, 1, 0.5f},
        {1, 0.5f, AnimatorUpdateMode::Normal, 1, 0.125f},   {1, 1, AnimatorUpdateMode::Normal, 0, 0.0f},
        {1, 1, AnimatorUpdateMode::UnscaledTime, 0, 0.25f}, {0, 1, AnimatorUpdateMode::Normal, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "speed " << c.animatorSpeed << " state " << c.stateSpeed << " scale " << c.timeScale);
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Walk", 2.0f, true).speed = c.stateSpeed;
        Animator* a = MakeAnimator(controller);
        a->speed = c.animatorSpeed;
        a->updateMode = c.mode;
        Time::SetTimeScale(c.timeScale);
        StepSeconds(0.5f);
        // The time scale is global, so it goes back to 1 before the next row or test can inherit
        // it.
        Time::SetTimeScale(1);
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.normalizedAfterHalfSecond, 0.01f);
    }
}

// Dividing time by a length of 0 would give NaN, which compares false with the exit time and would
// hold the graph in Flinch for good. Instead the state is entered on one step and left on the
// next.
TEST_F(AnimatorTest, ZeroLengthStateEndsAtOnceWithoutNaN) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Hit");
    c->AddState("Idle");
    c->AddState("Flinch", 0.0f);
    c->AddTransition("Idle", "Flinch").When(Mode::If, "Hit");
    c->AddTransition("Flinch", "Idle").ExitAt(1.0f);
    Animator* a = MakeAnimator(c);
    a->SetTrigger("Hit");
    Step(1);
    EXPECT_EQ(State(*a), "Flinch");
    Step(1);
    EXPECT_EQ(State(*a), "Idle");
    EXPECT_TRUE(std::isfinite(a->GetCurrentAnimatorStateInfo(0).normalizedTime));
}

TEST_F(AnimatorTest, ControllerSwapOrGrowthIsPickedUp) {
    Animator* a = MakeAnimator(HandController());
    a->SetFloat("Flex", 0.9f);
    // The parameter is added after the animator has already been used, so the animator has to
    // notice that its controller grew; no step is needed before the new default can be read.
    a->runtimeAnimatorController->AddFloat("Late", 2.0f);
    EXPECT_EQ(a->GetFloat("Late"), 2.0f);
    EXPECT_EQ(a->GetFloat("Flex"), 0.9f);  // values set so far survive growth
    a->runtimeAnimatorController = EnemyController();
    // The swap shows at once, without a step: one layer instead of three, and the new controller's
    // starting state.
    EXPECT_EQ(a->layerCount(), 1);
    EXPECT_EQ(State(*a), "Idle");
    a->runtimeAnimatorController = nullptr;
    EXPECT_EQ(a->layerCount(), 0);
    EXPECT_EQ(State(*a), "");
    // Frames must also run while there is no controller.
    Step(2);
}

TEST_F(AnimatorTest, CopiesShareTheControllerAndStartFresh) {
    Animator* a = MakeAnimator(HandController());
    GameObject* bone = Make("Head", &a->transform());
    // The bone is given by reference, so the copy has to map it to the matching child of its own
    // hierarchy. If it kept the pointer, it would pose the original's head.
    a->avatar.SetBone(HumanBodyBones::Head, &bone->transform());
    a->SetFloat("Flex", 1.0f);
    a->Play("Open", 0, 0.5f);
    GameObject* copy = Instantiate(a->gameObject());
    Animator* b = copy->GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    // The same controller object is shared, while parameter values and state time belong to each
    // animator and begin again at their defaults.
    EXPECT_EQ(b->runtimeAnimatorController, a->runtimeAnimatorController);
    EXPECT_EQ(b->GetFloat("Flex"), 0.0f);
    EXPECT_EQ(b->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    ASSERT_NE(b->GetBoneTransform(HumanBodyBones::Head), nullptr);
    EXPECT_EQ(b->GetBoneTransform(HumanBodyBones::Head),
              copy->transform().GetChild(0));  // the copy's own bone
}

TEST_F(AnimatorTest, BonesResolveByNameOrReferenceUnderTheAnimator) {
    Animator* a = MakeAnimator(nullptr);
    Transform* hips = &Make("Hips", &a->transform())->transform();
    Transform* spine = &Make("mixamo:Spine", hips)->transform();
    // Made without a parent, so looking up "Chest" by name beneath the animator must not find it,
    // while a direct reference to the same transform is accepted.
    Transform* outside = &Make("Chest")->transform();
    a->avatar.SetBone(HumanBodyBones::Hips, "Hips");
    a->avatar.SetBone(HumanBodyBones::Spine, "mixamo:Spine");
    a->avatar.SetBone(HumanBodyBones::Chest, "Chest");
    a->avatar.SetBone(HumanBodyBones::Head, outside);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Hips), hips);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Spine), spine);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Chest), nullptr);  // not under the animator
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Head), outside);   // given directly
    // Neither of these two was assigned a bone, so both lookups give null.
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Jaw), nullptr);
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
    // The spine was already resolved above, so a lookup that kept its earlier result would now
    // return a pointer to a destroyed transform.
    DestroyImmediate(&spine->gameObject());
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::Spine), nullptr);
}

}  // namespace
}  // namespace tarn::test
