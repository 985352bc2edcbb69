#pragma once

#include <string_view>

namespace engine {

// Reads a decimal integer the ordinary way: blanks around it and one leading sign are allowed, and
// nothing else. Fails (leaving `out` untouched) on anything else, an empty text, or a number outside int.
bool TryParseInt(std::string_view text, int& out);

}  // namespace engine
