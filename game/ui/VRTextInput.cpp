/*
 * Polls the field's focus each frame and calls OnInputSelect or OnInputDeselect only when it
 * changed since the last frame. Showing the keyboard records a time that hiding checks, so the two
 * do not follow each other at once.
 */
#include "game/ui/VRTextInput.h"

#include "game/ui/VRKeyboard.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VRTextInput);

void VRTextInput::Awake() {
    Watch& w = watch_.value;
    w.inputField = GetComponent<InputField>();
    // The last field created wins when several share one keyboard.
    if (w.inputField && AttachedKeyboard) AttachedKeyboard->AttachedInputField = w.inputField;
}

void VRTextInput::Update() {
    Watch& w = watch_.value;
    w.hasFocus = w.inputField && w.inputField->isFocused();
    if (w.hasFocus && !w.hadFocus)
        OnInputSelect();
    else if (!w.hasFocus && w.hadFocus)
        OnInputDeselect();
    // Saved after the comparison; saved earlier, no change would ever be seen.
    w.hadFocus = w.hasFocus;
}

bool VRTextInput::KeyboardVisible() const {
    // Looks at the parents too: a keyboard under an inactive parent counts as hidden.
    return AttachedKeyboard && AttachedKeyboard->gameObject().ActiveInHierarchy();
}

void VRTextInput::OnInputSelect() {
    if (!ActivateKeyboardOnSelect || !AttachedKeyboard || KeyboardVisible()) return;
    AttachedKeyboard->gameObject().SetActive(true);
    AttachedKeyboard->AttachedInputField = watch_->inputField;
    watch_->keyboardShownTime = Time::GameTime();
}

void VRTextInput::OnInputDeselect() {
    if (!DeactivateKeyboardOnDeselect || !KeyboardVisible()) return;
    if (Time::GameTime() - watch_->keyboardShownTime < 0.1f) return;
    AttachedKeyboard->gameObject().SetActive(false);
}

}  // namespace Tarn
