#pragma once

#include <optional>
#include <string>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Tarn {

class VRKeyboard;

// One key button of a VRKeyboard: a click sends the key's text (plain or shifted) to the keyboard
// above it, and a shift toggle relabels it.
class VRKeyboardKey : public engine::Behaviour {
public:
    // The key's text: a letter, "space", "backspace"...; a key without one sends nothing.
    std::optional<std::string> Keycode;
    // The text while shifted; empty means the key has no shifted form.
    std::string KeycodeShift;
    bool UseShiftKey = false;

    // KeycodeShift while shifted (when it has one), else Keycode.
    std::optional<std::string> CurrentText() const;

    virtual void OnKeyHit(const std::string& key);
    virtual void ToggleShift();
    // The listener on the key's button.
    virtual void OnKeyHit();

    void Awake() override;

private:
    struct Found {
        engine::Ref<engine::Button> keyButton;
        engine::Ref<engine::Text> keyLabel;
        engine::Ref<VRKeyboard> parentKeyboard;
    };
    engine::Fresh<Found> found_;
};

}  // namespace Tarn
