#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::Utf8 {

// Text positions count characters (code points), not bytes. Every function walks the text the same way
// (a lead byte and the continuation bytes after it make one character), so counts and offsets agree
// even on broken sequences.

bool IsContinuation(char c);
// Byte length of the character that starts at byte i (1 past the end, or for a stray byte).
size_t CharLength(std::string_view text, size_t i);
// Characters in the text.
int CharCount(std::string_view text);
// Byte offset where the character at `position` starts; positions outside the text are kept within
// it (below 0 gives 0, past the end gives the text's size).
size_t ByteOffset(std::string_view text, int position);
// One code point as UTF-8; empty for a lone surrogate or a value past the last code point.
std::string Encode(char32_t c);

}  // namespace engine::Utf8
