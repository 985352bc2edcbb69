#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Utf8.h"

namespace tarn::test {
namespace {

using namespace engine;

// Text, its character count, and the byte offset of every position from -1 to two past the end.
struct Case {
    std::string text;
    int count;
    std::vector<size_t> offsets;  // positions -1, 0, 1, ...
};

TEST(Utf8, CountsCharactersAndFindsWhereEachStarts) {
    const Case cases[] = {
        {"", 0, {0, 0, 0, 0}},
        {"abc", 3, {0, 0, 1, 2, 3, 3, 3}},
        {"\xC3\xA9", 1, {0, 0, 2, 2, 2}},                         // é: two bytes
        {"a\xC3\xA9z", 3, {0, 0, 1, 3, 4, 4, 4}},                 // a é z
        {"\xE2\x82\xAC\xF0\x9F\x99\x82", 2, {0, 0, 3, 7, 7, 7}},  // three- and four-byte characters
        {"\x80\x80x", 2, {0, 0, 2, 3, 3, 3}},                     // stray continuations join the first
        {"a\xC3", 2, {0, 0, 1, 2, 2, 2}},                         // a lead byte cut off at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Utf8::CharCount(c.text), c.count);
        for (size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(Utf8::ByteOffset(c.text, static_cast<int>(i) - 1), c.offsets[i])
                << "position " << i - 1;
        // Walking the text character by character lands on the same offsets.
        size_t at = 0;
        for (int p = 0; p < c.count; ++p) {
            EXPECT_EQ(at, Utf8::ByteOffset(c.text, p));
            at += Utf8::CharLength(c.text, at);
        }
        EXPECT_EQ(at, c.text.size());
    }
}

TEST(Utf8, EncodesCodePointsAndRefusesWhatIsNoCharacter) {
    const struct {
        char32_t code;
        std::string bytes;
    } cases[] = {
        {U'a', "a"},  {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F642, "\xF0\x9F\x99\x82"},
        {0xD800, ""}, {0x110000, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::Encode(c.code), c.bytes) << static_cast<uint32_t>(c.code);
        if (!c.bytes.empty()) {
            EXPECT_EQ(Utf8::CharCount(Utf8::Encode(c.code)), 1);
        }
    }
}

}  // namespace
}  // namespace tarn::test
