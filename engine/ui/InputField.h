#pragma once

#include <string>

#include "engine/ui/Selectable.h"

namespace engine {

class Text;

// A single-line text entry over UTF-8 text. Positions (caret, selection) and the character limit
// count characters (code points), not bytes, so a caret step or a backspace is one whole character.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

    // The label that shows the text, and what shows instead while the text is empty.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit
    bool readOnly = false;
    // Focusing selects the whole text, so that typing replaces it.
    bool onFocusSelectAll = false;
    EventList<std::string> onValueChanged;  // the text changed
    EventList<std::string> onEndEdit;       // focus was given up

    void OnEnable() override;
    void OnDisable() override;

    const std::string& text() const { return text_; }
    // Keeps only the characters the content type allows, up to the limit; raises onValueChanged
    // when the text changes. The caret stays where it was, within the new text.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // The text's length in characters.
    int CharacterCount() const;

    int caretPosition() const { return focus_; }
    // Moves the caret and drops the selection; positions are kept within the text.
    void SetCaretPosition(int position);
    int selectionAnchorPosition() const { return anchor_; }
    void SetSelectionAnchorPosition(int position);
    int selectionFocusPosition() const { return focus_; }
    void SetSelectionFocusPosition(int position);

    bool isFocused() const { return focused_.value; }
    // Takes focus (and the event system's selection) when active and interactable.
    void ActivateInputField();
    // Gives focus up and raises onEndEdit.
    void DeactivateInputField();

    // One typed character, for a focused, writable field: backspace ('\b') deletes, a line end
    // ('\n', '\r') ends the edit, anything else is inserted at the caret if the content type and the
    // limit allow it. Returns whether the text changed.
    bool ProcessKeyChar(char32_t c);
    // Inserts at the caret (replacing the selection) what the content type and the limit allow; the
    // caret moves past what was inserted. Needs no focus, for code that types into the field.
    bool Append(const std::string& input);
    // Deletes the selection, or the character before the caret.
    bool Backspace();
    // Shows the current text on the label (and the placeholder while it is empty).
    void ForceLabelUpdate();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;

private:
    int ClampPosition(int position) const;
    bool DeleteSelection();
    void Changed(bool notify);
    bool Accepts(std::string_view character, const std::string& current, size_t at) const;

    std::string text_;
    int anchor_ = 0;  // in characters
    int focus_ = 0;
    Fresh<bool> focused_;
};

}  // namespace engine
