/*
 * Types on a VRKeyboard and checks the text, caret, focus, labels and sounds that result, then
 * checks how VRTextInput shows, attaches and hides a shared keyboard. A key goes in through
 * PressKey directly or through Hit, which invokes a key's button. Text changes at once, but the
 * caret moves only at the end of the frame, so a test must step before it reads the final caret or
 * presses the next key. Prepare puts the field and click count into a known state, and
 * VRTextInputTest builds on the same setup with a second field.
 */
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ui/VRKeyboard.h"
#include "game/ui/VRKeyboardKey.h"
#include "game/ui/VRTextInput.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::VRKeyboard;
using Tarn::VRKeyboardKey;
using Tarn::VRTextInput;

// Counts the clicks it would play.
class CountingKeyboard : public VRKeyboard {
public:
    int clicks = 0;
    void PlayClickSound() override {
        ++clicks;
        // Still runs the real method, so the sound object it creates can be examined as well.
        VRKeyboard::PlayClickSound();
    }
};

// An input field with a label, and a keyboard panel holding key buttons, built as a scene would build
// them.
class VRKeyboardTest : public WorldTest {
protected:
    void SetUp() override {
        Make("EventSystem")->AddComponent<EventSystem>();
        field = MakeField("Field");
        // Build mode holds back waking until the keys are in place under the keyboard. It collects
        // its keys as it wakes, so a key added later is not relabelled by shift.
        world->BeginBuild(world->ActiveScene());
        keyboard = Make("Keyboard")->AddComponent<CountingKeyboard>();
        a = MakeKey("a", "A");
        one = MakeKey("1", "");
        world->EndBuild();
    }
    InputField* MakeField(const std::string& name) {
        GameObject* go = Make(name);
        auto* f = go->AddComponent<InputField>();
        f->textComponent = Make(name + " Text", &go->transform())->AddComponent<Text>();
        return f;
    }
    VRKeyboardKey* MakeKey(std::optional<std::string> code, const std::string& shifted,
                           Transform* parent = nullptr) {
        // Without a parent the key goes under the keyboard, where it can find it. The code may be
        // missing altogether, which is not the same as empty: an empty code still clicks and steps
        // the caret, a missing one does nothing.
        GameObject* go = Make("Key " + code.value_or("none"), parent ? parent : &keyboard->transform());
        go->AddComponent<Button>();
        Make("Label", &go->transform())->AddComponent<Text>()->text = code.value_or("");
        auto* key = go->AddComponent<VRKeyboardKey>();
        // Moved from only now, after the object's name and the label have read it.
        key->Keycode = std::move(code);
        key->KeycodeShift = shifted;
        return key;
    }
    // Reads the text shown on the key, which for a key outside the keyboard's collection can
    // differ from the keyboard's shift state.
    static std::string Label(const VRKeyboardKey& key) { return key.GetComponentInChildren<Text>()->text; }
    static void Hit(VRKeyboardKey& key) { key.GetComponent<Button>()->onClick.Invoke(); }
    // The field as a case starts it: its text, its caret and its focus.
    void Prepare(const std::string& text, int caret, bool focused) {
        // Focus and selection are dropped first so that nothing carries over from the previous
        // case. The caret is set after the text and the focus, so neither can change where the
        // case starts.
        field->DeactivateInputField();
        EventSystem::current()->SetSelectedGameObject(nullptr);
        field->SetText(text);
        if (focused) field->ActivateInputField();
        field->SetCaretPosition(caret);
        keyboard->AttachToInputField(field);
        keyboard->clicks = 0;
    }

    InputField* field = nullptr;
    CountingKeyboard* keyboard = nullptr;
    VRKeyboardKey* a = nullptr;
    VRKeyboardKey* one = nullptr;
};

TEST_F(VRKeyboardTest, KeysApplyAtTheCaretOrAtTheEndAndTheCaretMovesAtTheEndOfTheFrame) {
    // For the mid-text case, X goes in at caret 1 and gives aXbc at once, the caret still reads 1
    // within the frame, and after the step it reads 2. Backspace at the end reads 2 straight away,
    // because the text is then only two characters long. An unfocused field gets the key at its
    // end, yet its caret steps on from where it stood, 1 to 2.
    const struct {
        const char* name;
        std::string text;
        int caret;
        bool focused;
        std::string key;
        std::string expected;
        int caretInFrame;  // what the field shows before the frame ends
        // Carets count characters, not bytes: in the case with a two-byte second character, caret
        // 2 stands after three bytes, and X goes in there without splitting the character.
        int caretAfter;
        int clicks;
    } cases[] = {
        {"end of a focused field", "abc", 3, true, "d", "abcd", 3, 4, 1},
        {"mid-text", "abc", 1, true, "X", "aXbc", 1, 2, 1},
        {"backspace mid-text", "abc", 1, true, "backspace", "bc", 1, 0, 1},
        {"backspace at the end", "abc", 3, true, "Backspace", "ab", 2, 2, 1},
        {"backspace at the start only clicks", "abc", 0, true, "BACKSPACE", "abc", 0, 0, 1},
        {"unfocused: appended", "abc", 1, false, "d", "abcd", 1, 2, 1},
        {"space in any case", "abc", 1, true, "Space", "a bc", 1, 2, 1},
        {"enter changes nothing", "abc", 1, true, "ENTER", "abc", 1, 1, 1},
        {"a long key goes in whole, the caret steps once", "abc", 1, true, "XYZ", "aXYZbc", 1, 2, 1},
        {"an empty key still steps the caret", "abc", 1, true, "", "abc", 1, 2, 1},
        {"two-byte key mid-text", "abc", 1, true, "\xC3\xA9",
         "a\xC3\xA9"
         "bc",
         1, 2, 1},
        {"mid-text after a two-byte character", "h\xC3\xA9llo", 2, true, "X", "h\xC3\xA9Xllo", 2, 3, 1},
        {"backspace removes a whole two-byte character", "a\xC3\xA9z", 2, true, "backspace", "az", 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.text, c.caret, c.focused);
        keyboard->PressKey(c.key);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->caretPosition(), c.caretInFrame);
        EXPECT_TRUE(field->isFocused());  // given back when it lacked it
        Step();
        EXPECT_EQ(field->caretPosition(), c.caretAfter);
        EXPECT_EQ(keyboard->clicks, c.clicks);
    }
}

TEST_F(VRKeyboardTest, BackspaceAtTheStartLeavesAnUnfocusedFieldAlone) {
    Prepare("abc", 0, false);
    keyboard->PressKey("backspace");
    EXPECT_EQ(field->text(), "abc");
    // Nothing was there to delete, so the field is not given the focus, unlike the unfocused case
    // above that appends a letter. The click still sounds.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(keyboard->clicks, 1);
}

TEST_F(VRKeyboardTest, ShiftRelabelsTheCollectedKeysAndChangesWhatTheySend) {
    Prepare("", 0, true);
    // This key name switches the shift state and is not typed: the field is still empty when the
    // first letter goes in.
    keyboard->PressKey("shift");
    EXPECT_TRUE(keyboard->UseShift);
    EXPECT_EQ(Label(*a), "A");
    EXPECT_EQ(Label(*one), "1");  // no shifted form: it keeps its own
    // One key a frame: the caret follows each key at the end of its frame.
    Hit(*a);
    Step();
    Hit(*one);
    Step();
    EXPECT_EQ(field->text(), "A1");
    // Has the same effect as pressing the shift key, here switching it off again.
    keyboard->ToggleShift();
    EXPECT_EQ(Label(*a), "a");
    Hit(*a);
    Step();
    EXPECT_EQ(field->text(), "A1a");
}

TEST_F(VRKeyboardTest, KeysAddedAfterTheKeyboardWokeDoNotFollowShift) {
    VRKeyboardKey* late = MakeKey("b", "B");
    // The late key is a child of the keyboard too, but it missed the collecting, so only the
    // earlier key changes its label.
    keyboard->ToggleShift();
    EXPECT_EQ(Label(*late), "b");
    EXPECT_EQ(Label(*a), "A");
    // A key that starts shifted stays opposite to its neighbours.
    late->UseShiftKey = true;
    // Brings the keyboard back to unshifted. The late key keeps the flag set by hand, so it gives
    // B while its neighbour shows a.
    keyboard->ToggleShift();
    EXPECT_EQ(Label(*a), "a");
    EXPECT_EQ(late->CurrentText(), "B");
}

TEST_F(VRKeyboardTest, WhatIsLoggedWithoutAFieldOrAKeyboard) {
    // With no field attached a key press is only logged: no text goes anywhere and no click is
    // played.
    keyboard->AttachToInputField(nullptr);
    Hit(*a);
    EXPECT_TRUE(log.Contains("Pressed Key : a"));
    EXPECT_EQ(keyboard->clicks, 0);

    // Placed under an unrelated object, so there is no keyboard above it to send to.
    VRKeyboardKey* stray = MakeKey("q", "Q", &Make("Elsewhere")->transform());
    Hit(*stray);
    EXPECT_TRUE(log.Contains("Pressed key q, but no keyboard was found"));

    // A key without text sends nothing at all.
    keyboard->AttachToInputField(field);
    // The keyboard has a field again, so it is the missing code alone that keeps the text and the
    // click count unchanged.
    VRKeyboardKey* blank = MakeKey(std::nullopt, "");
    Hit(*blank);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(keyboard->clicks, 0);
}

TEST_F(VRKeyboardTest, TheClickPlaysAtTheKeyboard) {
    // 2205 samples at 44100 per second make a clip of 0.05 s.
    keyboard->KeyPressSound = AudioClip::Create("Click", 2205, 1, 44100);
    keyboard->transform().SetPosition(Vector3(1, 2, 3));
    Prepare("", 0, true);
    keyboard->PressKey("x");
    // The click plays from an object of its own, found by name before any frame is stepped and
    // placed where the keyboard stands.
    GameObject* sound = GameObject::Find("SpatialAudio - Temp");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().Position(), Vector3(1, 2, 3));
    const auto* source = sound->GetComponent<AudioSource>();
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_EQ(source->spatialBlend, 0.5f);
    EXPECT_EQ(source->pitch, 1.0f);
}

TEST_F(VRKeyboardTest, ACaretRoutineWithoutAFieldAnyMoreDoesNothing) {
    Prepare("abc", 1, true);
    keyboard->PressKey("X");
    // The press has already changed the text and left its caret move waiting for the end of the
    // frame. Detaching the field before the step makes that move find nothing to act on, so the
    // caret stays at 1 instead of going to 2.
    keyboard->AttachToInputField(nullptr);
    Step();
    EXPECT_EQ(field->caretPosition(), 1);
}

// A second field, a text input on each, and a hidden keyboard they share.
class VRTextInputTest : public VRKeyboardTest {
protected:
    void SetUp() override {
        // Must come first: it creates the field and the keyboard used below.
        VRKeyboardTest::SetUp();
        keyboard->gameObject().SetActive(false);
        other = MakeField("Other");
        // The order matters: each input attaches its own field to the keyboard as it is created,
        // so the last one, on the other field, is attached when a test starts.
        first = Watch(*field);
        second = Watch(*other);
    }
    VRTextInput* Watch(InputField& f, bool hideOnDeselect = false) {
        // In build mode the input wakes only once its keyboard and its hide setting are in place.
        world->BeginBuild(world->ActiveScene());
        auto* input = f.gameObject().AddComponent<VRTextInput>();
        input->AttachedKeyboard = keyboard;
        input->DeactivateKeyboardOnDeselect = hideOnDeselect;
        world->EndBuild();
        return input;
    }
    bool Shown() const { return keyboard->gameObject().ActiveInHierarchy(); }

    InputField* other = nullptr;
    VRTextInput* first = nullptr;
    VRTextInput* second = nullptr;
};

TEST_F(VRTextInputTest, FocusShowsAHiddenKeyboardAndAttachesItsField) {
    EXPECT_EQ(keyboard->AttachedInputField.Get(), other);  // the last one created
    field->ActivateInputField();
    Step();
    // Focus attaches a field only while the keyboard is hidden, which is why the attachment moves
    // here from the other field to this one.
    EXPECT_TRUE(Shown());
    EXPECT_EQ(keyboard->AttachedInputField.Get(), field);

    // Already visible: the other field's focus leaves it with the first one.
    other->ActivateInputField();
    Step();
    // Focusing the other field took the focus from this one, and still the keyboard keeps typing
    // into the first.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(keyboard->AttachedInputField.Get(), field);
    EXPECT_TRUE(Shown());  // hiding is off by default
}

TEST_F(VRTextInputTest, HidingOnDeselectWaitsForATenthOfASecond) {
    // Both inputs from SetUp have hiding off and share this keyboard. They are removed, and a
    // frame is stepped, before a single input with hiding on takes their place.
    Destroy(first);
    Destroy(second);
    Step();
    Watch(*field, /*hideOnDeselect=*/true);
    for (const auto& [heldSeconds, hidden] : {std::pair{0.05f, false}, std::pair{0.2f, true}}) {
        // Each round starts hidden, because the 0.05 s round leaves the keyboard showing and the
        // next must see focus bring it up again.
        keyboard->gameObject().SetActive(false);
        field->ActivateInputField();
        Step();
        ASSERT_TRUE(Shown());
        // The time spent in focus decides: losing it after 0.05 s, under the tenth of a second,
        // leaves the keyboard up, and after 0.2 s hides it.
        StepSeconds(heldSeconds);
        field->DeactivateInputField();
        Step();
        EXPECT_EQ(Shown(), !hidden) << heldSeconds;
    }
}

}  // namespace
}  // namespace tarn::test
