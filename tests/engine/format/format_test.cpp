/*
 * Checks the text Format produces, using tables that pair a pattern and its arguments with the
 * exact string expected. Each row calls Format as the table is built, and the finished table then
 * goes to one comparison loop, so formatting is over before the first comparison starts. The tests
 * share no mutable state and can run in any order. They cover defaults, standard and custom
 * numeric formats, alignment, braces and malformed items, and a few call ToString directly.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// A type that only knows how to print itself, as vectors and colours will.
struct Swatch {
    int red = 0;
    int green = 0;
};

// Has to sit in the same namespace as Swatch, so that argument-dependent lookup can find it from
// the Format template, which is defined before this type exists. It calls Format itself, so a
// Swatch argument makes Format run again inside an outer call: "Tint {0}" with Swatch{255, 0}
// gives "Tint RGB(255, 0)".
std::string ToString(const Swatch& swatch) {
    return Format("RGB({0}, {1})", swatch.red, swatch.green);
}

// The two views refer to string literals, which outlive the table. The result is an owned string
// because Format's return value would otherwise be gone before the comparison.
struct Case {
    std::string_view pattern;
    std::string actual;
    std::string_view expected;
};

// The expected text comes before the arguments because the pack must be last to be deduced.
// Literals arrive here as char arrays, not pointers, so a row that wants a null C string has to
// cast it.
template <class... Args>
Case Row(std::string_view pattern, std::string_view expected, const Args&... args) {
    return Case{pattern, Format(pattern, args...), expected};
}

// Uses EXPECT rather than ASSERT so that one bad row doesn't hide the ones after it. Every failure
// is reported at this same source line, so the pattern is printed to tell the rows apart.
void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << "pattern \"" << c.pattern << "\"";
}

// NaN is unequal even to itself, but these rows compare the printed text, so an ordinary equality
// check works.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Only the colon inside braces starts a format: in "{0:00}:{1:00}" the middle one is plain text,
// giving "02:05". Markup in angle or square brackets passes through as written.
TEST(Format, GameTexts) {
    ExpectAll({
        Row("({0}) {1}", "(3) Hello", 3, "Hello"),
        Row("{0:00}:{1:00}", "02:05", 2, 5),
        Row("Calibrated: {0:F2}", "Calibrated: 1.00", 1.0f),
        Row("{0:D6}", "000420", 420),
        Row("{0:n0}", "1,234,567", 1234567),
        Row("<color=magenta>[DATA SAVED]</color> Level: {0} | Victory: {1} | Score: {2}",
            "<color=magenta>[DATA SAVED]</color> Level: Arena | Victory: True | Score: 250", "Arena", true,
            250),
    });
}

// The 8-bit integers must print as numbers (200, -128) while a char prints as its character. The
// lowest int64 has no positive counterpart in its own type, so negating it to print the digits
// would overflow. Booleans and text ignore a numeric format, and a null C string prints as
// nothing.
TEST(Format, DefaultIntegersAndText) {
    ExpectAll({
        Row("{0}", "42", 42),
        Row("{0}", "-7", -7),
        Row("{0}", "0", 0),
        Row("{0}", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()),
        Row("{0}", "18446744073709551615", std::numeric_limits<std::uint64_t>::max()),
        Row("{0}", "-128", std::int8_t{-128}),
        Row("{0}", "200", std::uint8_t{200}),
        Row("{0}", "True", true),
        Row("{0}", "False", false),
        Row("{0:F2}", "True", true),
        Row("{0}|{1}|{2}|{3}|{4}", "s|v|c||lit", std::string("s"), std::string_view("v"), 'c',
            static_cast<const char*>(nullptr), "lit"),
        Row("{0:0.00}", "text", "text"),
        Row("Tint {0}", "Tint RGB(255, 0)", Swatch{255, 0}),
    });
}

// Shortest round-trip form; floats must not show their double expansion.
TEST(Format, DefaultFloatingPoint) {
    // Small values turn to exponent form between 0.0001 and 0.00001, which prints as 1E-05. With G
    // and a precision, that precision is also the upper limit: 12345.678 has exponent 4, so G4
    // gives 1.235E+04. NaN and the infinities keep their names under any format used here.
    ExpectAll({
        Row("{0}", "10.5", 10.5),
        Row("{0}", "0.1", 0.1),
        Row("{0}", "0.1", 0.1f),
        Row("{0}", "3", 3.0),
        Row("{0}", "-2.25", -2.25f),
        Row("{0}", "0.3333333333333333", 1.0 / 3.0),
        Row("{0}", "0.33333334", 1.0f / 3.0f),
        Row("{0}", "123456789", 123456789.0),
        Row("{0}", "16777216", 16777216.0f),
        Row("{0}", "0.0001", 0.0001),
        Row("{0}", "1E-05", 0.00001),
        Row("{0}", "1E+20", 1e20),
        Row("{0}", "1.5E+300", 1.5e300),
        Row("{0}", "3.4028235E+38", std::numeric_limits<float>::max()),
        Row("{0}", "1.7976931348623157E+308", std::numeric_limits<double>::max()),
        Row("{0}", "0", 0.0),
        Row("{0}", "-0", -0.0),
        Row("{0}", "NaN", kNaN),
        Row("{0}", "Infinity", kInfinity),
        Row("{0}", "-Infinity", -kInfinity),
        Row("{0:F2}", "NaN", kNaN),
        Row("{0:0.00}", "-Infinity", -kInfinity),
        Row("{0:G}", "10.5", 10.5),
        Row("{0:R}", "0.1", 0.1f),
        Row("{0:G4}", "1.235E+04", 12345.678),
        Row("{0:G2}", "1.2E+04", 12345),
        Row("{0:G3}", "0.000123", 0.000123),
    });
}

// Fixed point rounds the exact binary value half away from zero.
TEST(Format, FixedPoint) {
    // 2.675 is stored slightly below the tie and gives 2.67, while 0.125 is exact and goes up to
    // 0.13. A negative that rounds to zero keeps its sign, so -0.04 gives -0.0. F without a digit
    // count means two decimals, and integers are accepted too.
    ExpectAll({
        Row("{0:F2}", "2.67", 2.675),
        Row("{0:F2}", "9.99", 9.995),
        Row("{0:F2}", "10.00", 9.9951),
        Row("{0:F2}", "0.13", 0.125),
        Row("{0:F0}", "3", 2.5),
        Row("{0:F0}", "-3", -2.5),
        Row("{0:F0}", "1", 0.5),
        Row("{0:F1}", "-0.0", -0.04),
        Row("{0:F1}", "0.0", 0.0),
        Row("{0:F}", "1234.57", 1234.5678),
        Row("{0:f3}", "1234.568", 1234.5678),
        Row("{0:F2}", "1.00", 1.005f),
        Row("{0:F1}", "0.1", 0.05f),
        Row("{0:F1}", "10.5", 10.5f),
        Row("{0:F20}", "0.10000000000000000555", 0.1),
        Row("{0:F0}", "100000000000000000000", 1e20),
        Row("{0:F1}", "5.0", 5),
        Row("{0:F2}", "-3.00", -3),
    });
}

TEST(Format, GroupedAndPercent) {
    // Rounding comes before grouping: 999.5 becomes 1000 and only then gains its comma. P
    // multiplies by 100 and groups as well, so 12.345 gives 1,234.50 %. -0.0525 is stored just
    // short of a tie, hence -5.2 % and not -5.3 %.
    ExpectAll({
        Row("{0:n0}", "0", 0),
        Row("{0:N0}", "1,000", 999.5),
        Row("{0:N0}", "999", 999),
        Row("{0:N}", "123.00", 123),
        Row("{0:N2}", "-1,234,567.89", -1234567.891),
        Row("{0:n0}", "-9,223,372,036,854,775,808", std::numeric_limits<std::int64_t>::min()),
        Row("{0:n1}", "12,345,678.0", 12345678),
        Row("{0:P}", "12.50 %", 0.125),
        Row("{0:P0}", "50 %", 0.5),
        Row("{0:P1}", "-5.2 %", -0.0525),
        Row("{0:P}", "1,234.50 %", 12.345),
        Row("{0:P}", "100.00 %", 1),
    });
}

// The D count is a minimum number of digits and leaves out the sign: -42 with D6 gives -000042,
// and longer numbers are not cut. Hex shows two's complement at the argument's own width, so an
// int16 of -1 gives FFFF; widening it first would print extra Fs.
TEST(Format, IntegerOnlyFormats) {
    ExpectAll({
        Row("{0:D6}", "-000042", -42),
        Row("{0:D3}", "123456", 123456),
        Row("{0:D}", "0", 0),
        Row("{0:d2}", "07", 7),
        Row("{0:X}", "FF", 255),
        Row("{0:x4}", "00ff", 255),
        Row("{0:X}", "0", 0),
        Row("{0:X}", "FFFFFFFF", -1),
        Row("{0:X}", "FFFFFFFFFFFFFFFF", std::int64_t{-1}),
        Row("{0:X}", "FFFF", std::int16_t{-1}),
        Row("{0:x}", "80", std::int8_t{-128}),
        Row("{0:X}", "FFFFFFFFFFFFFFFF", std::numeric_limits<std::uint64_t>::max()),
    });
}

// The exponent has at least three digits here, against two in the G and default forms. Rounding
// can carry into a new leading digit: 9.9999999 with E2 becomes 10.00, which must be rescaled to
// 1.00E+001.
TEST(Format, Exponent) {
    ExpectAll({
        Row("{0:E}", "1.234560E+003", 1234.56),
        Row("{0:e2}", "1.23e+003", 1234.56),
        Row("{0:E}", "0.000000E+000", 0.0),
        Row("{0:E3}", "-1.230E-004", -0.000123),
        Row("{0:E2}", "1.00E+001", 9.9999999),
        Row("{0:E0}", "2E+000", 1.5),
        Row("{0:E2}", "1.24E+004", 12350),
        Row("{0:E}", "1.000000E+300", 1e300),
    });
}

// Vectors, rotations and colours print per component: vectors two decimals, colours three, and an
// item's format replaces that for every component.
TEST(Format, VectorsRotationsAndColours) {
    const Vector3 v(1.09f, 1.09f, 1.09f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Quaternion's constructor takes w first but the text puts it last, so (1, 0, 0, 0) prints as
    // the identity with 1.00 at the end. Color32 bytes are scaled to 0..1, so 255 prints as 1.000.
    // Padding counts the whole text: "(1.00, 2.00)" is 12 characters, so width 14 adds two spaces.
    ExpectAll({
        Row("{0}", "(1.09, 1.09, 1.09)", v),
        Row("{0:F3}", "(1.090, 1.090, 1.090)", v),
        Row("{0:F0}", "(1, 1, 1)", v),
        Row("{0:0.0}", "(1.1, 1.1, 1.1)", v),
        Row("{0}", "(0.50, -2.00)", Vector2(0.5f, -2.0f)),
        Row("{0}", "(1.00, 2.00, 3.00, 4.00)", Vector4(1, 2, 3, 4)),
        Row("{0}", "(123456.80, 0.00, -0.01)", Vector3(123456.8f, 0.001f, -0.009f)),
        Row("{0}", "(NaN, Infinity)", Vector2(nan, std::numeric_limits<float>::infinity())),
        // x, y, z, w, whatever order glm keeps them in.
        Row("{0}", "(0.10, 0.20, 0.30, 0.90)", Quat::FromXYZW(0.1f, 0.2f, 0.3f, 0.9f)),
        Row("{0}", "(0.00, 0.00, 0.00, 1.00)", Quaternion(1, 0, 0, 0)),
        Row("{0:F4}", "(0.1000, 0.2000, 0.3000, 0.9000)", Quat::FromXYZW(0.1f, 0.2f, 0.3f, 0.9f)),
        Row("{0}", "RGBA(1.000, 0.500, 0.000, 1.000)", Color(1, 0.5f, 0, 1)),
        Row("{0:F1}", "RGBA(1.0, 0.5, 0.0, 0.3)", Color(1, 0.5f, 0, 0.25f)),
        Row("{0}", "RGBA(1.000, 0.000, 0.000, 1.000)", Color32(255, 0, 0, 255)),
        // In a log line, aligned as one item; a format numbers can't take is copied as written.
        Row("Hand at {0} moving {1:F1} m/s", "Hand at (0.00, 1.50, -0.25) moving 2.5 m/s",
            Vector3(0, 1.5f, -0.25f), 2.5f),
        Row("[{0,14}]", "[  (1.00, 2.00)]", Vector2(1, 2)),
        Row("[{0,-14}]", "[(1.00, 2.00)  ]", Vector2(1, 2)),
        Row("{0:D2}", "{0:D2}", v),
    });
    // The namespace is spelled out because the Swatch overload in the unnamed namespace hides
    // engine::ToString from ordinary lookup.
    EXPECT_EQ(engine::ToString(v), "(1.09, 1.09, 1.09)");
    EXPECT_EQ(engine::ToString(v, "F1"), "(1.1, 1.1, 1.1)");
    EXPECT_EQ(engine::ToString(v, "D2"), "(1.09, 1.09, 1.09)");  // unusable for floats: the default instead
    EXPECT_EQ(engine::ToString(Color::White(), "F0"), "RGBA(1, 1, 1, 1)");
}

// Cutting to significant digits first makes these differ from F2: 1.005f is stored just under
// 1.005 and F2 gives 1.00, but at seven digits it reads 1.005000 and rounds to 1.01. A # prints no
// digit for a leading or trailing zero, so 0 under "#" is empty text.
TEST(Format, CustomNumeric) {
    // Sections run positive;negative;zero. A negative section replaces the sign, so -5 gives (5),
    // and an empty one falls back to the first section with its minus. The zero section is chosen
    // after rounding: -0.001 under 0.0 prints "zero". Each comma at the end of the integer part
    // divides by 1000, so 1234567 under "0,,.0" gives 1.2.
    ExpectAll({
        Row("{0:00}", "05", 5),
        Row("{0:00}", "123", 123),
        Row("{0:00}", "-05", -5),
        Row("{0:00}", "00", 0),
        // Custom patterns see 7 (float) or 15 (double) significant digits first, then round.
        Row("{0:0.00}", "1.01", 1.005f),
        Row("{0:0.00}", "1.01", 1.005),
        Row("{0:0.00}", "2.68", 2.675),
        Row("{0:0.00}", "10.50", 10.5f),
        Row("{0:0.0}", "0.3", 0.25),
        Row("{0:0.0}", "-0.3", -0.25),
        Row("{0:0}", "13", 12.5),
        Row("{0:0}", "-13", -12.5),
        Row("{0:0}", "1", 0.5),
        Row("{0:#}", "", 0),
        Row("{0:#}", "42", 42.4),
        Row("{0:#.##}", ".5", 0.5),
        Row("{0:#.##}", "3.14", 3.14159),
        Row("{0:#.##}", "2", 2.0),
        Row("{0:0.###}", "0", 0.0),
        Row("{0:0.###}", "1.5", 1.5),
        Row("{0:0.###}", "0.667", 2.0 / 3.0),
        Row("{0:#,##0}", "1,234,567", 1234567),
        Row("{0:#,##0}", "12", 12),
        Row("{0:#,##0}", "0", 0),
        Row("{0:#,##0}", "-1,000", -999.9),
        Row("{0:#,##0.00}", "1,234.50", 1234.5),
        Row("{0:#,##0.00}", "0.00", 0.001),
        Row("{0:000.0}", "003.1", 3.14159),
        Row("{0:000.0}", "-003.1", -3.14159),
        Row("{0:000.0}", "1234.0", 1234),
        // A negative that rounds to zero keeps its sign: the sign belongs to the value, not its digits.
        Row("{0:0.##}", "-0", -0.0001),
        Row("{0:0.0%}", "25.6%", 0.256),
        Row("{0:0,,}", "1", 1234567),
        Row("{0:0,,.0}", "1.2", 1234567),
        Row("{0:0 pts}", "42 pts", 42),
        Row("{0:'#'0}", "#42", 42),
        Row("{0:\"[\"0\"]\"}", "[42]", 42),
        Row("{0:0\\#}", "5#", 5),
        Row("{0:0;(0)}", "(5)", -5),
        Row("{0:0;(0)}", "5", 5),
        Row("{0:0;(0);zero}", "zero", 0),
        Row("{0:0.0;(0.0);zero}", "zero", -0.001),
        Row("{0:0;;zero}", "-5", -5),
    });
}

// A positive width pads on the left, a negative one on the right, and text that is too long is
// never cut. The width applies to the formatted text and counts characters, not bytes: the
// two-byte UTF-8 letter in width 3 still gets two spaces.
TEST(Format, Alignment) {
    ExpectAll({
        Row("{0,5}", "   42", 42),
        Row("{0,-5}|", "42   |", 42),
        Row("{0,3}", "abcdef", "abcdef"),
        Row("{0,6:F2}", "  3.14", 3.14159),
        Row("{0,-6:D3}|", "007   |", 7),
        Row("{0, 4 }", "   x", "x"),
        Row("[{0,3}]", "[  \xC3\xA9]", "\xC3\xA9"),
        Row("{0,7}", "   True", true),
    });
}

// Arguments may be used out of order, repeated or left unused. Doubled braces are read from the
// left, so "{{{0}}}" is an escaped brace, an item and another escaped brace, giving {5}.
TEST(Format, ArgumentsAndBraces) {
    ExpectAll({
        Row("{1} {0} {1}", "b a b", "a", "b"),
        Row("{2}{1}{0}", "3.521", 1, 2, 3.5),
        Row("{{0}}", "{0}", 5),
        Row("{{{0}}}", "{5}", 5),
        Row("}}{{", "}{"),
        Row("", ""),
        Row("no items", "no items", 1),
    });
}

// Bad items are copied as written and never throw; the rest of the text still formats.
TEST(Format, MalformedItemsPassThrough) {
    // An item fails on an index with no argument, an index or width too large to hold, or a format
    // the argument can't take, such as D2 on 1.5. Precision has an upper limit as well: F20 works
    // elsewhere, F1000 is refused here. Reading resumes after the bad item, so "{0,x} {0}" still
    // fills in its second half.
    ExpectAll({
        Row("{3}", "{3}", 1),
        Row("{1:F2} {0}", "{1:F2} 7", 7),
        Row("{0}", "{0}"),
        Row("{0", "{0", 1),
        Row("{", "{", 1),
        Row("}", "}", 1),
        Row("a}b", "a}b"),
        Row("{abc} {0}", "{abc} 1", 1),
        Row("{-1}", "{-1}", 1),
        Row("{ 0}", "{ 0}", 1),
        Row("{0,}", "{0,}", 1),
        Row("{0,x} {0}", "{0,x} 1", 1),
        Row("{0:F2", "{0:F2", 1.5),
        Row("{0:{x}} {0}", "{0:{x}} 1", 1),
        Row("{99999999999999999999}", "{99999999999999999999}", 1),
        Row("{0,99999999999}", "{0,99999999999}", 1),
        Row("{0:D2}", "{0:D2}", 1.5),
        Row("{0:X}", "{0:X}", 1.5f),
        Row("{0:Z}", "{0:Z}", 1),
        Row("{0:F1000}", "{0:F1000}", 1.5),
    });
}

}  // namespace
}  // namespace engine
