/*
 * Runs a table of texts through TryParseInt, covering surrounding whitespace, signs, both ends of
 * the int range and malformed input.
 */
#include <gtest/gtest.h>

#include "engine/core/Parse.h"

namespace tarn::test {
namespace {

TEST(TryParseInt, ReadsOrdinaryIntegers) {
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"170", true, 170},
        {" 170 ", true, 170},
        {"\t170\n", true, 170},
        {"+170", true, 170},
        {"-5", true, -5},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"17a", false, 0},
        {"1 7", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-5", false, 0},
        {"--5", false, 0},
        {"17.5", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // A value that no case expects, so a failed parse that wrote to its output would be
        // noticed.
        int value = 12345;
        EXPECT_EQ(engine::TryParseInt(c.text, value), c.ok) << '"' << c.text << '"';
        // On success the output holds the parsed number; on failure it must still be 12345,
        // whatever the table's value column says.
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tarn::test
