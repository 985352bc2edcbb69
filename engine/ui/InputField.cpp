/*
 * Edits a line of UTF-8 text, filtering what goes in and keeping the caret, label and listeners in
 * step. Positions are held in characters and turned into byte offsets only where the string is cut
 * or extended. Append and Backspace share DeleteSelection and finish in Changed, which refreshes
 * the label before raising onValueChanged; SetText filters a whole new value through the same
 * Accepts rule. Focus follows selection: OnSelect starts an edit, while OnDeselect, a typed line
 * end or disabling ends it and raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
using Utf8::ByteOffset;
using Utf8::CharLength;
using Utf8::IsContinuation;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

// Decides whether one character may go into current at byte offset at. The character must not be
// empty, as its first byte is read straight away. Multi-byte characters pass only for Standard.
bool InputField::Accepts(std::string_view ch, const std::string& current, size_t at) const {
    const char c = ch[0];
    // A stray continuation byte is no character; kept, it would join the one before it.
    if (IsContinuation(c)) return false;
    const bool ascii = ch.size() == 1 && static_cast<unsigned char>(c) < 0x80;
    // A minus may only go in front, and only if none is there: "-" fits before "5" but not before
    // "-5".
    const bool minusAllowed = c == '-' && at == 0 && (current.empty() || current[0] != '-');
    switch (contentType) {
        case ContentType::Standard:
            // Control characters (line ends, tabs, escape) do not belong in a one-line field.
            return !ascii || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        case ContentType::IntegerNumber:
            return ascii && (IsDigit(c) || minusAllowed);
        case ContentType::DecimalNumber:
            return ascii &&
                   (IsDigit(c) || minusAllowed || (c == '.' && current.find('.') == std::string::npos));
        case ContentType::Alphanumeric:
            return ascii && (IsDigit(c) || IsAsciiLetter(c));
    }
    // Reached only when contentType holds a value outside the listed cases.
    return false;
}

int InputField::CharacterCount() const {
    return Utf8::CharCount(text_);
}

int InputField::ClampPosition(int position) const {
    return std::clamp(position, 0, CharacterCount());
}

void InputField::SetCaretPosition(int position) {
    anchor_ = focus_ = ClampPosition(position);
}

void InputField::SetSelectionAnchorPosition(int position) {
    anchor_ = ClampPosition(position);
}

void InputField::SetSelectionFocusPosition(int position) {
    focus_ = ClampPosition(position);
}

void InputField::SetText(const std::string& value) {
    // The comparison is with the filtered result, so a value whose new characters are all refused
    // raises nothing.
    const std::string before = text_;
    SetTextWithoutNotify(value);
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    std::string kept;
    for (size_t i = 0; i < value.size(); i += CharLength(value, i)) {
        // The limit counts kept characters, so refused ones use none of it: with a limit of 3 and
        // IntegerNumber, "1a2b3c4" becomes "123".
        if (characterLimit > 0 && Utf8::CharCount(kept) >= characterLimit) break;
        const std::string_view ch = std::string_view(value).substr(i, CharLength(value, i));
        if (Accepts(ch, kept, kept.size())) kept.append(ch);
    }
    text_ = std::move(kept);
    // The new text may be shorter, and both positions must stay within it for later byte offsets
    // to be right.
    anchor_ = ClampPosition(anchor_);
    focus_ = ClampPosition(focus_);
    ForceLabelUpdate();
}

void InputField::Changed(bool notify) {
    ForceLabelUpdate();
    if (notify) onValueChanged.Invoke(text_);
}

// Removes the characters between anchor and focus, whichever comes first, and puts the caret where
// they began. In "héllo" with anchor 3 and focus 1, bytes 1 to 3 go ("é" takes two), leaving "hlo"
// with the caret at 1. Callers must call Changed themselves.
bool InputField::DeleteSelection() {
    if (anchor_ == focus_) return false;
    const int lo = std::min(anchor_, focus_), hi = std::max(anchor_, focus_);
    const size_t from = ByteOffset(text_, lo);
    text_.erase(from, ByteOffset(text_, hi) - from);
    anchor_ = focus_ = lo;
    return true;
}

bool InputField::Append(const std::string& input) {
    if (readOnly) return false;
    // The selection goes first, so its room counts towards the limit. It stays deleted, and counts
    // as a change, even if nothing in the input is accepted.
    bool changed = DeleteSelection();
    size_t caret = ByteOffset(text_, focus_);
    int inserted = 0;
    for (size_t i = 0; i < input.size(); i += CharLength(input, i)) {
        if (characterLimit > 0 && Utf8::CharCount(text_) >= characterLimit) break;
        const std::string_view ch = std::string_view(input).substr(i, CharLength(input, i));
        if (!Accepts(ch, text_, caret)) continue;
        text_.insert(caret, ch);
        // The byte offset and the character count advance separately: inserting "é" moves caret by
        // 2 but inserted by 1.
        caret += ch.size();
        ++inserted;
        changed = true;
    }
    // DeleteSelection has already moved focus_ to the insertion point, so adding the count lands
    // just after the new text.
    anchor_ = focus_ = focus_ + inserted;
    if (changed) Changed(true);
    return changed;
}

bool InputField::Backspace() {
    if (readOnly) return false;
    if (!DeleteSelection()) {
        if (focus_ == 0) return false;
        const size_t from = ByteOffset(text_, focus_ - 1);
        text_.erase(from, ByteOffset(text_, focus_) - from);
        anchor_ = focus_ = focus_ - 1;
    }
    Changed(true);
    return true;
}

bool InputField::ProcessKeyChar(char32_t c) {
    if (!isFocused() || readOnly) return false;
    if (c == U'\b') return Backspace();
    if (c == U'\n' || c == U'\r') {
        // Ending the edit leaves the text alone, hence false.
        DeactivateInputField();
        return false;
    }
    return Append(Utf8::Encode(c));
}

void InputField::ForceLabelUpdate() {
    if (Text* label = textComponent.Get()) label->text = text_;
    if (Graphic* ph = placeholder.Get()) ph->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_.value || !IsActiveAndEnabled() || !IsInteractable()) return;
    // Set before the selection call below, so an OnSelect that leads back here returns at the
    // first check.
    focused_.value = true;
    if (onFocusSelectAll) {
        anchor_ = 0;
        focus_ = CharacterCount();
    }
    // Focus and selection go together, so that selecting anything else ends the edit.
    EventSystem* system = EventSystem::current();
    if (system && system->currentSelectedGameObject() != &gameObject() && !system->alreadySelecting())
        system->SetSelectedGameObject(&gameObject());
    ForceLabelUpdate();
}

void InputField::DeactivateInputField() {
    if (!focused_.value) return;
    // Cleared before the event, so a listener that calls this again does not raise onEndEdit
    // twice.
    focused_.value = false;
    anchor_ = focus_;
    onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    ForceLabelUpdate();
}

void InputField::OnDisable() {
    // The edit ends while the base class still holds its selection state, which its OnDisable then
    // resets.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) ActivateInputField();
}

void InputField::OnSubmit(BaseEventData& /*eventData*/) {
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    // Typed characters come through ProcessKeyChar; while focused, the event is taken.
    if (isFocused()) eventData.Use();
}

TARN_REGISTER_COMPONENT(InputField);

}  // namespace engine
