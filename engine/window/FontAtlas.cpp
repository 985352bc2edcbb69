/*
 * Bakes a run of glyphs from a font file into one coverage bitmap, and lays out text as coloured
 * quads that point into it. Load fills the bitmap, the glyph table and the line metrics that
 * Layout reads; with an empty bitmap Layout gives no quads. Layout first places characters from
 * the origin, handling marks and line breaks as it goes, and records where each line starts and
 * how wide it is. A second pass then aligns the lines in the rectangle and cuts those that do not
 * fit.
 */
#include "engine/window/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

struct NamedColor {
    std::string_view name;
    Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},   {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},     {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
};

// Reads two characters without checking the length, so the caller must make sure they exist.
// Parsing has to end after the second one, which turns away a pair such as "1g".
bool HexByte(std::string_view s, float& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + 2, v, 16);
    if (ec != std::errc() || end != s.data() + 2) return false;
    out = static_cast<float>(v) / 255.0f;
    return true;
}

// One code point from the text at i; i moves past it. Broken sequences read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const size_t len = Utf8::CharLength(s, i);
    const auto lead = static_cast<unsigned char>(s[i]);
    uint32_t cp = '?';
    if (len == 1 && lead < 0x80) {
        cp = lead;
    } else if (len == 2) {
        // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
        cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
    } else if (len > 2) {
        // Longer sequences are not decoded, but i still moves past all their bytes, so the
        // characters after them are read correctly.
        cp = 0xFFFD;
    }
    i += std::max<size_t>(len, 1);
    return cp;
}

struct Style {
    Color color;
    float size;
};

}  // namespace

bool ParseMarkColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '"' && value.back() == '"' && value.size() >= 2)
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Collected in a local so that out stays untouched when a later digit pair fails.
        // "#FF8000" gives 1, 128/255, 0 and an alpha of 1.
        Color c;
        if (!HexByte(hex.substr(0, 2), c.r) || !HexByte(hex.substr(2, 2), c.g) ||
            !HexByte(hex.substr(4, 2), c.b))
            return false;
        c.a = 1.0f;
        if (hex.size() == 8 && !HexByte(hex.substr(6, 2), c.a)) return false;
        out = c;
        return true;
    }
    // Names must match exactly, in lower case.
    for (const NamedColor& n : kNamedColors)
        if (n.name == value) {
            out = n.color;
            return true;
        }
    return false;
}

std::string FontAtlas::DefaultFontPath() {
    // The first path that exists wins.
    for (const char* p : kFontPaths)
        if (std::filesystem::is_regular_file(p)) return p;
    return {};
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font '" + path + "'";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(file.data(), 0);
    if (file.size() < 12 || offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) {
        error = "'" + path + "' is not a TrueType font";
        return false;
    }
    std::vector<stbtt_bakedchar> baked(kCount);
    coverage_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    if (stbtt_BakeFontBitmap(file.data(), offset, kBakeSize, coverage_.data(), kAtlasSize, kAtlasSize, kFirst,
                             kCount, baked.data()) == 0) {
        error = "the font '" + path + "' does not fit its atlas";
        return false;
    }
    for (int i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
        glyphs_[static_cast<size_t>(i)] = {static_cast<float>(b.x0),
                                           static_cast<float>(b.y0),
                                           static_cast<float>(b.x1),
                                           static_cast<float>(b.y1),
                                           b.xoff,
                                           b.yoff,
                                           b.xadvance};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = static_cast<float>(ascent) * scale;
    // The font's descent is negative below the baseline, so subtracting it adds its depth: 1900 -
    // (-480) + 0 makes 2380 font units before scaling.
    lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
    return true;
}

float FontAtlas::Advance(uint32_t cp) const {
    // Layout falls back to the same '?' when it picks the glyph, so the measured advance belongs
    // to what is drawn.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return glyphs_[cp - kFirst].advance;
}

void FontAtlas::Layout(const Text& text, const Rect& rect, const Color& baseColor,
                       std::vector<GlyphQuad>& out) const {
    out.clear();
    if (coverage_.empty()) return;
    const float baseScale = static_cast<float>(text.fontSize) / kBakeSize;
    const float lineStep = lineHeight_ * baseScale * text.lineSpacing;
    const bool wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
    constexpr int kMaxDepth = 8;
    // A stack of styles: the entry at the bottom is the text's own, a colour or size mark pushes a
    // changed copy, and its end mark pops it.
    Style styles[kMaxDepth] = {{baseColor, baseScale}};
    int depth = 0;

    // Lines are laid out from y = 0 downward, then moved into place.
    float penX = 0.0f;
    int line = 0;
    size_t lineStart = 0;
    size_t wordStart = 0;   // first quad after the last space of the line
    float wordPenX = 0.0f;  // where that word starts
    float lineWidths[256] = {};
    size_t lineStarts[256] = {};
    const std::string_view s = text.text;
    for (size_t i = 0; i < s.size();) {
        if (text.supportRichText && s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view mark = s.substr(i + 1, close - i - 1);
                bool known = true;
                if (mark.starts_with("color=")) {
                    Style next = styles[depth];
                    ParseMarkColor(mark.substr(6), next.color);
                    next.color.a *= baseColor.a;
                    if (depth + 1 < kMaxDepth) styles[++depth] = next;
                } else if (mark.starts_with("size=")) {
                    Style next = styles[depth];
                    float px = 0.0f;
                    const std::string_view v = mark.substr(5);
                    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), px);
                    if (ec == std::errc() && end == v.data() + v.size() && px > 0) next.size = px / kBakeSize;
                    // Pushed even when the size could not be read, so that the end mark removes
                    // this entry and not the enclosing one.
                    if (depth + 1 < kMaxDepth) styles[++depth] = next;
                } else if (mark == "/color" || mark == "/size") {
                    if (depth > 0) --depth;
                } else {
                    known = mark == "b" || mark == "/b" || mark == "i" || mark == "/i";
                }
                // An unknown mark falls through and is drawn character by character, starting with
                // its '<'.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const uint32_t cp = NextCodepoint(s, i);
        const bool newline = cp == '\n';
        const float scale = styles[depth].size;
        const float advance = newline ? 0.0f : Advance(cp) * scale;
        // Wrapping needs at least one quad on the line, so a character wider than the rectangle
        // still gets placed instead of leaving an empty line.
        if (newline || (wrap && penX + advance > rect.width && out.size() > lineStart)) {
            // Breaks at the last space when the line has one, else before this character.
            const size_t carry = (!newline && wordStart > lineStart) ? wordStart : out.size();
            // Take "ab cd" with every advance 10 and a width of 45. At d the pen is at 40, and 50
            // would not fit; the word began at 30 with quad 2. So c moves back by 30 to the line
            // start, the pen drops to 10, and d follows there.
            const float shift = carry < out.size() ? wordPenX : penX;
            lineWidths[std::min(line, 255)] = carry > lineStart ? out[carry - 1].max.x : 0.0f;
            lineStarts[std::min(line, 255)] = lineStart;
            ++line;
            for (size_t q = carry; q < out.size(); ++q) {
                out[q].min.x -= shift;
                out[q].max.x -= shift;
                out[q].min.y -= lineStep;
                out[q].max.y -= lineStep;
            }
            penX -= shift;
            lineStart = carry;
            wordStart = carry;
            wordPenX = 0.0f;
            // A newline has no quad of its own, whereas a character that caused a wrap goes on to
            // be placed on the new line.
            if (newline) continue;
        }
        const uint32_t g = (cp >= kFirst && cp < kFirst + kCount) ? cp : '?';
        const Glyph& gl = glyphs_[g - kFirst];
        if (cp == ' ') {
            penX += advance;
            // A space adds no quad, so the next word starts at the index the next quad will get.
            wordStart = out.size();
            wordPenX = penX;
            continue;
        }
        // Uses the text's base scale and not the current mark's, so characters of different sizes
        // share one baseline.
        const float baseline = -ascent_ * baseScale - static_cast<float>(line) * lineStep;
        GlyphQuad q;
        // Glyph offsets grow downward while the layout's y grows upward. At scale 1, a yoff of -10
        // and a height of 12 put the bottom at baseline - 2 and the top at baseline + 10.
        q.min = {penX + gl.xoff * scale, baseline - (gl.yoff + (gl.y1 - gl.y0)) * scale};
        q.max = {penX + (gl.xoff + (gl.x1 - gl.x0)) * scale, baseline - gl.yoff * scale};
        // The v values are swapped for the same reason: the quad's lower edge takes the glyph's
        // larger bitmap row.
        q.uvMin = {gl.x0 / kAtlasSize, gl.y1 / kAtlasSize};
        q.uvMax = {gl.x1 / kAtlasSize, gl.y0 / kAtlasSize};
        q.color = styles[depth].color;
        out.push_back(q);
        penX += advance;
    }
    // The last line has no break after it, so it is recorded here.
    lineWidths[std::min(line, 255)] = out.size() > lineStart ? out.back().max.x : 0.0f;
    lineStarts[std::min(line, 255)] = lineStart;
    const int lines = std::min(line, 255) + 1;

    // Relies on the declaration order of TextAnchor: LowerCenter is 7, which gives column 1 and
    // row 2.
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float height = static_cast<float>(lines) * lineStep;
    // For the middle row, a rectangle from 0 to 100 and text 40 high give a top of 70, so the text
    // runs from 70 down to 30.
    const float top = row == 0   ? rect.YMax()
                      : row == 1 ? rect.y + (rect.height + height) * 0.5f
                                 : rect.y + height;
    size_t kept = out.size();
    for (int l = 0; l < lines; ++l) {
        const size_t first = lineStarts[l];
        const size_t last = l + 1 < lines ? lineStarts[l + 1] : out.size();
        const float dx = rect.x + (column == 0   ? 0.0f
                                   : column == 1 ? (rect.width - lineWidths[l]) * 0.5f
                                                 : rect.width - lineWidths[l]);
        // The first line is kept even when it does not fit, and a hundredth of a line is allowed
        // for rounding. With a height of 30 and a step of 20, top-aligned, the second line would
        // end at -10 and is cut.
        const bool below = text.verticalOverflow == VerticalWrapMode::Truncate &&
                           top - static_cast<float>(l + 1) * lineStep < rect.y - 0.01f * lineStep && l > 0;
        // Quads are stored in line order, so cutting at the first line that falls below also drops
        // all later ones. The cut waits until after the loop, which still uses the full size.
        if (below && kept == out.size()) kept = first;
        for (size_t q = first; q < last; ++q) {
            out[q].min += Vector2(dx, top);
            out[q].max += Vector2(dx, top);
        }
    }
    out.resize(kept);
}

}  // namespace engine
