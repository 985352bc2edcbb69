/*
 * Awake finds the button, label and keyboard and subscribes to the click; a click then sends
 * CurrentText to the keyboard's PressKey. ToggleShift, called by the keyboard, changes both the
 * label and what the next click sends.
 */
#include "game/ui/VRKeyboardKey.h"

#include "engine/core/Debug.h"
#include "game/ui/VRKeyboard.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VRKeyboardKey);

void VRKeyboardKey::Awake() {
    Found& f = found_.value;
    f.keyButton = GetComponent<Button>();
    f.keyLabel = GetComponentInChildren<Text>();
    // The cast selects the overload without arguments, since the bare name would be ambiguous.
    if (Button* button = f.keyButton.Get())
        button->onClick.AddListener(this, static_cast<void (VRKeyboardKey::*)()>(&VRKeyboardKey::OnKeyHit));
    f.parentKeyboard = GetComponentInParent<VRKeyboard>();
}

std::optional<std::string> VRKeyboardKey::CurrentText() const {
    if (UseShiftKey && !KeycodeShift.empty()) return KeycodeShift;
    return Keycode;
}

void VRKeyboardKey::OnKeyHit() {
    if (const std::optional<std::string> text = CurrentText()) OnKeyHit(*text);
}

void VRKeyboardKey::OnKeyHit(const std::string& key) {
    if (VRKeyboard* keyboard = found_->parentKeyboard.Get())
        keyboard->PressKey(key);
    else
        Debug::Log("Pressed key " + key + ", but no keyboard was found", this);
}

void VRKeyboardKey::ToggleShift() {
    UseShiftKey = !UseShiftKey;
    // A key without text gets an empty label.
    if (Text* label = found_->keyLabel.Get()) label->text = CurrentText().value_or("");
}

}  // namespace Tarn
