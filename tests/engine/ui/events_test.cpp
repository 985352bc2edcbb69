/*
 * Checks how events reach handler components and how the event system moves the selection between
 * objects. Most tests call the dispatch functions, the event system or the button's handlers
 * directly; stepping frames is left to the tests that need a module to start or components to
 * update. Recorder components write what they receive to counters or a shared journal, which the
 * tests then compare. The final test creates UI components by type name, then runs, copies and
 * destroys them, and passes if the log holds no errors.
 */
#include "tests/engine/ui/UiFixture.h"

namespace tarn::test {
namespace {

// Several recorders write to one journal, so the order of calls between objects can be compared as
// well as the calls themselves. The journal pointer must be set before the object is first
// selected, because both handlers use it directly.
class SelectRecorder : public Behaviour, public ISelectHandler, public IDeselectHandler {
public:
    std::vector<std::string>* journal = nullptr;
    GameObject* reselect = nullptr;  // tries to select this from inside its deselect
    void OnSelect(BaseEventData&) override { journal->push_back("select " + gameObject().name); }
    void OnDeselect(BaseEventData& data) override {
        journal->push_back("deselect " + gameObject().name);
        if (reselect) data.eventSystem()->SetSelectedGameObject(reselect);
    }
};

class EventsTest : public UiTest {};

TEST_F(EventsTest, ExecuteReachesEnabledHandlersOfOneObjectAndHierarchyFindsTheNearest) {
    GameObject* root = Make("Root");
    GameObject* middle = Make("Middle", &root->transform());
    GameObject* leaf = Make("Leaf", &middle->transform());
    auto* rootRec = root->AddComponent<EventRecorder>();
    auto* middleRec = middle->AddComponent<EventRecorder>();
    auto* middleRec2 = middle->AddComponent<EventRecorder>();
    PointerEventData data;

    // Execute looks at the given object only, and Leaf has no handler. ExecuteHierarchy climbs
    // from Leaf, stops at the first object that can handle the event and calls both handlers
    // there, so Root hears nothing.
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(leaf, data));
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(leaf, data), middle);
    EXPECT_EQ(middleRec->Count("click"), 1);
    EXPECT_EQ(middleRec2->Count("click"), 1);
    EXPECT_EQ(rootRec->Count("click"), 0);

    // Disabled handlers are passed over; an object with none left does not count.
    middleRec->SetEnabled(false);
    middleRec2->SetEnabled(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(leaf), root);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(nullptr), nullptr);
    // Root's recorder is still enabled, but its object is now inactive, so the climb from Leaf
    // finds nobody.
    root->SetActive(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(leaf), nullptr);
    EXPECT_FALSE(ExecuteEvents::Execute<IPointerClickHandler>(nullptr, data));
}

TEST_F(EventsTest, AHandlerThatDestroysItsNeighbourStopsItsDelivery) {
    GameObject* target = Make("Target");
    auto* first = target->AddComponent<EventRecorder>();
    auto* second = target->AddComponent<EventRecorder>();
    PointerEventData data;
    ExecuteEvents::Execute<IPointerDownHandler>(target, data,
                                                [&](IPointerDownHandler& h, PointerEventData& d) {
                                                    h.OnPointerDown(d);
                                                    // h refers to the interface part of the recorder, so
                                                    // first is converted to the same interface before
                                                    // the addresses are compared. Destroying second here
                                                    // takes it away while the delivery has yet to reach
                                                    // it.
                                                    if (&h == static_cast<IPointerDownHandler*>(first))
                                                        DestroyImmediate(second);
                                                });
    // Only first can be asked afterwards, as second no longer exists. Getting this far also shows
    // that the delivery did not go on to call it.
    EXPECT_EQ(first->Count("down"), 1);
}

TEST_F(EventsTest, SelectionSendsDeselectThenSelectAndRefusesNestedSelection) {
    auto* system = Make("EventSystem")->AddComponent<EventSystem>();
    std::vector<std::string> journal;
    auto* a = Make("A")->AddComponent<SelectRecorder>();
    auto* b = Make("B")->AddComponent<SelectRecorder>();
    GameObject* c = Make("C");
    a->journal = b->journal = &journal;

    system->SetSelectedGameObject(&a->gameObject());
    system->SetSelectedGameObject(&a->gameObject());  // already selected: nothing
    system->SetSelectedGameObject(&b->gameObject());
    EXPECT_EQ(journal, (std::vector<std::string>{"select A", "deselect A", "select B"}));

    b->reselect = c;
    // Clearing the selection deselects B, whose handler asks for C while the change is still under
    // way. That inner request is refused with a log message, and the outer one completes with
    // nothing selected.
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(log.Count("Attempting to select C while already selecting an object."), 1);
}

TEST_F(EventsTest, FirstSelectedIsSelectedWhenTheModuleStarts) {
    Camera* caster = MakeCaster();
    GameObject* first = Make("First");
    GameObject* go = Make("EventSystem");
    auto* system = go->AddComponent<EventSystem>();
    // Must be set before the first step, since it is applied when the module starts and not when
    // it is assigned.
    system->firstSelectedGameObject = first;
    go->AddComponent<RayPointerModule>()->caster = caster;
    Step();
    EXPECT_EQ(system->currentSelectedGameObject(), first);
}

TEST_F(EventsTest, ButtonPressSelectsItAndTintsItsGraphicByState) {
    Make("EventSystem")->AddComponent<EventSystem>();
    auto* image = Make("Button")->AddComponent<Image>();
    auto* button = image->gameObject().AddComponent<Button>();
    PointerEventData data;
    // Inside this test the name Step means this row type and hides the fixture's function that
    // runs frames.
    struct Step {
        std::function<void()> act;
        SelectionState state;
    };
    // The rows build on each other and must stay in this order. After the release the pointer is
    // still over the button, yet Selected wins over Highlighted because the press selected it.
    // Disabled in turn wins over Selected, although the button remains the current selection.
    const Step steps[] = {
        {[] {}, SelectionState::Normal},
        {[&] { button->OnPointerEnter(data); }, SelectionState::Highlighted},
        {[&] { button->OnPointerDown(data); }, SelectionState::Pressed},
        {[&] { button->OnPointerUp(data); }, SelectionState::Selected},
        {[&] { button->interactable = false; }, SelectionState::Disabled},
    };
    for (const Step& s : steps) {
        s.act();
        // No frames run in this test, so the state is brought up to date by hand after each
        // action.
        button->UpdateVisualState();
        EXPECT_EQ(button->currentSelectionState(), s.state);
    }
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &button->gameObject());
    // The image was never assigned to the button, which has to find the graphic on its own object
    // in order to tint it.
    EXPECT_EQ(image->tint, button->colors.disabledColor);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

TEST_F(EventsTest, EveryUiComponentToleratesAnEmptySceneAndACopy) {
    const char* types[] = {"Canvas",           "CanvasGroup",    "CanvasScaler", "RectTransform",
                           "Graphic",          "Text",           "Image",        "RawImage",
                           "Selectable",       "engine::Button", "Toggle",       "ToggleGroup",
                           "engine::Slider",   "InputField",     "EventSystem",  "BaseRaycaster",
                           "GraphicRaycaster", "BaseInputModule"};
    for (const char* type : types) {
        SCOPED_TRACE(type);
        GameObject* go = Make(type);
        ASSERT_NE(go->AddComponent(type), nullptr);
        // The original first runs alone, then beside its copy. Both are destroyed before the next
        // type, so a type does not depend on what an earlier one left behind.
        Step(5);
        GameObject* copy = Instantiate(*go);
        ASSERT_NE(copy, nullptr);
        Step(5);
        DestroyImmediate(go);
        DestroyImmediate(copy);
        Step();
    }
    // Leaving off the first letter matches both "Error" and "error".
    EXPECT_TRUE(log.Matching("rror").empty());
}

}  // namespace
}  // namespace tarn::test
