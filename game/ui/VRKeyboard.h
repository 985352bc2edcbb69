#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"

namespace Tarn {

class VRKeyboardKey;

// A floating keyboard of key buttons that types into an input field elsewhere in the scene: each key
// text is inserted at the caret, and "space", "backspace", "enter" and "shift" (in any case) are named
// keys. The caret moves at the end of the frame, once the field has taken the new text.
class VRKeyboard : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> AttachedInputField;
    // Flipped by ToggleShift; the keys keep their own shift state.
    bool UseShift = false;
    // Played at the keyboard for every applied key; none is silent.
    std::shared_ptr<engine::AudioClip> KeyPressSound;

    // With an attached field, applies the key to it; without one, only logs it.
    void PressKey(const std::string& key);
    void UpdateInputField(const std::string& key);
    void ToggleShift();
    void MoveCaretUp();
    void MoveCaretBack();
    // None detaches.
    void AttachToInputField(engine::InputField* field);
    virtual void PlayClickSound();

    void Awake() override;

private:
    engine::Routine IncreaseCaretRoutine();
    engine::Routine DecreaseCaretRoutine();
    engine::Routine MoveCaretAtEndOfFrame(int step);

    // The keys under the keyboard that were active when it was created.
    engine::Fresh<std::vector<engine::Ref<VRKeyboardKey>>> keys_;
};

}  // namespace Tarn
