/*
 * Edits the attached field's text from the key names its keys send. UpdateInputField reads the
 * text and caret, builds the new string, writes it back and refocuses the field, while caret steps
 * run as coroutines that wait for the end of the frame. Shift is passed on to the keys collected
 * in Awake.
 */
#include "game/ui/VRKeyboard.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/ui/Utf8.h"
#include "game/ui/VRKeyboardKey.h"
#include "game/util/VRUtils.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VRKeyboard);

namespace {
// Changes ASCII letters only; the bytes of multi-byte characters pass through untouched.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return s;
}
}  // namespace

void VRKeyboard::Awake() {
    keys_.value.clear();
    for (VRKeyboardKey* key : GetComponentsInChildren<VRKeyboardKey>()) keys_.value.emplace_back(key);
}

void VRKeyboard::PressKey(const std::string& key) {
    if (AttachedInputField)
        UpdateInputField(key);
    else
        Debug::Log("Pressed Key : " + key, this);
}

void VRKeyboard::UpdateInputField(const std::string& pressed) {
    InputField* field = AttachedInputField.Get();
    if (!field) return;
    std::string text = field->text();
    const int length = Utf8::CharCount(text);
    // Positions count characters, and a caret outside the text is taken as its nearest end, so no
    // cut can land inside a character or past the text.
    const int caret = std::clamp(field->caretPosition(), 0, length);
    const bool focused = field->isFocused();
    const std::string named = Lower(pressed);
    // Lower case serves only to match names: "SPACE" becomes a blank, while "A" is still typed as
    // "A".
    const std::string key = named == "space" ? std::string(" ") : pressed;
    // Only a focused field takes text at its caret. With the caret after "ab" in "abcd", x gives
    // "abxcd"; unfocused, it gives "abcdx".
    const bool midText = focused && caret != length;
    const size_t cut = Utf8::ByteOffset(text, caret);

    if (named == "backspace") {
        if (caret == 0) {
            // Nothing precedes the caret, so the text and the focus are left alone.
            PlayClickSound();
            return;
        }
        // For "éa" with the caret at 1, cut is 2 and from is 0, so both bytes of the é go and "a"
        // remains.
        const size_t from = Utf8::ByteOffset(text, caret - 1);
        text.erase(from, cut - from);
        if (midText) StartCoroutine(DecreaseCaretRoutine());
    } else if (named == "enter") {
    } else if (named == "shift") {
        // The text stays as it was, but shift still runs the shared steps below, so it sounds and
        // refocuses the field.
        ToggleShift();
    } else {
        if (midText)
            text.insert(cut, key);
        else
            text += key;
        StartCoroutine(IncreaseCaretRoutine());
    }
    field->SetText(text);
    PlayClickSound();
    if (!field->isFocused()) field->ActivateInputField();
}

void VRKeyboard::ToggleShift() {
    UseShift = !UseShift;
    // Each key flips its own state, so a key that starts out shifted stays opposite to the others.
    for (const Ref<VRKeyboardKey>& key : keys_.value)
        if (VRKeyboardKey* k = key.Get()) k->ToggleShift();
}

void VRKeyboard::MoveCaretUp() {
    StartCoroutine(IncreaseCaretRoutine());
}

void VRKeyboard::MoveCaretBack() {
    StartCoroutine(DecreaseCaretRoutine());
}

void VRKeyboard::AttachToInputField(InputField* field) {
    AttachedInputField = field;
}

void VRKeyboard::PlayClickSound() {
    if (KeyPressSound)
        VRUtils::Instance()->PlaySpatialClipAt(KeyPressSound, transform().Position(), 1.0f, 0.5f, 0.0f);
}

Routine VRKeyboard::IncreaseCaretRoutine() {
    return MoveCaretAtEndOfFrame(1);
}

Routine VRKeyboard::DecreaseCaretRoutine() {
    return MoveCaretAtEndOfFrame(-1);
}

Routine VRKeyboard::MoveCaretAtEndOfFrame(int step) {
    co_await WaitForEndOfFrame();
    // Looked up after the wait, because the field may have been detached or replaced meanwhile;
    // the step goes to whichever is attached now.
    if (InputField* field = AttachedInputField.Get()) {
        field->SetCaretPosition(field->caretPosition() + step);
        field->ForceLabelUpdate();
    }
}

}  // namespace Tarn
