/*
 * Drives the UI pointer through whole frames: a camera supplies the ray, the input module turns it
 * into pointer data, and the tests read that data, click counters and recorded events. Each test
 * starts from one canvas two units ahead that holds a 200 by 100 background. Input goes in through
 * the module's pressed flag or by aiming the caster, and it shows in the pointer data after the
 * next Step.
 */
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/CanvasGroup.h"

namespace tarn::test {
namespace {

class PointerTest : public UiTest {
protected:
    // The caster comes first because both the module and the canvas use it. Without worldCamera
    // the canvas gives no hits, as the disabled caster test shows by clearing it.
    void SetUp() override {
        caster = MakeCaster();
        module = MakeEventSystem(caster);
        canvas = MakeCanvas("Panel", Vector3(0, 0, 2));
        canvas->worldCamera = caster;
        background = MakeElement<Image>("Background", canvas->transform(), {0, 0}, {200, 100});
    }
    // The listener keeps the raw pointer to the counter, so the counter must live for as long as
    // the button can be clicked.
    Button* MakeButton(const std::string& name, const Vector2& at, int* clicks) {
        Image* image = MakeElement<Image>(name, canvas->transform(), at, {60, 30});
        auto* button = image->gameObject().AddComponent<Button>();
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    // Press and release each get a frame of their own. Setting and clearing the flag before a
    // single Step would leave no press to see. The flag ends false, so calls can follow one
    // another.
    void Click() {
        module->pressed = true;
        Step();
        module->pressed = false;
        Step();
    }
    // Null stands for both no pointer data yet and a ray that meets nothing.
    GameObject* Hit() const {
        return module->data ? module->data->pointerCurrentRaycast.gameObject.Get() : nullptr;
    }

    Camera* caster = nullptr;
    RayPointerModule* module = nullptr;
    Canvas* canvas = nullptr;
    Image* background = nullptr;
};

TEST_F(PointerTest, RayFindsTheTopMostButtonAndItsClickReachesOnClick) {
    int underClicks = 0, topClicks = 0;
    // Both rectangles cover the centre, Under from x = -30 to 30 and Top from -20 to 40, so draw
    // order alone decides which one is hit.
    MakeButton("Under", {0, 0}, &underClicks);
    Button* top = MakeButton("Top", {10, 0}, &topClicks);  // later sibling: drawn over Under

    Click();
    EXPECT_EQ(Hit(), &top->gameObject());
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(underClicks, 0);
    EXPECT_NEAR(module->data->pointerCurrentRaycast.distance, 2.0f, 1e-3f);
    EXPECT_NEAR(module->data->pointerCurrentRaycast.worldPosition.z, 2.0f, 1e-4f);
    EXPECT_NEAR(module->data->pointerCurrentRaycast.worldNormal.z, -1.0f, 1e-5f);

    // Released over something else: no click.
    module->pressed = true;
    Step();
    // The ray moves left of both buttons between press and release, so the count must stay at the
    // 1 left by the first click.
    Aim(*caster, Vector3(-0.8f, 0, 2));
    module->pressed = false;
    Step();
    EXPECT_EQ(topClicks, 1);
}

TEST_F(PointerTest, EnterAndExitFireOnceAsTheRayMovesOnAndOff) {
    auto* panel = background->gameObject().AddComponent<EventRecorder>();
    // The child is parented to the panel, so moving onto it must not make the panel exit. The
    // repeated steps at each aim show that a resting ray sends no second enter.
    Image* child = MakeElement<Image>("Child", background->transform(), {50, 0}, {40, 40});
    auto* childEvents = child->gameObject().AddComponent<EventRecorder>();

    Aim(*caster, Vector3(-0.5f, 0, 2));  // the panel alone
    Step(3);
    Aim(*caster, Vector3(0.5f, 0, 2));  // the child, inside the panel
    Step(3);
    Aim(*caster, Vector3(0, 5, 2));  // off the canvas
    Step(3);

    EXPECT_EQ(panel->events, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_EQ(childEvents->events, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_TRUE(module->data->hovered.empty());
    EXPECT_EQ(module->data->pointerEnter.Get(), nullptr);
}

TEST_F(PointerTest, HoveredObjectDestroyedMidHoverIsDroppedWithoutEvents) {
    auto* recorder = background->gameObject().AddComponent<EventRecorder>();
    Step();
    // The one event is the enter. The recorder dies with its object, so it must not be read after
    // the destroy; the hovered list is checked instead.
    ASSERT_EQ(recorder->events.size(), 1u);
    DestroyImmediate(&background->gameObject());
    Step();
    EXPECT_TRUE(module->data->hovered.empty());
    EXPECT_EQ(Hit(), nullptr);
}

TEST_F(PointerTest, DisabledCasterServesAsEventCameraAndNoCameraHitsNothing) {
    ASSERT_FALSE(caster->enabled());
    Step();
    EXPECT_EQ(Hit(), &background->gameObject());

    canvas->worldCamera = nullptr;
    Step();
    EXPECT_EQ(Hit(), nullptr);
}

TEST_F(PointerTest, OnlyTheCurrentEventSystemProcessesAndTheNextTakesOverWhenItIsDisabled) {
    RayPointerModule* second = MakeEventSystem(caster);
    EventSystem* first = module->eventSystem();
    ASSERT_EQ(EventSystem::current(), first);
    Step(2);
    EXPECT_EQ(module->processCount, 2);
    EXPECT_EQ(second->processCount, 0);
    EXPECT_EQ(first->currentInputModule(), module);

    // The takeover happens within SetEnabled, before any further Step. The next frame then counts
    // for the second module only, leaving the counts at 2 and 1.
    first->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), second->eventSystem());
    Step();
    EXPECT_EQ(module->processCount, 2);
    EXPECT_EQ(second->processCount, 1);
}

TEST_F(PointerTest, CanvasGroupsReachTheChildren) {
    int clicks = 0;
    Button* button = MakeButton("Button", {0, 0}, &clicks);
    auto* outer = canvas->gameObject().AddComponent<CanvasGroup>();
    auto* inner = button->gameObject().AddComponent<CanvasGroup>();

    struct Case {
        float outerAlpha, innerAlpha;
        bool outerInteractable, innerInteractable, innerIgnoresParents;
        float alpha;
        bool clicks;
    };
    // Group alphas multiply, 0.5 x 0.5 giving 0.25, unless the inner group ignores its parents,
    // when its own 0.8 stands alone. The last row stays within range at 0, and still clicks: alpha
    // does not decide whether a button reacts.
    const Case cases[] = {
        {1.0f, 1.0f, true, true, false, 1.0f, true},   {0.5f, 0.5f, true, true, false, 0.25f, true},
        {0.5f, 1.0f, false, true, false, 0.5f, false}, {1.0f, 1.0f, true, false, false, 1.0f, false},
        {0.5f, 0.8f, false, true, true, 0.8f, true},   {2.0f, -1.0f, true, true, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        outer->alpha = c.outerAlpha;
        inner->alpha = c.innerAlpha;
        outer->interactable = c.outerInteractable;
        inner->interactable = c.innerInteractable;
        inner->ignoreParentGroups = c.innerIgnoresParents;
        // The counter runs on through all the cases, so each one compares the difference.
        const int before = clicks;
        Click();
        SCOPED_TRACE(testing::Message() << c.outerAlpha << " x " << c.innerAlpha);
        EXPECT_NEAR(CanvasGroup::EffectiveAlpha(button->gameObject()), c.alpha, 1e-6f);
        EXPECT_EQ(button->IsInteractable(), c.clicks);
        EXPECT_EQ(clicks - before, c.clicks ? 1 : 0);
    }

    // A disabled group does not count; a group that stops rays hides the whole subtree.
    outer->interactable = false;
    outer->SetEnabled(false);
    inner->interactable = true;
    inner->ignoreParentGroups = false;
    EXPECT_TRUE(button->IsInteractable());
    outer->SetEnabled(true);
    outer->interactable = true;
    // The outer group sits on the canvas object, so the background drops out along with the button
    // and the hit is null, not the background.
    outer->blocksRaycasts = false;
    Step();
    EXPECT_EQ(Hit(), nullptr);
}

}  // namespace
}  // namespace tarn::test
