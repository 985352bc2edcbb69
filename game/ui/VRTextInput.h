#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"

namespace Tarn {

class VRKeyboard;

// Watches its input field's focus once a frame: gaining it shows the keyboard and attaches it to the
// field; losing it can hide the keyboard again.
class VRTextInput : public engine::Behaviour {
public:
    // Kept for scenes that set it; the field is attached when created either way.
    bool AttachToVRKeyboard = true;
    bool ActivateKeyboardOnSelect = true;
    bool DeactivateKeyboardOnDeselect = false;
    engine::Ref<VRKeyboard> AttachedKeyboard;

    // Shows and attaches a hidden keyboard; a visible one stays with the field it has.
    void OnInputSelect();
    // Hides the keyboard unless it was shown less than 0.1 s of game time ago.
    void OnInputDeselect();

    void Awake() override;
    void Update() override;

private:
    struct Watch {
        engine::Ref<engine::InputField> inputField;
        bool hasFocus = false;
        bool hadFocus = false;
        float keyboardShownTime = 0.0f;
    };
    bool KeyboardVisible() const;

    engine::Fresh<Watch> watch_;
};

}  // namespace Tarn
