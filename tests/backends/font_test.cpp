// The interface font: decoding, measuring, line breaking and the glyph atlas.
#include "backends/font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gw::text::Font;

// ASSERT macros need a void function, so a missing font is thrown instead; gtest turns that into a
// failure of the calling test before the null pointer is used.
const Font& font() {
    const Font* f = Font::shared();
    if (!f) throw std::runtime_error("DejaVu Sans is not installed");
    return *f;
}

TEST(FontText, Utf8DecodesAndBadBytesBecomeAQuestionMark) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // The literals are split after some escapes because a hex escape takes in every hex digit that
    // follows, and C and b are such digits. A bad sequence costs one question mark per byte: the
    // two bytes left of the cut-off ellipsis give two.
    const Case cases[] = {
        {"km/h", U"km/h"},
        {"\xC2\xB0"
         "C",
         U"\u00B0C"},                         // degree sign
        {"Wait\xE2\x80\xA6", U"Wait\u2026"},  // ellipsis
        {"a\xFF"
         "b",
         U"a?b"},                   // not a lead byte
        {"end\xE2\x80", U"end??"},  // cut off
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(gw::text::decodeUtf8(c.in), c.out) << c.in;
}

TEST(FontText, WidthsGrowWithTheTextAndTheSize) {
    const Font& f = font();
    EXPECT_GT(f.width(U"WWW", 40), f.width(U"iii", 40));
    // Width is linear in the size, with no rounding to whole pixels for each letter.
    EXPECT_NEAR(f.width(U"Objective", 80), 2 * f.width(U"Objective", 40), 0.01);
    EXPECT_GT(f.lineHeight(40), 40);  // ascent, descent and gap exceed the em
    EXPECT_LT(f.lineHeight(40), 60);
}

TEST(FontText, LinesBreakAtSpacesAndNewlinesAndALongWordOverflows) {
    const Font& f = font();
    const float px = 40;
    // One pixel of slack lets the first three words fit, but not a further word, so the break
    // falls at that space, which is kept on neither line.
    const float wide = f.width(U"Park the Dumper", px) + 1;
    auto lay = f.layout("Park the Dumper truck on site", px, wide);
    ASSERT_EQ(lay.lines.size(), 2u);
    EXPECT_EQ(lay.lines[0].text, U"Park the Dumper");
    EXPECT_EQ(lay.lines[1].text, U"truck on site");
    EXPECT_TRUE(lay.fits(wide, 2 * lay.lineHeight));
    EXPECT_FALSE(lay.fits(wide, lay.lineHeight));

    auto two = f.layout("Level\nComplete", px, 1000);
    EXPECT_EQ(two.lines.size(), 2u);

    auto word = f.layout("Unbreakable", px, 50);
    ASSERT_EQ(word.lines.size(), 1u);
    // The box is tall enough for the single line, whose height at this size is under 60, so it is
    // the width that fails.
    EXPECT_FALSE(word.fits(50, 100)) << "a word wider than the box does not fit";
}

TEST(FontText, AtlasHoldsEveryGlyphWithCoverage) {
    const Font& f = font();
    const auto& a = f.atlas(32);
    EXPECT_EQ(&a, &f.atlas(32)) << "kept once built";
    for (char32_t c : {U'A', U'g', U'0', U'\u00E9', U'\u2026'}) {
        const gw::text::Glyph* g = a.find(c);
        ASSERT_NE(g, nullptr);
        ASSERT_GT(g->atlasX1, g->atlasX0);
        int ink = 0;
        // The glyph's right and bottom edges are exclusive, and coverage is stored row by row
        // across the whole atlas, hence the index y * width + x.
        for (int y = g->atlasY0; y < g->atlasY1; ++y)
            for (int x = g->atlasX0; x < g->atlasX1; ++x)
                ink += a.coverage[static_cast<std::size_t>(y * a.width + x)] > 128;
        EXPECT_GT(ink, 4) << static_cast<int>(c);
    }
    EXPECT_NE(a.find(U'\u4E00'), nullptr) << "unknown letters fall back to a question mark";
    EXPECT_FALSE(Font::load("/nonexistent.ttf", nullptr));
}

}  // namespace
