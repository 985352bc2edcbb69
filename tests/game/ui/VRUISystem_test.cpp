/*
 * Drives VRUISystem frame by frame and checks which UI events reach recording targets on a
 * world-space panel. Tests on VRUISystemTest begin with a panel, a right-hand pointer and the
 * module, stepped once; tests on UiInputTest itself set up what they need, so they can watch
 * Instance() find or create the module. A test sets its input with Aim(), Trigger() or Stick(),
 * runs frames with Step(), then reads event counts, the module's fields or the pointer data. What
 * is set before a Step() is what that frame sees, so the order of these calls decides which object
 * gets which event.
 */
#include "game/ui/UICanvasGroup.h"
#include "tests/game/ui/UiInputTest.h"

namespace tarn::test {
namespace {

// A pointer on the right hand and one panel 2 m ahead of it.
class VRUISystemTest : public UiInputTest {
protected:
    void SetUp() override {
        panel = MakePanel();
        pointer = MakePointer();
        module = VRUISystem::Instance();
        Step();
    }
    // The scene owns these objects. A test that destroys one, as the destroyed-caster test does
    // with the pointer's object, must not use the raw pointer afterwards.
    Canvas* panel = nullptr;
    UIPointer* pointer = nullptr;
    VRUISystem* module = nullptr;
};

// The module sends down and begin-drag again on each held frame, so five held frames give five of
// both, while click, up and end-drag belong to the release and come once.
TEST_F(VRUISystemTest, AHeldPressRepeatsDownAndBeginDragEveryFrameAndClicksOnce) {
    FullRecorder* button = MakeTarget("Button", *panel, {0, 0}, true);
    Aim(OnPanel({0, 0}));
    Step();
    ASSERT_EQ(Hit(), &button->gameObject());
    // Pointing at the button may already have recorded events. Clearing them leaves just those
    // caused by the press.
    button->events.clear();

    const int held = 5;
    Click(held);
    EXPECT_EQ(button->Count("down"), held);
    EXPECT_EQ(button->Count("begin-drag"), held);
    EXPECT_EQ(button->Count("click"), 1);
    EXPECT_EQ(button->Count("up"), 1);
    EXPECT_EQ(button->Count("end-drag"), 1);
    // The release frame: click before up, then the drag ends; nothing pressed afterwards.
    const std::vector<std::string> tail(button->events.end() - 3, button->events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"click", "up", "end-drag"}));
    EXPECT_EQ(module->PressingObject.Get(), nullptr);
    EXPECT_EQ(module->DraggingObject.Get(), nullptr);

    // The ray still rests on the button. Three idle frames must add nothing, which shows that
    // hovering by itself is not reported again and that the release left no press behind.
    button->events.clear();
    Step(3);
    EXPECT_TRUE(button->events.empty());
}

// The pressed object is not fixed when the trigger goes down. It is replaced by whatever the ray
// meets on later held frames, so the release goes to the last object and not to the first.
TEST_F(VRUISystemTest, ThePressFollowsThePointerWhileHeld) {
    FullRecorder* button = MakeTarget("Button", *panel, {0, 0}, true);
    const Vector3 onButton = OnPanel({0, 0}), empty = OnPanel({-80, 0});

    // Pressed over empty space, released over the button: the button is clicked.
    Aim(empty);
    Trigger(1.0f);
    Step(2);
    Aim(onButton);
    Step(2);
    Trigger(0.0f);
    Step();
    EXPECT_EQ(button->Count("click"), 1);
    EXPECT_EQ(button->Count("up"), 1);

    // Pressed over the button, released over empty space: no up and no click reach it.
    button->events.clear();
    // Two held frames over the button give two downs. The two held frames over empty space then
    // take the press away from it, so the release finds nothing to click.
    Trigger(1.0f);
    Step(2);
    Aim(empty);
    Step(2);
    Trigger(0.0f);
    Step();
    EXPECT_EQ(button->Count("down"), 2);
    EXPECT_EQ(button->Count("up"), 0);
    EXPECT_EQ(button->Count("click"), 0);
}

// A frame handles the drag object kept from the frame before, then looks at what the ray hits now.
// Frame 1 begins a drag on A, frame 2 sends drag to A and begin-drag to B, frame 3 sends drag to
// B, and the release ends it on B. A gets no end-drag, so a handler cannot count on begin and end
// coming in pairs.
TEST_F(VRUISystemTest, DragReachesLastFramesDragObjectBeforeTheNewOneBegins) {
    FullRecorder* a = MakeTarget("A", *panel, {-50, 0});
    FullRecorder* b = MakeTarget("B", *panel, {50, 0});
    Aim(OnPanel({-50, 0}));
    Trigger(1.0f);
    Step();
    Aim(OnPanel({50, 0}));
    Step();
    // The frame the ray moved: A still gets this frame's drag, then B begins.
    EXPECT_EQ(a->Count("drag"), 1);
    EXPECT_EQ(b->Count("begin-drag"), 1);
    EXPECT_EQ(b->Count("drag"), 0);
    Step();
    EXPECT_EQ(b->Count("drag"), 1);
    Trigger(0.0f);
    Step();
    EXPECT_EQ(b->Count("end-drag"), 1);
    EXPECT_EQ(a->Count("end-drag"), 0);
}

TEST_F(VRUISystemTest, PressInputThresholds) {
    FullRecorder* button = MakeTarget("Button", *panel, {0, 0}, true);
    Aim(OnPanel({0, 0}));
    Step();

    // The bridge's own trigger value: pressed strictly above its 0.2 threshold.
    bridge->InputSource = Tarn::InputSourceKind::None;
    for (const auto& [value, presses] : {std::pair{0.2f, false}, std::pair{0.2001f, true}}) {
        button->events.clear();
        bridge->RightTrigger = value;
        Step();
        EXPECT_EQ(button->Count("down"), presses ? 1 : 0) << value;
        // Ends the press before the next value is tried, so that its release events fall before
        // the next clear.
        bridge->RightTrigger = 0.0f;
        Step();
    }
    bridge->InputSource = Tarn::InputSourceKind::XRInput;

    // An action presses at full travel only; the bindings are left out here.
    InputAction action("UI Press", InputActionType::Value, "<XRController>{RightHand}/{trigger}");
    action.Enable();
    module->UIInputAction = InputActionReference(action);
    // A RightTrigger binding left in the list would press at 0.99 too, being far above 0.2, and
    // hide that the action did not.
    module->ControllerInput.clear();
    for (const auto& [value, presses] : {std::pair{0.99f, false}, std::pair{1.0f, true}}) {
        button->events.clear();
        Trigger(value);
        Step();
        EXPECT_EQ(button->Count("down"), presses ? 1 : 0) << value;
        Trigger(0.0f);
        Step();
    }

    // A reference that yields no action counts as not pressed, and the bindings still press.
    module->UIInputAction = InputActionReference();
    module->ControllerInput = {Tarn::ControllerBinding::RightTrigger};
    button->events.clear();
    // Half travel is too little for an action but enough for the binding, so the down counted here
    // can come from the binding alone.
    Trigger(0.5f);
    Step();
    EXPECT_EQ(button->Count("down"), 1);
}

// The running count is 3 after three deflected frames, 5 after two more with the trigger held,
// still 5 at rest, and 6 after the smallest deflection. Scrolling thus needs neither a press nor a
// minimum push beyond the dead zone.
TEST_F(VRUISystemTest, TheStickScrollsEveryFrameItIsDeflectedPressedOrNot) {
    FullRecorder* list = MakeTarget("List", *panel, {0, 0});
    Aim(OnPanel({0, 0}));
    Step(5);
    EXPECT_EQ(list->Count("scroll"), 0);

    Stick(Vector2(0.0f, -0.5f));
    Step(3);
    EXPECT_EQ(list->Count("scroll"), 3);
    EXPECT_NEAR(Data().scrollDelta.y, -0.5f, 1e-3f);
    Trigger(1.0f);
    Step(2);
    EXPECT_EQ(list->Count("scroll"), 5);
    Stick(Vector2(0.0f));
    Step(2);
    EXPECT_EQ(list->Count("scroll"), 5);
    // The delta is set back to zero when the stick rests, so no old value stays in the pointer
    // data.
    EXPECT_EQ(Data().scrollDelta, Vector2(0.0f));
    Trigger(0.0f);
    Stick(Vector2(0.002f, 0.0f));  // the least the stick reports past its dead zone
    Step();
    EXPECT_EQ(list->Count("scroll"), 6);
    Stick(Vector2(0.0f));

    // Turning the option off stops scrolling even at a strong deflection.
    module->RightThumbstickScroll = false;
    Stick(Vector2(0.7f, 0.0f));
    Step(2);
    EXPECT_EQ(list->Count("scroll"), 6);
}

TEST_F(VRUISystemTest, ThePointerSitsAtTheCastersPixelCentre) {
    Camera* caster = module->CameraCaster();
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(Data().position, Vector2(960.0f, 540.0f));  // a headless screen is 1920 x 1080
    // A target texture takes the place of the screen size. The odd sizes show that halves are
    // dropped: 801 gives 400 and 601 gives 300, not 400.5 and 300.5.
    caster->targetTexture = std::make_shared<RenderTexture>(801, 601);
    Step();
    EXPECT_EQ(Data().position, Vector2(400.0f, 300.0f));
}

TEST_F(VRUISystemTest, AnInactiveCasterStopsThePassAndKeepsAHeldPressAsItWas) {
    FullRecorder* button = MakeTarget("Button", *panel, {0, 0}, true);
    Aim(OnPanel({0, 0}));
    Trigger(1.0f);
    Step();
    EXPECT_EQ(button->Count("down"), 1);

    // The caster hangs under the pointer, so hiding the pointer makes the caster inactive too.
    pointer->gameObject().SetActive(false);
    EXPECT_FALSE(module->CameraCasterReady());
    EXPECT_FALSE(module->InputReady());
    Step(3);
    // The trigger is let go while the pass is stopped. The module does not notice, and the button
    // hears nothing until the caster is back.
    Trigger(0.0f);
    Step(3);
    EXPECT_EQ(button->Count("down"), 1);
    EXPECT_EQ(button->Count("up"), 0);

    // Back again with the trigger up: the press kept through the pause is released now.
    pointer->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(button->Count("click"), 1);
    EXPECT_EQ(button->Count("up"), 1);
}

TEST_F(VRUISystemTest, ADestroyedCasterStopsEverythingUntilAHandTakesTheRayAgain) {
    FullRecorder* button = MakeTarget("Button", *panel, {0, 0}, true);
    Aim(OnPanel({0, 0}));
    Step();
    button->events.clear();

    Destroy(&pointer->gameObject());  // the caster hangs under it
    Step();
    EXPECT_EQ(module->CameraCaster(), nullptr);
    // True with no caster at all, yet false with an inactive one. Code that needs a caster has to
    // test CameraCaster() for null as well.
    EXPECT_TRUE(module->CameraCasterReady());
    Click(3);
    EXPECT_TRUE(button->events.empty());

    module->UpdateControllerHand(ControllerHand::Right);  // no pointer transform left: a new caster stays put
    ASSERT_NE(module->CameraCaster(), nullptr);
    MakePointer();
    Step();
    // No new Aim() was made: the fresh pointer took the ray and hits the button from where it
    // stands.
    EXPECT_EQ(Hit(), &button->gameObject());
    Click(2);
    EXPECT_EQ(button->Count("down"), 2);
    EXPECT_EQ(button->Count("click"), 1);
}

// Enabling a pointer stores its transform for its side and moves the one caster under it, so the
// latest to be enabled wins while both transforms stay known.
TEST_F(VRUISystemTest, ThePointerEnabledLastOwnsTheCaster) {
    GameObject* leftHand = Make("LeftControllerAnchor");
    UIPointer* left =
        MakePointer([](UIPointer& p) { p.ControllerSide = ControllerHand::Left; }, &leftHand->transform());
    Transform* casterParent = module->CameraCaster()->transform().Parent();
    EXPECT_EQ(casterParent, &left->transform());
    EXPECT_EQ(module->LeftPointerTransform.Get(), &left->transform());
    EXPECT_EQ(module->RightPointerTransform.Get(), &pointer->transform());

    // Switching the right pointer off and on again is enough to take the caster back from the left
    // one.
    pointer->SetEnabled(false);
    pointer->SetEnabled(true);
    EXPECT_EQ(module->CameraCaster()->transform().Parent(), &pointer->transform());
    EXPECT_EQ(module->CameraCaster()->transform().LocalPosition(), Vector3(0.0f));
    // Disabling does not hand the ray back.
    pointer->SetEnabled(false);
    EXPECT_EQ(module->CameraCaster()->transform().Parent(), &pointer->transform());
    // A hand without a pointer transform keeps the caster where it is.
    module->LeftPointerTransform = nullptr;
    module->UpdateControllerHand(ControllerHand::Left);
    module->UpdateControllerHand(ControllerHand::None);
    EXPECT_EQ(module->CameraCaster()->transform().Parent(), &pointer->transform());
    // A refused change leaves the selected hand alone too, so it still names the side that carries
    // the caster.
    EXPECT_EQ(module->SelectedHand, ControllerHand::Right);
}

TEST_F(VRUISystemTest, ACanvasShownLaterIsReachedOnlyThroughVRCanvas) {
    Camera* sceneCamera = MakeCaster(Vector3(0, 10, 0));
    struct Case {
        bool withVRCanvas;
        bool reached;
    };
    // Without VRCanvas the canvas keeps sceneCamera as its worldCamera and the ray does not reach
    // it. With VRCanvas, showing it puts the caster in that field, and its target is hit.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        Canvas* late = Built([&] {
            Canvas* canvas = MakeCanvas("Late", Vector3(0, 0, 1));
            canvas->worldCamera = sceneCamera;
            canvas->gameObject().SetActive(false);
            if (c.withVRCanvas) canvas->gameObject().AddComponent<Tarn::VRCanvas>();
            return canvas;
        });
        FullRecorder* target = MakeTarget("Target", *late, {0, 0});
        Aim(Vector3(0, 0, 1));
        Step();
        late->gameObject().SetActive(true);
        Step(2);
        EXPECT_EQ(late->worldCamera.Get() == module->CameraCaster(), c.reached) << c.withVRCanvas;
        EXPECT_EQ(Hit() == &target->gameObject(), c.reached) << c.withVRCanvas;
        // Both cases use the same spot, so the first canvas must be gone before the second is
        // built there.
        Destroy(&late->gameObject());
        Step();
    }
}

TEST_F(UiInputTest, InstanceFindsOrMakesTheModuleAndItsCaster) {
    // Nothing in the scene: an "EventSystem" object with both components, and a hidden caster.
    VRUISystem* made = VRUISystem::Instance();
    GameObject* system = GameObject::Find("EventSystem");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetComponent<VRUISystem>(), made);
    EXPECT_NE(system->GetComponent<EventSystem>(), nullptr);
    EXPECT_EQ(VRUISystem::Instance(), made);
    ASSERT_NE(made->EventData(), nullptr);

    GameObject* casterObject = GameObject::Find("CameraCaster");
    ASSERT_NE(casterObject, nullptr);
    const Camera* caster = casterObject->GetComponent<Camera>();
    EXPECT_EQ(caster, made->CameraCaster());
    EXPECT_EQ(casterObject->transform().Parent(), nullptr);  // no pointer yet
    // The camera serves for casting and not for drawing: it is disabled, clears nothing and
    // targets no eye.
    EXPECT_FALSE(caster->enabled());
    EXPECT_EQ(caster->fieldOfView, 5.0f);
    EXPECT_EQ(caster->nearClipPlane, 0.01f);
    EXPECT_EQ(caster->clearFlags, CameraClearFlags::Nothing);
    EXPECT_EQ(caster->stereoTargetEye, StereoTargetEyeMask::None);
    EXPECT_EQ(casterObject->GetComponent<PhysicsRaycaster>(), nullptr);
}

// The module is added to the object that already has an EventSystem, whatever its name, and no
// second object appears.
TEST_F(UiInputTest, InstanceJoinsAnEventSystemThatIsAlreadyThere) {
    GameObject* own = Make("Menu Events");
    own->AddComponent<EventSystem>();
    VRUISystem* made = VRUISystem::Instance();
    EXPECT_EQ(&made->gameObject(), own);
    EXPECT_EQ(GameObject::Find("EventSystem"), nullptr);
}

TEST_F(UiInputTest, ThePhysicsRaycasterComesWithTheCasterWhenAsked) {
    // Both options are set in the callback because the raycaster is added along with the caster
    // and takes its mask from the module.
    VRUISystem* module =
        MakeModule([](VRUISystem& m) { m.AddPhysicsRaycaster = true, m.PhysicsRaycasterEventMask = 1 << 5; });
    const auto* raycaster = module->CameraCaster()->gameObject().GetComponent<PhysicsRaycaster>();
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(raycaster->eventMask, 1 << 5);
}

TEST_F(UiInputTest, CanvasGroupKeepsOneEntryActive) {
    GameObject* a = Make("A");
    GameObject* c = Make("C");
    auto* group = Make("Group")->AddComponent<Tarn::UICanvasGroup>();
    // The empty slot is skipped but still counts as an index, so c is entry 2.
    group->CanvasObjects = {a, nullptr, c};

    group->ActivateCanvas(2);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_TRUE(c->ActiveSelf());
    group->ActivateCanvas(0);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(c->ActiveSelf());
    // Index 5 lies past the three entries and matches none of them, so all are switched off.
    group->ActivateCanvas(5);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(c->ActiveSelf());
}

}  // namespace
}  // namespace tarn::test
