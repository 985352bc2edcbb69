/*
 * Steps through UTF-8 text by grouping a byte with the continuation bytes after it, and builds the
 * byte form of a single code point. Counting and offsets both advance by CharLength.
 */
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace engine::Utf8 {

bool IsContinuation(char c) {
    // Continuation bytes have 10 as their top two bits.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

size_t CharLength(std::string_view text, size_t i) {
    // Starting at 1 makes the loops that step by this length move forward even on a stray byte.
    size_t n = 1;
    while (i + n < text.size() && IsContinuation(text[i + n])) ++n;
    return n;
}

int CharCount(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) ++n;
    return n;
}

size_t ByteOffset(std::string_view text, int position) {
    size_t i = 0;
    for (; position > 0 && i < text.size(); --position) i += CharLength(text, i);
    return std::min(i, text.size());
}

std::string Encode(char32_t c) {
    std::string out;
    if (c >= 0xD800 && c <= 0xDFFF) return out;  // a lone surrogate is no character
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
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

}  // namespace engine::Utf8
