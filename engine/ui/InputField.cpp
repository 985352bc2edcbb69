#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the UTF-8 character starting at i: the byte and the continuation bytes after it.
// Counting and positions both walk the text this way, so they agree even on broken sequences.
size_t CharLength(std::string_view s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && IsContinuation(s[i + n])) ++n;
    return n;
}

size_t CharCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++n;
    return n;
}

// Byte offset of the character position (at most the text's end).
size_t ByteOffset(std::string_view s, int position) {
    size_t i = 0;
    for (; position > 0 && i < s.size(); --position) i += CharLength(s, i);
    return i;
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c >= 0xD800 && c <= 0xDFFF) return out;  // a lone surrogate is no character
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

bool InputField::Accepts(std::string_view ch, const std::string& current, size_t at) const {
    const char c = ch[0];
    // A stray continuation byte is no character; kept, it would join the one before it.
    if (IsContinuation(c)) return false;
    const bool ascii = ch.size() == 1 && static_cast<unsigned char>(c) < 0x80;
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
    return false;
}

int InputField::CharacterCount() const {
    return static_cast<int>(CharCount(text_));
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
    const std::string before = text_;
    SetTextWithoutNotify(value);
    if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    std::string kept;
    for (size_t i = 0; i < value.size(); i += CharLength(value, i)) {
        if (characterLimit > 0 && CharCount(kept) >= static_cast<size_t>(characterLimit)) break;
        const std::string_view ch = std::string_view(value).substr(i, CharLength(value, i));
        if (Accepts(ch, kept, kept.size())) kept.append(ch);
    }
    text_ = std::move(kept);
    anchor_ = ClampPosition(anchor_);
    focus_ = ClampPosition(focus_);
    ForceLabelUpdate();
}

void InputField::Changed(bool notify) {
    ForceLabelUpdate();
    if (notify) onValueChanged.Invoke(text_);
}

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
    bool changed = DeleteSelection();
    size_t caret = ByteOffset(text_, focus_);
    int inserted = 0;
    for (size_t i = 0; i < input.size(); i += CharLength(input, i)) {
        if (characterLimit > 0 && CharCount(text_) >= static_cast<size_t>(characterLimit)) break;
        const std::string_view ch = std::string_view(input).substr(i, CharLength(input, i));
        if (!Accepts(ch, text_, caret)) continue;
        text_.insert(caret, ch);
        caret += ch.size();
        ++inserted;
        changed = true;
    }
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
        DeactivateInputField();
        return false;
    }
    return Append(EncodeUtf8(c));
}

void InputField::ForceLabelUpdate() {
    if (Text* label = textComponent.Get()) label->text = text_;
    if (Graphic* ph = placeholder.Get()) ph->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (focused_.value || !IsActiveAndEnabled() || !IsInteractable()) return;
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
    focused_.value = false;
    anchor_ = focus_;
    onEndEdit.Invoke(text_);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    ForceLabelUpdate();
}

void InputField::OnDisable() {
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
