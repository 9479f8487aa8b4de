// The interface font: a TrueType face measured and laid out on the CPU (the layout checks use it
// without a display) and rasterised into a glyph atlas per pixel size for the renderer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw::text {

// DejaVu Sans from Debian's fonts-dejavu-core.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph in an atlas: its box in the atlas (pixels) and its placement relative to the pen on
// the baseline (pixels, y down as the rasteriser gives it).
struct Glyph {
    int atlasX0 = 0, atlasY0 = 0, atlasX1 = 0, atlasY1 = 0;
    float offsetX0 = 0, offsetY0 = 0, offsetX1 = 0, offsetY1 = 0;
    float advance = 0;
};

// The printable Latin-1 glyphs rasterised at one pixel size; one byte of coverage per pixel.
struct GlyphAtlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
    std::map<char32_t, Glyph> glyphs;
    const Glyph* find(char32_t c) const;
};

struct TextLine {
    std::u32string text;
    float width = 0;
};

// Text broken into lines at spaces and newlines so that each line is at most a given width; a
// single word wider than that stays whole on its own line (and makes the text overflow).
struct TextLayout {
    std::vector<TextLine> lines;
    float pixelSize = 0;
    float lineHeight = 0;
    float ascent = 0;  // baseline of the first line below its top
    float width = 0;   // widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
    bool fits(float boxWidth, float boxHeight) const {
        return width <= boxWidth + 0.01f && height() <= boxHeight + 0.01f;
    }
};

std::u32string decodeUtf8(std::string_view utf8);

class Font {
public:
    // Nullptr, with the reason in `error`, when the file is missing or not a TrueType font.
    static std::unique_ptr<Font> load(const std::string& path, std::string* error);
    // The default font loaded once; nullptr (and one line to stderr) when it is not installed.
    static const Font* shared();
    ~Font();

    float lineHeight(float pixelSize) const;
    float ascent(float pixelSize) const;
    // Width of one line of text at a pixel size (em size: the font size the widgets set).
    float width(std::u32string_view line, float pixelSize) const;
    TextLayout layout(std::string_view utf8, float pixelSize, float maxWidth) const;
    // The pen's step from one letter to the next, kerning included (`next` 0 at a line's end).
    float advance(char32_t c, char32_t next, float pixelSize) const;

    // Built on first use and kept; sizes are clamped to 4..512 pixels.
    const GlyphAtlas& atlas(int pixelSize) const;

private:
    struct Face;
    explicit Font(std::unique_ptr<Face> face);
    float scaledAdvance(char32_t c, char32_t next, float scale) const;

    std::unique_ptr<Face> face_;
    mutable std::map<int, GlyphAtlas> atlases_;
};

// The inner box a widget's text is laid out in: its rectangle less a side padding that grows with
// the font size, so labels never touch the edge of their button or dialog.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
};
Box textBox(Box widgetRect, float pixelSize);

}  // namespace gw::text
