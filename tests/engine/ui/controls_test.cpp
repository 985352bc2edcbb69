/*
 * Drives the slider, toggle and input field through their own calls, passing pointer data and keys
 * in by hand instead of running frames. The slider and input field tests are largely tables: a row
 * configures the control, applies a value or some keys and compares the result. Listeners append
 * to vectors, so the tests can tell how often a change was announced and in what order. The input
 * field tests share a fixture that builds an event system, a label and one field before each test;
 * within a test, that field carries its text, caret and settings from one step or row to the next.
 */
#include "tests/engine/ui/UiFixture.h"

#include <limits>

#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace tarn::test {
namespace {

class ControlsTest : public UiTest {};

TEST_F(ControlsTest, SliderClampsAndSnapsToWholeNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float min, max;
        bool whole;
        // normalized is the position between min and max: for -5..5 the set -2.5 rounds away from
        // zero to -3, and (-3 + 5) / 10 = 0.2. The reversed range follows the same formula, (4 -
        // 10) / (0 - 10) = 0.6, while the empty range 3..3 has to give 0 instead of dividing by
        // zero.
        float set, expected, normalized;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f},
        {0, 1, false, -3, 0, 0},
        {0, 1, false, 7, 1, 1},
        {0, 10, true, 3.4f, 3, 0.3f},
        {0, 10, true, 3.6f, 4, 0.4f},
        {0, 10, true, 12.7f, 10, 1},
        {-5, 5, true, -2.5f, -3, 0.2f},
        {0.5f, 2.5f, true, 0.6f, 1, 0.25f},
        {0.2f, 0.8f, true, 0.3f, 0.2f, 0},  // rounding past a fractional bound stays in range
        {0, 1, false, inf, 1, 1},
        {0, 1, false, -inf, 0, 0},
        {3, 3, false, 5, 3, 0},
        {10, 0, false, 4, 4, 0.6f},  // a reversed range still clamps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "[" << c.min << ", " << c.max << "] whole=" << c.whole << " set " << c.set);
        auto* slider = Make("Slider")->AddComponent<Slider>();
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        std::vector<float> seen;
        slider->onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
        EXPECT_NEAR(slider->normalizedValue(), c.normalized, 1e-6f);
        // Setting the same value again raises nothing more.
        slider->SetValue(c.set);
        // At most one rather than exactly one, because a row whose result equals the value the
        // slider already holds may raise nothing at all.
        EXPECT_LE(seen.size(), 1u);
    }
}

TEST_F(ControlsTest, SliderNotifiesOnlyOnChangeAndRefusesNaN) {
    auto* slider = Make("Slider")->AddComponent<Slider>();
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
    slider->SetValue(4);
    // Neither the silent write of 6 nor the refused NaN leaves an entry. Half of a range ending at
    // 10 is 5, which differs from the stored 6, so the list ends up as 4, 5.
    slider->SetValueWithoutNotify(6);
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    slider->SetNormalizedValue(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{4, 5}));
    EXPECT_FLOAT_EQ(slider->value(), 5);

    // Narrowing the range moves the value into it.
    slider->maxValue = 2;
    // No SetValue call comes between, so the new bound alone has to bring 5 down to 2.
    EXPECT_FLOAT_EQ(slider->value(), 2);
}

TEST_F(ControlsTest, SliderMovesItsFillAndFollowsADragAlongIt) {
    Canvas* canvas = MakeCanvas("Canvas", {0, 0, 2});
    auto* slider = MakeElement<Slider>("Slider", canvas->transform(), {0, 0}, {100, 20});
    auto* fill = &RectTransform::Ensure(*Make("Fill", &slider->transform()));
    slider->fillRect = fill;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3);
    // The fill is sized through its anchors: 3 out of 10 puts the right anchor at 0.3, while the
    // left one stays at the slider's edge.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.3f);
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.0f);

    // The slider spans x = -0.5 .. 0.5 m; a hit at x = 0.25 m is three quarters along.
    PointerEventData data;
    // The hit is filled in by hand, so the drag needs no camera or raycaster. The slider works out
    // the value from the world position alone.
    data.pointerCurrentRaycast.gameObject = &slider->gameObject();
    data.pointerCurrentRaycast.worldPosition = Vector3(0.25f, 0, 2);
    slider->OnDrag(data);
    EXPECT_FLOAT_EQ(slider->value(), 8);  // 7.5 rounds to 8

    slider->interactable = false;
    // This is the left end of the slider, which would give 0 if the drag were accepted. A value
    // still at 8 therefore shows that the drag was ignored.
    data.pointerCurrentRaycast.worldPosition = Vector3(-0.5f, 0, 2);
    slider->OnDrag(data);
    EXPECT_FLOAT_EQ(slider->value(), 8);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndAGroupKeepsOneOn) {
    auto* group = Make("Group")->AddComponent<ToggleGroup>();
    auto* a = Make("A")->AddComponent<Toggle>();
    auto* b = Make("B")->AddComponent<Toggle>();
    // Both states are set before either toggle joins, so the group starts with exactly one on. The
    // listener is added later still, which keeps the setup out of aSeen.
    a->SetIsOnWithoutNotify(true);
    b->SetIsOnWithoutNotify(false);
    a->SetGroup(group);
    b->SetGroup(group);
    std::vector<bool> aSeen;
    a->onValueChanged.AddListener([&aSeen](bool on) { aSeen.push_back(on); });

    PointerEventData click;
    b->OnPointerClick(click);
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    // A was not clicked: the group switched it off when B came on, and that has to reach A's own
    // listeners exactly once.
    EXPECT_EQ(aSeen, (std::vector<bool>{false}));

    // The only one on cannot be switched off unless the group allows it.
    b->OnPointerClick(click);
    EXPECT_TRUE(b->isOn());
    group->allowSwitchOff = true;
    b->OnPointerClick(click);
    EXPECT_FALSE(b->isOn());

    // Without interaction a click does nothing.
    a->interactable = false;
    // A has been off since B was first clicked, so a click that got through would show up as on.
    a->OnPointerClick(click);
    EXPECT_FALSE(a->isOn());
}

class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        // Focus goes through the event system: activating the field also makes it the current
        // selection there, so one has to exist before any test activates the field.
        Make("EventSystem")->AddComponent<EventSystem>();
        label = Make("Label")->AddComponent<Text>();
        field = Make("Field")->AddComponent<InputField>();
        field->textComponent = label;
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
    }
    // Feeds the keys one code point at a time, so each accepted key raises its own change. The
    // result of ProcessKeyChar is dropped because some rows type keys that the field must refuse.
    void Type(const std::u32string& keys) {
        for (char32_t k : keys) field->ProcessKeyChar(k);
    }
    Text* label = nullptr;
    InputField* field = nullptr;
    // Filled from SetUp onwards and not cleared within a test, so the sizes and contents compared
    // below cover everything the field has raised since it was made.
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingByCodeMovesTheCaretAndRaisesItsLists) {
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &field->gameObject());

    Type(U"abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->caretPosition(), 3);
    EXPECT_EQ(label->text, "abc");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc"}));

    field->SetCaretPosition(1);
    Type(U"X");
    EXPECT_EQ(field->text(), "aXbc");
    EXPECT_EQ(field->caretPosition(), 2);
    // From caret 2 in "aXbc", the first backspace removes X and leaves "abc" with the caret at 1.
    // The second removes a and leaves "bc" with the caret at 0.
    Type(U"\b\b");
    EXPECT_EQ(field->text(), "bc");
    EXPECT_EQ(field->caretPosition(), 0);
    Type(U"\b");  // nothing before the caret
    EXPECT_EQ(field->text(), "bc");

    // In this field a newline is not inserted: it ends the edit, drops the focus and reports the
    // final text once.
    Type(U"\n");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"bc"}));
    // Unfocused, typed keys are ignored, while code can still write.
    EXPECT_FALSE(field->ProcessKeyChar(U'z'));
    field->SetText("hello");
    EXPECT_EQ(label->text, "hello");
    EXPECT_EQ(changes.back(), "hello");
}

TEST_F(InputFieldTest, SelectingSomethingElseEndsTheEdit) {
    GameObject* other = Make("Other");
    // Select alone is enough to focus the field. Moving the selection elsewhere then raises
    // onEndEdit once, even though nothing was typed.
    field->Select();
    ASSERT_TRUE(field->isFocused());
    EventSystem::current()->SetSelectedGameObject(other);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 1u);
    // Code that writes the caret outside the text is kept within it (positions count characters).
    field->SetText("h\xC3\xA9");  // "hé": three bytes, two characters
    field->SetCaretPosition(99);
    EXPECT_EQ(field->caretPosition(), 2);
    field->SetCaretPosition(-1);
    EXPECT_EQ(field->caretPosition(), 0);
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsTypedAndSet) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        int limit;
        std::string input, expected;
        int length;  // in characters
    };
    // A limit of 0 means no limit. Number types take a minus only at the front and a decimal takes
    // one point, so "-1.5.2,7" loses its second point and the comma and becomes "-1.527".
    // Alphanumeric keeps ASCII letters and digits, so the é is dropped along with the space,
    // underscore and exclamation mark. Standard drops the tab and the newline.
    const Case cases[] = {
        {CT::Standard, 0, "Hi there!", "Hi there!", 9},
        {CT::Standard, 0, "tab\there\n", "tabhere", 7},
        {CT::Standard, 4, "h\xC3\xA9llo", "h\xC3\xA9ll", 4},  // the limit counts characters
        {CT::IntegerNumber, 0, "-12a3-4", "-1234", 5},
        {CT::IntegerNumber, 3, "18045", "180", 3},
        {CT::DecimalNumber, 0, "-1.5.2,7", "-1.527", 6},
        {CT::Alphanumeric, 0, "ab c_1\xC3\xA9!", "abc1", 4},
        {CT::Standard, 0, "\200a\xC3\xA9", "a\xC3\xA9", 2},  // a stray continuation byte is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // The same field serves every row, so the previous row's text has to be cleared first.
        // Append inserts at the caret and moves it past what was accepted, which is why caret and
        // character count are both compared with length.
        field->SetText("");
        field->SetCaretPosition(0);
        field->Append(c.input);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->caretPosition(), c.length);
        EXPECT_EQ(field->CharacterCount(), c.length);
        // Replacing the whole text must pass through the same filter and limit as appending, with
        // the same outcome.
        field->SetText(c.input);
        EXPECT_EQ(field->text(), c.expected);
    }
}

TEST_F(InputFieldTest, PositionsCountCharactersNotBytes) {
    struct Case {
        std::string text;
        // Counted in characters: "aé°日本z" takes 1 + 2 + 2 + 3 + 3 + 1 = 12 bytes in UTF-8 but has
        // length 6.
        int length;
    };
    const Case cases[] = {
        {"abc", 3}, {"é", 1}, {"°", 1}, {"日本", 2}, {"aé°日本z", 6},
    };
    // With this set, activation puts the anchor at 0 and the other end after the last character,
    // so the selection exposes the length as the field counts it.
    field->onFocusSelectAll = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        field->SetText(c.text);
        EXPECT_EQ(field->CharacterCount(), c.length);
        field->ActivateInputField();
        EXPECT_EQ(field->selectionAnchorPosition(), 0);
        EXPECT_EQ(field->selectionFocusPosition(), c.length);
        field->DeactivateInputField();
        field->SetCaretPosition(c.length + 1);
        EXPECT_EQ(field->caretPosition(), c.length);
        // One step per character from the end back to the front, and no further.
        for (int expected = c.length - 1; expected >= -1; --expected) {
            // The loop makes length + 1 moves: for "é" the caret goes from 1 to 0, and the second
            // request, for -1, leaves it at 0.
            field->SetCaretPosition(field->caretPosition() - 1);
            EXPECT_EQ(field->caretPosition(), std::max(expected, 0));
        }
    }
}

TEST_F(InputFieldTest, EditsWorkOnWholeCharacters) {
    struct Case {
        std::string text;
        int anchor, caret;  // a selection when they differ
        std::u32string keys;
        std::string expected;
        int expectedCaret;
    };
    // A selection is replaced by the first key, and later keys insert as usual: in "hello" with
    // 1..4 selected, E gives "hEo" with the caret at 2, then Y gives "hEYo" with the caret at 3.
    // Backspace on a selection removes just the selection, whichever end the caret is on, so one
    // key clears both é and ° from "aé°b". The last row types a lone surrogate and a value above
    // U+10FFFF, the highest code point.
    const Case cases[] = {
        {"abc", 1, 1, U"X", "aXbc", 2},
        {"abc", 2, 2, U"\b", "ac", 1},
        {"héllo", 2, 2, U"\b", "hllo", 1},
        {"héllo", 2, 2, U"\b\b\b", "llo", 0},
        {"12°C", 3, 3, U"\b", "12C", 2},
        {"12°C", 3, 3, U"5", "12°5C", 4},
        {"日本", 1, 1, U"の", "日の本", 2},
        {"日本", 1, 1, U"x\b\b", "本", 0},
        {"日本", 0, 0, U"é", "é日本", 1},
        {"日本", 2, 2, U"\b\b", "", 0},
        {"hello", 1, 4, U"EY", "hEYo", 3},
        {"日本語", 1, 3, U"x", "日x", 2},
        {"aé°b", 3, 1, U"\b", "ab", 1},  // a backward selection
        {"a°b", 0, 3, U"日", "日", 1},
        {"ab", 1, 1, U"\xD800\x110000", "ab", 1},  // not characters: nothing is inserted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.caret));
        field->SetText(c.text);
        // Focus has to come first: typed keys are ignored without it, and activation may set a
        // selection of its own, which the next two calls replace.
        field->ActivateInputField();
        field->SetSelectionAnchorPosition(c.anchor);
        field->SetSelectionFocusPosition(c.caret);
        EXPECT_EQ(field->selectionAnchorPosition(), c.anchor);
        EXPECT_EQ(field->caretPosition(), c.caret);
        Type(c.keys);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->caretPosition(), c.expectedCaret);
        // Anchor and caret must meet after an edit; a leftover selection would be overwritten by
        // the next key.
        EXPECT_EQ(field->selectionAnchorPosition(), c.expectedCaret);
        EXPECT_EQ(label->text, c.expected);
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, MinusOnlyAtTheFrontOfANumber) {
    field->contentType = InputField::ContentType::IntegerNumber;
    field->SetText("12");
    field->SetCaretPosition(1);
    field->Append("-");
    EXPECT_EQ(field->text(), "12");
    field->SetCaretPosition(0);
    field->Append("-");
    EXPECT_EQ(field->text(), "-12");
    // The caret is at the front again, but a minus already stands there, so a second one is
    // refused.
    field->SetCaretPosition(0);
    field->Append("-");
    EXPECT_EQ(field->text(), "-12");
}

TEST_F(InputFieldTest, ACopyKeepsTheTextButNotTheFocus) {
    field->SetText("180");
    field->ActivateInputField();
    // The source is focused at the moment it is copied, so this shows that focus belongs to the
    // one field and is not duplicated along with its text.
    auto* copy = Instantiate(field->gameObject())->GetComponent<InputField>();
    EXPECT_EQ(copy->text(), "180");
    EXPECT_FALSE(copy->isFocused());
    EXPECT_TRUE(field->isFocused());
}

TEST_F(InputFieldTest, FocusSelectAllMakesTypingReplaceTheText) {
    field->SetText("old");
    field->onFocusSelectAll = true;
    field->ActivateInputField();
    Type(U"n");
    EXPECT_EQ(field->text(), "n");
    EXPECT_EQ(field->caretPosition(), 1);
}

TEST_F(InputFieldTest, NoFocusWhileNotInteractableOrDisabled) {
    field->interactable = false;
    field->ActivateInputField();
    EXPECT_FALSE(field->isFocused());
    field->interactable = true;
    field->ActivateInputField();
    // Disabling the focused field ends its edit. The activation refused earlier started no edit,
    // so exactly one end is reported.
    field->SetEnabled(false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace
}  // namespace tarn::test
