/*
 * Expands "{index,alignment:format}" patterns and turns numbers, vectors and other values into
 * text. FormatArgs parses an item and visits its argument with a ValueFormatter; formats that need
 * rounding bring the number into a Decimal, round it, and lay out its digits by a one-letter
 * standard format or a custom pattern. A format that does not fit comes back up as nullopt, on
 * which FormatArgs copies the item as written and ComponentsText retries with the default format.
 * No state is kept between calls.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {
namespace {

// Larger precisions are refused: no game text needs them and they would only allocate.
constexpr int kMaxPrecision = 999;
// Limits both the alignment and the argument index of an item.
constexpr int kMaxAlignment = 1000000;
// A double never has more significant decimal digits than this, so this many gives its exact value.
constexpr int kExactDigits = 767;
// Custom patterns first round to this many significant digits: 1.005 prints "1.01" under "0.00".
constexpr int kDoubleCustomDigits = 15;
constexpr int kFloatCustomDigits = 7;
// Shortest round-trip output switches to exponent form past this many integer digits.
constexpr int kDoubleRoundTripDigits = 17;
constexpr int kFloatRoundTripDigits = 9;

// A decimal number as 0.d1d2d3... x 10^scale, digits without leading or trailing zeros; zero has no digits.
struct Decimal {
    // 123.45 is held as "12345" with scale 3, and 0.05 as "5" with scale -1.
    std::string digits;
    int scale = 0;
    bool negative = false;
    bool floating = false;
};

// Positions outside the stored digits read as '0'. This supplies the zeros between the point and
// the first digit (negative index) as well as those trimmed or rounded off the end, so callers
// need no range checks.
char DigitAt(const Decimal& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(index)];
}

void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (!d.digits.empty()) return;
    // Zero must have scale 0, or a value that rounded away would still be laid out by its old
    // magnitude.
    d.scale = 0;
    // Integers have no negative zero; floating values keep their sign, so -0.04 prints "-0.0" under F1.
    if (!d.floating) d.negative = false;
}

// Keeps `count` leading digits, rounding half away from zero on the digits we hold.
void Round(Decimal& d, int count) {
    // With a negative count even the first digit lies below the rounding digit, so the value is
    // under half a unit: 0.004 under F1 has scale -2 and count -1, and becomes zero.
    if (count < 0) {
        d.digits.clear();
    } else if (count < static_cast<int>(d.digits.size())) {
        // A count of 0 is decided by the first digit: 0.06 under F1 is "6" with scale -1, and
        // rounds up to "1" with scale 0, which is 0.1.
        const bool up = d.digits[static_cast<size_t>(count)] >= '5';
        d.digits.resize(static_cast<size_t>(count));
        // Nines that carry are dropped rather than turned into zeros, since trailing zeros are not
        // stored. If only nines were left, the carry adds a place: 9.99 at two digits becomes "1"
        // with scale 2, which is 10.
        if (up) {
            while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
            if (d.digits.empty()) {
                d.digits.assign(1, '1');  // not = "1": GCC 12 at -O3 warns falsely of overlap there
                ++d.scale;
            } else {
                ++d.digits.back();
            }
        }
    }
    TrimTrailingZeros(d);
}

Decimal FromInteger(const IntegerArg& arg) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, arg.magnitude).ptr;
    // The digit count is the scale of a whole number: 1200 starts as "1200" with scale 4 and is
    // trimmed to "12" with the scale unchanged.
    Decimal d{std::string(buffer, end), static_cast<int>(end - buffer), arg.negative, false};
    if (arg.magnitude == 0) d.digits.clear();
    TrimTrailingZeros(d);
    return d;
}

// Reads to_chars scientific output ("-1.2345e+02") into digits and scale.
Decimal FromScientific(std::string_view text) {
    Decimal d;
    d.floating = true;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    int exponent = 0;
    if (i < text.size()) {
        // from_chars accepts a minus sign but not a plus, so only a '+' is stepped over.
        const size_t start = i + (text[i + 1] == '+' ? 2 : 1);
        std::from_chars(text.data() + start, text.data() + text.size(), exponent);
    }
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
    } else {
        // Scientific output has one digit before the point and this form has none, so the scale is
        // one more than the exponent: "1.2345e+02" gives "12345" with scale 3.
        d.scale = exponent + 1;
    }
    TrimTrailingZeros(d);
    return d;
}

// Without a precision, to_chars gives the fewest digits that read back as the same T. T must
// therefore stay the argument's own type: 0.1f gives "1" as a float, but a long run of digits once
// widened to double.
template <class T>
Decimal Shortest(T value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    return FromScientific(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

Decimal Significant(double value, int count) {
    // The precision passed below counts digits after the first, hence count - 1, and count must be
    // at least 1. The extra 16 bytes hold the sign, point and exponent.
    std::vector<char> buffer(static_cast<size_t>(count) + 16);
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific, count - 1)
                         .ptr;
    return FromScientific(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
}

void AppendGrouped(std::string& out, std::string_view integer) {
    for (size_t i = 0; i < integer.size(); ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three:
        // 1234567 gets one before indexes 1 and 4, giving "1,234,567".
        if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
        out += integer[i];
    }
}

// Integer part, then `precision` fraction digits, of an already rounded number.
void AppendFixed(std::string& out, const Decimal& d, int precision, bool grouped) {
    std::string integer;
    // Runs past the stored digits when the number ends in zeros, so "12" with scale 4 writes 1200.
    // With a scale of zero or less nothing is written, and the lone 0 below stands in.
    for (int i = 0; i < d.scale; ++i) integer += DigitAt(d, i);
    if (integer.empty()) integer.push_back('0');
    if (grouped) {
        AppendGrouped(out, integer);
    } else {
        out += integer;
    }
    if (precision <= 0) return;
    out += '.';
    // The fraction starts at index d.scale, which may be negative: 0.05 has scale -1, so two
    // digits read '0' at -1 and '5' at 0.
    for (int i = 0; i < precision; ++i) out += DigitAt(d, d.scale + i);
}

void AppendExponent(std::string& out, int exponent, char letter, int minDigits) {
    out += letter;
    out += exponent < 0 ? '-' : '+';
    const std::string digits = std::to_string(std::abs(exponent));
    // Pads short exponents without cutting long ones: with two digits at least, 5 prints as "E+05"
    // and 123 as "E+123".
    out.append(static_cast<size_t>(std::max(0, minDigits - static_cast<int>(digits.size()))), '0');
    out += digits;
}

std::string FormatFixed(Decimal d, int precision, bool grouped, std::string_view suffix) {
    // The digits to keep are the integer digits, which is the scale, plus the precision. 1234.567
    // under F1 keeps 4 + 1 digits, the next one is 6, and the result is 1234.6.
    Round(d, d.scale + precision);
    std::string out = d.negative ? "-" : "";
    AppendFixed(out, d, precision, grouped);
    out += suffix;
    return out;
}

std::string FormatScientific(Decimal d, int precision, char letter) {
    Round(d, precision + 1);
    std::string out = d.negative ? "-" : "";
    out += DigitAt(d, 0);
    if (precision > 0) out += '.';
    for (int i = 1; i <= precision; ++i) out += DigitAt(d, i);
    // The scale is read only after rounding, as a carry may have raised it. Zero has no digits and
    // prints exponent 0 rather than -1.
    AppendExponent(out, d.digits.empty() ? 0 : d.scale - 1, letter, 3);
    return out;
}

std::string FormatGeneral(Decimal d, int maxDigits, char letter) {
    Round(d, maxDigits);
    // The exponent form is used when the integer part needs more digits than allowed, or when more
    // than three zeros would follow the point: 0.0001 has scale -3 and stays fixed, 0.00001 has -4
    // and prints as 1E-05.
    const bool scientific = d.scale > maxDigits || d.scale < -3;
    int position = scientific ? 1 : d.scale;
    std::string out = d.negative ? "-" : "";
    int index = 0;
    if (position > 0) {
        for (; index < position; ++index) out += DigitAt(d, index);
    } else {
        out += '0';
    }
    // The point is written only when there is something to put after it. A negative position
    // counts the zeros that come first, so 0.05 writes one zero and then the 5.
    if (index < static_cast<int>(d.digits.size()) || position < 0) {
        out += '.';
        for (; position < 0; ++position) out += '0';
        for (; index < static_cast<int>(d.digits.size()); ++index) out += DigitAt(d, index);
    }
    if (scientific) AppendExponent(out, d.scale - 1, letter, 2);
    return out;
}

// Splits "pos;neg;zero" at semicolons that are not quoted or escaped.
std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';' && sections.size() < 2) {
            // Only two splits are made; after them the rest, further semicolons included, belongs
            // to the third section.
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    // Pushed even when empty, so there is always a section 0 for PickSection to fall back on.
    sections.push_back(format.substr(std::min(start, format.size())));
    return sections;
}

// Missing or empty sections fall back to the first one, which then carries the minus sign itself.
size_t PickSection(const std::vector<std::string_view>& sections, size_t wanted) {
    return wanted < sections.size() && !sections[wanted].empty() ? wanted : 0;
}

// Positions count digit placeholders, not characters: "#,##0.00" has digitCount 6, decimalPos 4,
// firstZero 3 and lastZero 6. scaleAdjust is the power of ten that percent signs and scaling
// commas apply to the value.
struct CustomLayout {
    int digitCount = 0;
    int decimalPos = -1;
    int firstZero = INT_MAX;
    int lastZero = 0;
    int scaleAdjust = 0;
    bool grouped = false;
};

CustomLayout ScanCustom(std::string_view section) {
    CustomLayout layout;
    int commaPos = -1;
    int commaCount = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '#') {
            ++layout.digitCount;
        } else if (c == '0') {
            if (layout.firstZero == INT_MAX) layout.firstZero = layout.digitCount;
            layout.lastZero = ++layout.digitCount;
        } else if (c == '.') {
            if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
        } else if (c == ',' && layout.digitCount > 0 && layout.decimalPos < 0) {
            // Commas with no placeholder between them add up as one run. A comma at a later
            // position shows that the earlier one stood among the digits, so it meant grouping.
            // Commas before the first placeholder or after the point do not count.
            if (commaPos == layout.digitCount) {
                ++commaCount;
                continue;
            }
            if (commaPos >= 0) layout.grouped = true;
            commaPos = layout.digitCount;
            commaCount = 1;
        } else if (c == '%') {
            layout.scaleAdjust += 2;
        } else if (c == '\'' || c == '"') {
            // Quoted text holds no placeholders; an unclosed quote runs to the end of the section.
            // CustomWriter::Write must skip quotes and escapes in the same way, or the counts here
            // would not match what it writes.
            const size_t close = section.find(c, i + 1);
            i = close == std::string_view::npos ? section.size() : close;
        } else if (c == '\\') {
            ++i;
        }
    }
    if (layout.decimalPos < 0) layout.decimalPos = layout.digitCount;
    // Commas right before the decimal point divide by a thousand each instead of grouping.
    if (commaPos >= 0 && commaPos == layout.decimalPos) {
        // Under "0,," the run of two commas lowers the scale by 6, so 12000000 prints as 12.
        layout.scaleAdjust -= 3 * commaCount;
    } else if (commaPos >= 0) {
        layout.grouped = true;
    }
    return layout;
}

// Writes the digits of a rounded number into the placeholders of one section.
class CustomWriter {
public:
    // Takes a number already rounded to this layout. 7.5 under "000.0#" starts with position_ 3
    // and adjust_ -2: two placeholders print the owed zeros, then come 7, the point and 5, and the
    // last '#' prints nothing, giving "007.5".
    CustomWriter(const Decimal& d, const CustomLayout& layout)
        : d_(d),
          layout_(layout),
          firstZero_(layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0),
          lastZero_(layout.lastZero > layout.decimalPos ? layout.decimalPos - layout.lastZero : 0),
          position_(std::max(d.scale, layout.decimalPos)),
          adjust_(d.scale - layout.decimalPos) {}

    std::string Write(std::string_view section) {
        for (size_t i = 0; i < section.size(); ++i) {
            const char c = section[i];
            // Waiting for the first placeholder or point keeps literal text in front of the
            // surplus digits: 123 under "$0" prints as "$123".
            if (adjust_ > 0 && (c == '#' || c == '0' || c == '.')) WriteLeadingDigits();
            if (c == '#' || c == '0') {
                WritePlaceholder();
            } else if (c == '.') {
                WritePoint();
            } else if (c == '\'' || c == '"') {
                const size_t close = section.find(c, i + 1);
                const size_t stop = close == std::string_view::npos ? section.size() : close;
                out_ += section.substr(i + 1, stop - i - 1);
                i = stop;
            } else if (c == '\\') {
                if (i + 1 < section.size()) out_ += section[++i];
            } else if (c != ',') {
                // Commas have had their effect in the scan and are dropped; other characters, the
                // percent sign included, are copied.
                out_ += c;
            }
        }
        return out_;
    }

private:
    bool HasDigits() const { return index_ < static_cast<int>(d_.digits.size()); }

    void Emit(char c) {
        out_ += c;
        // position_ still counts the digit just written, so the comma follows it when a multiple
        // of three integer digits remains: in 1234567 after position 7 and position 4. The test
        // for more than 1 keeps commas out of the end and the fraction.
        if (layout_.grouped && position_ > 1 && (position_ - 1) % 3 == 0) out_ += ',';
    }

    // Integer digits beyond the placeholders all go before the first one.
    void WriteLeadingDigits() {
        for (; adjust_ > 0; --adjust_, --position_) Emit(HasDigits() ? DigitAt(d_, index_++) : '0');
    }

    void WritePlaceholder() {
        // This placeholder stands left of the number's first digit, so it prints a zero or
        // nothing. The zeros right after the point come from here too: 0.05 under "0.00" starts at
        // adjust_ -2 and writes "0.0" before the 5.
        if (adjust_ < 0) {
            ++adjust_;
            if (position_ <= firstZero_) Emit('0');
        } else if (HasDigits()) {
            // While stored digits last, '#' and '0' behave alike.
            Emit(DigitAt(d_, index_++));
        } else if (position_ > lastZero_) {
            Emit('0');
        }
        --position_;
    }

    void WritePoint() {
        // Only the point that falls where the integer digits end is written, and only once.
        if (position_ != 0 || pointWritten_) return;
        // A '0' after the point forces it; a '#' needs a digit left to show, so 3 under "0.##"
        // prints "3" without a point.
        if (lastZero_ < 0 || (layout_.decimalPos < layout_.digitCount && HasDigits())) {
            out_ += '.';
            pointWritten_ = true;
        }
    }

    // Both are references, so the number and its layout must outlive the writer.
    const Decimal& d_;
    const CustomLayout& layout_;
    // Integer positions from this one down must print at least a zero.
    const int firstZero_;
    // Zero or negative: the fraction position down to which zeros are owed.
    const int lastZero_;
    // Integer positions still to write; 0 is the place of the point, and below it come the
    // fraction digits.
    int position_;
    // Above zero, integer digits that have no placeholder; below zero, placeholders that come
    // before the first digit.
    int adjust_;
    int index_ = 0;
    bool pointWritten_ = false;
    std::string out_;
};

std::string FormatCustom(Decimal d, std::string_view format) {
    const std::vector<std::string_view> sections = SplitSections(format);
    // Section 2 is meant for zero and section 1 for negative numbers; section 0 takes the rest.
    size_t section = PickSection(sections, d.digits.empty() ? 2 : d.negative ? 1 : 0);
    CustomLayout layout = ScanCustom(sections[section]);
    if (!d.digits.empty()) {
        d.scale += layout.scaleAdjust;
        Round(d, d.scale + layout.digitCount - layout.decimalPos);
        const size_t zeroSection = PickSection(sections, 2);
        // The value may round to zero only under its own section's layout, and then moves to the
        // zero section: -0.001 under "0.00;(0.00);none" prints "none".
        if (d.digits.empty() && zeroSection != section) {
            section = zeroSection;
            layout = ScanCustom(sections[section]);
        }
    }
    std::string out = CustomWriter(d, layout).Write(sections[section]);
    // A negative section of its own supplies whatever marks the sign, so -5 under "0;(0)" prints
    // "(5)". Only section 0 gets the minus added.
    if (d.negative && section == 0 && !out.empty()) out.insert(out.begin(), '-');
    return out;
}

// A standard format is one letter and at most a few digits; anything else is a custom pattern.
struct Standard {
    char letter = 0;
    // -1 means that no precision was given, which lets each letter choose its own default.
    int precision = -1;
};

std::optional<Standard> ParseStandard(std::string_view format) {
    if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0]))) return std::nullopt;
    const std::string_view digits = format.substr(1);
    // A letter followed by something other than digits is no error but a custom pattern.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    Standard standard{format[0], -1};
    if (digits.empty()) return standard;
    // Longer digit runs, leading zeros included, are not parsed but given a precision just above
    // the maximum, which the callers refuse.
    if (digits.size() > 3) return Standard{format[0], kMaxPrecision + 1};
    std::from_chars(digits.data(), digits.data() + digits.size(), standard.precision);
    return standard;
}

int PrecisionOr(int precision, int fallback) {
    return precision < 0 ? fallback : precision;
}

// The formats numbers of every kind share; nullopt for a letter we don't know.
std::optional<std::string> FormatNumberStandard(const Decimal& d, const Standard& standard) {
    switch (standard.letter) {
        case 'F':
        case 'f':
            return FormatFixed(d, PrecisionOr(standard.precision, 2), false, "");
        case 'N':
        case 'n':
            return FormatFixed(d, PrecisionOr(standard.precision, 2), true, "");
        case 'E':
        case 'e':
            return FormatScientific(d, PrecisionOr(standard.precision, 6), standard.letter);
        case 'P':
        case 'p': {
            Decimal percent = d;
            // Raising the scale by two multiplies by a hundred without any rounding: 0.125 under
            // P1 prints "12.5 %". Zero is left alone to keep its scale of 0.
            if (!percent.digits.empty()) percent.scale += 2;
            return FormatFixed(percent, PrecisionOr(standard.precision, 2), true, " %");
        }
        default:
            return std::nullopt;
    }
}

std::string FormatHex(const IntegerArg& arg, bool upper, int width) {
    // Shifting a 64-bit value by 64 is undefined, so the full width gets its mask separately.
    const std::uint64_t mask = arg.bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << arg.bits) - 1;
    // Negative values print as two's complement in their own width: -1 with 8 bits becomes all
    // ones, is masked to 255 and prints as FF.
    const std::uint64_t bits = (arg.negative ? ~arg.magnitude + 1 : arg.magnitude) & mask;
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, bits, 16).ptr;
    std::string digits(buffer, end);
    if (upper) {
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0') +
           digits;
}

std::string FormatDecimalInteger(const IntegerArg& arg, int width) {
    const std::string digits = std::to_string(arg.magnitude);
    std::string out = arg.negative ? "-" : "";
    // The width counts digits and not the sign, so -5 with width 3 prints "-005". A width of -1
    // adds nothing.
    out.append(static_cast<size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0');
    return out + digits;
}

std::optional<std::string> FormatInteger(const IntegerArg& arg, std::string_view format) {
    const std::optional<Standard> standard = ParseStandard(format);
    if (!standard) return FormatCustom(FromInteger(arg), format);
    if (standard->precision > kMaxPrecision) return std::nullopt;
    switch (standard->letter) {
        case 'D':
        case 'd':
            return FormatDecimalInteger(arg, standard->precision);
        case 'X':
        case 'x':
            return FormatHex(arg, standard->letter == 'X', standard->precision);
        case 'G':
        case 'g':
        case 'R':
        case 'r': {
            const Decimal d = FromInteger(arg);
            // Without a precision, or with 0, all the digits are printed. With one, 12345 under G3
            // rounds to "123" with scale 5 and prints as 1.23E+04.
            if (standard->precision <= 0) return FormatDecimalInteger(arg, 0);
            return FormatGeneral(d, standard->precision, standard->letter == 'g' ? 'e' : 'E');
        }
        default:
            return FormatNumberStandard(FromInteger(arg), *standard);
    }
}

template <class T>
std::optional<std::string> FormatFloating(T value, std::string_view format) {
    // NaN and the infinities must leave before any digits are read, as to_chars writes them as
    // words. They ignore the format, even an unknown one.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    constexpr bool single = std::is_same_v<T, float>;
    const std::optional<Standard> standard = ParseStandard(format);
    if (!standard) {
        return FormatCustom(Significant(value, single ? kFloatCustomDigits : kDoubleCustomDigits), format);
    }
    if (standard->precision > kMaxPrecision) return std::nullopt;
    const char letter = standard->letter;
    const bool general = letter == 'G' || letter == 'g' || letter == 'R' || letter == 'r';
    const char exponentLetter = letter == 'g' || letter == 'r' ? 'e' : 'E';
    // R ignores its precision, and G without one or with 0 does the same job: the shortest text
    // that reads back as the same value.
    if (general && (standard->precision <= 0 || letter == 'R' || letter == 'r')) {
        const Decimal d = Shortest(value);
        const int roundTrip = single ? kFloatRoundTripDigits : kDoubleRoundTripDigits;
        // The limit is never below the digit count, so nothing is rounded off; it only sets where
        // the exponent form begins. A float of 100000000 has scale 9 and prints in full, ten times
        // that prints as 1E+09.
        return FormatGeneral(d, std::max(static_cast<int>(d.digits.size()), roundTrip), exponentLetter);
    }
    // Fixed, grouped, percent and exponent forms round the exact binary value, so 2.675 is "2.67" under F2.
    const Decimal exact = Significant(static_cast<double>(value), kExactDigits);
    if (general) return FormatGeneral(exact, standard->precision, exponentLetter);
    return FormatNumberStandard(exact, *standard);
}

std::optional<std::string> FormatComponents(const ComponentsArg& arg, std::string_view format) {
    const std::string_view each = format.empty() ? arg.defaultFormat : format;
    std::string out(arg.prefix);
    out += '(';
    for (int i = 0; i < arg.count; ++i) {
        const std::optional<std::string> text = FormatFloating(arg.values[static_cast<size_t>(i)], each);
        // One refused component refuses the whole value, so no half-written vector is returned.
        if (!text) return std::nullopt;
        if (i > 0) out += ", ";
        out += *text;
    }
    out += ')';
    return out;
}

// Text, booleans and ToString results ignore the format: a format only shapes numbers.
struct ValueFormatter {
    std::string_view format;

    std::optional<std::string> operator()(const IntegerArg& arg) const {
        if (format.empty()) return FormatDecimalInteger(arg, 0);
        return FormatInteger(arg, format);
    }
    std::optional<std::string> operator()(float value) const { return FormatFloating(value, OrGeneral()); }
    std::optional<std::string> operator()(double value) const { return FormatFloating(value, OrGeneral()); }
    std::optional<std::string> operator()(bool value) const { return value ? "True" : "False"; }
    std::optional<std::string> operator()(std::string_view text) const { return std::string(text); }
    std::optional<std::string> operator()(const std::string& text) const { return text; }
    std::optional<std::string> operator()(const ComponentsArg& arg) const {
        return FormatComponents(arg, format);
    }

private:
    // A missing format means the shortest round-trip form for floating values.
    std::string_view OrGeneral() const { return format.empty() ? "G" : format; }
};

// Alignment counts characters, not UTF-8 bytes, so accented names line up.
size_t CountCharacters(std::string_view text) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so counting the
    // others counts code points.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void AppendAligned(std::string& out, std::string_view text, int alignment) {
    const size_t width = static_cast<size_t>(std::abs(alignment));
    const size_t length = CountCharacters(text);
    const size_t padding = width > length ? width - length : 0;
    // A positive alignment pads on the left and a negative one on the right. Text wider than the
    // alignment is not cut.
    if (alignment > 0) out.append(padding, ' ');
    out += text;
    if (alignment < 0) out.append(padding, ' ');
}

struct Item {
    size_t index = 0;
    int alignment = 0;
    std::string_view format;
    size_t end = 0;  // one past the closing brace
};

// Reads a run of decimal digits at `pos`, refusing values above `limit`.
std::optional<size_t> ReadNumber(std::string_view pattern, size_t& pos, size_t limit) {
    const size_t start = pos;
    size_t value = 0;
    while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9') {
        value = value * 10 + static_cast<size_t>(pattern[pos++] - '0');
        // Tested after each digit, so the value cannot overflow however long the run is.
        if (value > limit) return std::nullopt;
    }
    // At least one digit is required, which makes "{}" and "{0,}" malformed.
    if (pos == start) return std::nullopt;
    return value;
}

void SkipSpaces(std::string_view pattern, size_t& pos) {
    while (pos < pattern.size() && pattern[pos] == ' ') ++pos;
}

// Parses "{index[,alignment][:format]}" starting at the opening brace.
std::optional<Item> ParseItem(std::string_view pattern, size_t open) {
    Item item;
    size_t pos = open + 1;
    const std::optional<size_t> index = ReadNumber(pattern, pos, kMaxAlignment);
    if (!index) return std::nullopt;
    item.index = *index;
    SkipSpaces(pattern, pos);
    if (pos < pattern.size() && pattern[pos] == ',') {
        SkipSpaces(pattern, ++pos);
        const bool left = pos < pattern.size() && pattern[pos] == '-';
        if (left) ++pos;
        const std::optional<size_t> width = ReadNumber(pattern, pos, kMaxAlignment);
        if (!width) return std::nullopt;
        item.alignment = left ? -static_cast<int>(*width) : static_cast<int>(*width);
        SkipSpaces(pattern, pos);
    }
    if (pos < pattern.size() && pattern[pos] == ':') {
        // The format is everything up to the closing brace, spaces included. It cannot contain a
        // brace: meeting an opening one first makes the item malformed.
        const size_t close = pattern.find_first_of("{}", pos + 1);
        if (close == std::string_view::npos || pattern[close] == '{') return std::nullopt;
        item.format = pattern.substr(pos + 1, close - pos - 1);
        pos = close;
    }
    if (pos >= pattern.size() || pattern[pos] != '}') return std::nullopt;
    item.end = pos + 1;
    return item;
}

// Where a malformed item stops: at its closing brace, or before the next opening one.
size_t MalformedEnd(std::string_view pattern, size_t open) {
    const size_t stop = pattern.find_first_of("{}", open + 1);
    if (stop == std::string_view::npos) return pattern.size();
    // Stopping before an opening brace gives the next item its chance: "{x {0}" copies "{x " and
    // then expands {0}.
    return pattern[stop] == '}' ? stop + 1 : stop;
}

// A format the components can't take falls back to the default rather than printing nothing.
std::string ComponentsText(const ComponentsArg& arg, std::string_view format) {
    if (std::optional<std::string> text = FormatComponents(arg, format)) return *text;
    // The empty format selects the argument's defaultFormat, which must be one that FormatFloating
    // accepts, since the result is dereferenced.
    return *FormatComponents(arg, {});
}

}  // namespace

std::string ToString(const Vector2& v, std::string_view format) {
    return ComponentsText(detail::MakeComponentsArg(v), format);
}
std::string ToString(const Vector3& v, std::string_view format) {
    return ComponentsText(detail::MakeComponentsArg(v), format);
}
std::string ToString(const Vector4& v, std::string_view format) {
    return ComponentsText(detail::MakeComponentsArg(v), format);
}
std::string ToString(const Quaternion& q, std::string_view format) {
    return ComponentsText(detail::MakeComponentsArg(q), format);
}
std::string ToString(const Color& c, std::string_view format) {
    return ComponentsText(detail::MakeComponentsArg(c), format);
}

// Game texts must never take the game down, so formatting never throws: a malformed item, an index
// with no argument or a format the argument's type does not know is copied to the output as written
// ("{3}", "{0:D2}" of a float) and formatting goes on after it.
// A lone '}' is kept as a literal.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        const bool doubled = pos + 1 < pattern.size() && pattern[pos + 1] == c;
        // "{{" and "}}" each print one brace. This must be settled before ParseItem sees the
        // opening brace.
        if (c == '}' || (c == '{' && doubled)) {
            out += c;
            pos += doubled ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        const std::optional<Item> item = ParseItem(pattern, pos);
        // Either way the end lies past the opening brace, so the loop always moves on.
        const size_t end = item ? item->end : MalformedEnd(pattern, pos);
        std::optional<std::string> text;
        if (item && item->index < args.size()) {
            text = std::visit(ValueFormatter{item->format}, args[item->index]);
        }
        // Text is missing for a malformed item, an index past the arguments or a refused format;
        // all three copy the same stretch of the pattern, without alignment.
        if (text) {
            AppendAligned(out, *text, item->alignment);
        } else {
            out += pattern.substr(pos, end - pos);
        }
        pos = end;
    }
    return out;
}

}  // namespace engine
