// TrueType measuring, line breaking and glyph atlases on top of stb_truetype.
#include "backends/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wcast-qual"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace gw::text {

namespace {

// The ranges every atlas holds: printable ASCII and Latin-1, plus the ellipsis.
struct Range {
    char32_t first;
    int count;
};
// 192 glyphs in all: 32 to 126, 160 to 255 and U+2026.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2026, 1}};
// Must itself lie in kRanges, because both measuring and glyph lookup fall back to it.
constexpr char32_t kFallback = '?';

bool packed(char32_t c) {
    for (const Range& r : kRanges)
        if (c >= r.first && c < r.first + static_cast<char32_t>(r.count)) return true;
    return false;
}

}  // namespace

struct Font::Face {
    // info keeps a pointer into these bytes, so they must stay unchanged for as long as the face
    // is in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Characters outside the atlas come back as the question mark's glyph; the result is null only
// when the atlas lacks that too.
const Glyph* GlyphAtlas::find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it == glyphs.end()) it = glyphs.find(kFallback);
    return it == glyphs.end() ? nullptr : &it->second;
}

// Malformed input never fails: each byte that cannot start a complete sequence becomes a question
// mark and decoding resumes at the next byte.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot lead.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(kFallback);  // a stray or cut-off byte
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload. For C3 A9, C3 & 1F gives 3, then (3 << 6) | 29
        // (hex) gives 233, the letter é.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto nb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((nb >> 6) != 2) ok = false;
            c = (c << 6) | (nb & 0x3F);
        }
        out.push_back(ok ? c : kFallback);
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is not swallowed.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}
// Defined here because unique_ptr needs the complete Face to destroy it, and the header only
// declares that type.
Font::~Font() = default;

// The whole file is read into the face before parsing, since stb_truetype works directly on those
// bytes. `error` may be null and is written only on failure.
std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the font file");
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (face->data.size() < 12) return fail("not a TrueType font");
    // Index 0 picks the first font when the file is a collection.
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset))
        return fail("not a TrueType font");
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<Font>(new Font(std::move(face)));
}

// The static is initialised once, on the first call. A failed load is remembered as well: later
// calls return null without trying again or repeating the message.
const Font* Font::shared() {
    static const std::unique_ptr<Font> font = [] {
        std::string error;
        auto f = load(kDefaultFontPath, &error);
        if (!f) std::fprintf(stderr, "font: %s (install fonts-dejavu-core)\n", error.c_str());
        return f;
    }();
    return font.get();
}

float Font::lineHeight(float px) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&face_->info, px);
    // The font's descent is normally negative, being below the baseline, so subtracting it adds to
    // the height.
    return static_cast<float>(face_->ascent - face_->descent + face_->lineGap) * s;
}

float Font::ascent(float px) const {
    return static_cast<float>(face_->ascent) * stbtt_ScaleForMappingEmToPixels(&face_->info, px);
}

float Font::advance(char32_t c, char32_t next, float px) const {
    return scaledAdvance(c, next, stbtt_ScaleForMappingEmToPixels(&face_->info, px));
}

// Measures what will be drawn: a character outside the packed ranges takes the question mark's
// advance, and kerning uses the substituted neighbour too.
float Font::scaledAdvance(char32_t c, char32_t next, float scale) const {
    if (!packed(c)) c = kFallback;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(c), &adv, &lsb);
    int kern =
        next ? stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(c),
                                             static_cast<int>(packed(next) ? next : kFallback))
             : 0;
    return static_cast<float>(adv + kern) * scale;
}

float Font::width(std::u32string_view line, float px) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&face_->info, px);
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
        w += scaledAdvance(line[i], i + 1 < line.size() ? line[i + 1] : 0, s);
    return w;
}

// Splits the text at newlines, then fills each line word by word, measuring the whole candidate
// line each time so that kerning across the space counts. With room for "aa bb" but not "aa bb
// cc", the lines become "aa bb" and "cc". Leading spaces of a paragraph are dropped, and push()
// trims trailing ones before measuring.
TextLayout Font::layout(std::string_view utf8, float px, float maxWidth) const {
    TextLayout out;
    out.pixelSize = px;
    out.lineHeight = lineHeight(px);
    out.ascent = ascent(px);
    const std::u32string all = decodeUtf8(utf8);
    auto push = [&](std::u32string line) {
        while (!line.empty() && line.back() == U' ') line.pop_back();
        float w = width(line, px);
        out.width = std::max(out.width, w);
        out.lines.push_back({std::move(line), w});
    };
    std::size_t start = 0;
    // Using <= lets empty text yield one empty line, and lets text ending in a newline yield a
    // final empty line.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        // One paragraph: greedy breaks at spaces.
        std::u32string line;
        std::size_t i = start;
        while (i < end) {
            std::size_t sp = all.find(U' ', i);
            // A space belonging to a later paragraph must not stretch this word past the newline.
            if (sp == std::u32string::npos || sp > end) sp = end;
            std::u32string word = all.substr(i, sp - i);
            std::u32string candidate = line.empty() ? word : line + U' ' + word;
            // The test needs a non-empty line, so a word wider than maxWidth is placed whole
            // instead of being pushed after an empty line.
            if (!line.empty() && width(candidate, px) > maxWidth) {
                push(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
            // Steps over the space; for the last word this lands beyond `end` and finishes the
            // paragraph.
            i = sp + 1;
        }
        push(line);
        if (end == all.size()) break;
        start = end + 1;
    }
    return out;
}

// Cached under the clamped size, so requests for 1 and 4 share one atlas. Map entries do not move
// on insertion, so a returned reference stays valid while later sizes are added.
const GlyphAtlas& Font::atlas(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = atlases_.find(pixelSize);
    if (it != atlases_.end()) return it->second;
    GlyphAtlas a;
    a.pixelSize = pixelSize;
    int glyphCount = 0;
    for (const Range& r : kRanges) glyphCount += r.count;
    // Grow a square-ish power-of-two sheet until every glyph fits.
    const int cell = pixelSize + 4;
    // The starting side comes from two thirds of the total cell area. At 20 pixels a cell is 24,
    // giving 24 * 24 * 192 * 2 / 3 = 73728; a side of 256 covers only 65536, so packing starts at
    // 512.
    int side = 64;
    while (side * side < cell * cell * glyphCount * 2 / 3 && side < 8192) side *= 2;
    for (;; side *= 2) {
        a.width = side;
        a.height = side;
        // Clears whatever a previous attempt drew on a smaller sheet.
        a.coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        std::vector<std::vector<stbtt_packedchar>> chars(std::size(kRanges));
        std::vector<stbtt_pack_range> ranges(std::size(kRanges));
        for (std::size_t r = 0; r < std::size(kRanges); ++r) {
            chars[r].resize(static_cast<std::size_t>(kRanges[r].count));
            ranges[r] = {};
            // The macro marks the size as an em size, matching the em scale used for measuring; a
            // plain number would mean ascent-to-descent height and the glyphs would not fit the
            // measured widths.
            ranges[r].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
            ranges[r].first_unicode_codepoint_in_range = static_cast<int>(kRanges[r].first);
            ranges[r].num_chars = kRanges[r].count;
            ranges[r].chardata_for_range = chars[r].data();
        }
        stbtt_pack_context pc;
        // The padding of 1 keeps neighbouring glyphs apart, so filtered sampling does not pick up
        // the next one's edge.
        if (!stbtt_PackBegin(&pc, a.coverage.data(), side, side, 0, 1, nullptr)) break;
        // Small sizes get horizontal oversampling for smoother placement.
        if (pixelSize <= 36) stbtt_PackSetOversampling(&pc, 2, 1);
        const bool ok = stbtt_PackFontRanges(&pc, face_->data.data(), 0, ranges.data(),
                                             static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
        // Retries on a sheet twice as wide and high; at 8192 the result is taken as it stands.
        if (!ok && side < 8192) continue;
        for (std::size_t r = 0; r < std::size(kRanges); ++r)
            for (int k = 0; k < kRanges[r].count; ++k) {
                const stbtt_packedchar& p = chars[r][static_cast<std::size_t>(k)];
                Glyph g;
                // The atlas box and the placement box can differ in size: with 2x horizontal
                // oversampling the atlas box is about twice as wide as the area to draw, so quads
                // take their size from the offsets.
                g.atlasX0 = p.x0;
                g.atlasY0 = p.y0;
                g.atlasX1 = p.x1;
                g.atlasY1 = p.y1;
                g.offsetX0 = p.xoff;
                g.offsetY0 = p.yoff;
                g.offsetX1 = p.xoff2;
                g.offsetY1 = p.yoff2;
                g.advance = p.xadvance;
                a.glyphs[kRanges[r].first + static_cast<char32_t>(k)] = g;
            }
        break;
    }
    return atlases_.emplace(pixelSize, std::move(a)).first->second;
}

// At 20 px a 200 wide box loses 6 on each side and leaves 188. A 30 wide box is limited to a tenth
// of its width, 3 a side, leaving 24.
Box textBox(Box r, float px) {
    const float pad = std::min(0.3f * px, 0.1f * r.width);
    return {r.x + pad, r.y, std::max(0.f, r.width - 2 * pad), r.height};
}

}  // namespace gw::text
