#include "engine/ui/Text.h"

#include <array>
#include <string_view>

namespace engine {

namespace {
// Length of the rich-text mark starting at i, or 0 when none starts there.
size_t MarkLength(std::string_view s, size_t i) {
    static constexpr std::array<std::string_view, 8> kMarks = {"<color=", "</color>", "<b>",    "</b>",
                                                               "<i>",     "</i>",     "<size=", "</size>"};
    const std::string_view rest = s.substr(i);
    for (std::string_view mark : kMarks) {
        if (!rest.starts_with(mark)) continue;
        if (mark.back() == '>') return mark.size();
        const size_t close = rest.find('>', mark.size());
        // A value mark without its '>' is plain text.
        return close == std::string_view::npos ? 0 : close + 1;
    }
    return 0;
}
}  // namespace

std::string Text::PlainText() const {
    if (!supportRichText) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t mark = text[i] == '<' ? MarkLength(text, i) : 0;
        if (mark > 0) {
            i += mark;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

TARN_REGISTER_COMPONENT(Text);

}  // namespace engine
