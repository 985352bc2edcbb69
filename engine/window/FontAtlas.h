#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Types.h"

namespace engine {

class Text;

// One glyph quad of laid-out text, in the text rectangle's own space (y up), with its atlas
// coordinates and the colour its rich-text marks give it.
struct GlyphQuad {
    Vector2 min{0.0f}, max{0.0f};
    Vector2 uvMin{0.0f}, uvMax{0.0f};
    Color color;
};

// The printable ASCII and Latin-1 glyphs of one TrueType font, baked once into a coverage atlas.
class FontAtlas {
public:
    // The system's sans-serif font, or empty when the file cannot be read.
    static std::string DefaultFontPath();
    // False (with the reason) when the file is missing or not a font.
    bool Load(const std::string& path, std::string& error);

    int Width() const { return kAtlasSize; }
    int Height() const { return kAtlasSize; }
    // One byte of coverage per texel, rows from the top.
    const std::vector<uint8_t>& Coverage() const { return coverage_; }

    // Lays the text out inside rect (its pivot at the origin), wrapping, aligning and colouring as the
    // label asks. out is cleared first and keeps its storage, so a steady frame allocates nothing.
    void Layout(const Text& text, const Rect& rect, const Color& baseColor,
                std::vector<GlyphQuad>& out) const;

private:
    static constexpr int kAtlasSize = 512;
    static constexpr float kBakeSize = 32.0f;
    static constexpr int kFirst = 32;
    static constexpr int kCount = 224;  // through U+00FF
    struct Glyph {
        float x0, y0, x1, y1;  // atlas texels
        float xoff, yoff, advance;
    };
    float Advance(uint32_t codepoint) const;
    std::array<Glyph, kCount> glyphs_{};
    std::vector<uint8_t> coverage_;
    float ascent_ = 0.0f;
    float lineHeight_ = 0.0f;
};

// Rich-text colour marks: "<color=#RRGGBB>", "<color=#RRGGBBAA>" and the usual colour names.
bool ParseMarkColor(std::string_view value, Color& out);

}  // namespace engine
