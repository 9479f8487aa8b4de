// Number text: both the <charconv> form and the printf fallback read back exactly and refuse
// the same malformed words.
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Values travel from number to text through gw::formatShortest and its fallback twin, and back
// through gw::parseDouble or gw::parseFloat, where exact equality is demanded. Two further tests
// hold the twin forms to each other: identical text for small values, and the same verdict on a
// list of words. The samples here include fractions with no finite binary form and, for double,
// the largest and the smallest positive value.
TEST(Numbers, ShortestTextReadsBackAsTheSameValueInBothForms) {
    const double doubles[] = {0.0,
                              1.0,
                              -2.5,
                              0.1,
                              1.0 / 3.0,
                              123456.789,
                              1e-7,
                              6.02214076e23,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min()};
    for (double v : doubles) {
        for (const std::string& text :
             {gw::formatShortest(v), gw::numbers_fallback::formatShortest(v)}) {
            auto back = gw::parseDouble(text);
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_EQ(*back, v) << text;
        }
    }
    const float floats[] = {0.0f, 0.3f, -1.75f, 16.6667f, 1e-5f, 3.4e38f};
    for (float v : floats) {
        for (const std::string& text :
             {gw::formatShortest(v), gw::numbers_fallback::formatShortest(v)}) {
            auto back = gw::parseFloat(text);
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_EQ(*back, v) << text;
        }
    }
}

TEST(Numbers, SmallValuesPrintTheSameInBothForms) {
    // Reading back exactly would still allow two different spellings, so here the strings
    // themselves must match, including the one for 1e-5.
    for (double v : {0.0, 1.0, -2.5, 0.1, 0.25, 16.5, 1e-5}) {
        EXPECT_EQ(gw::formatShortest(v), gw::numbers_fallback::formatShortest(v)) << v;
    }
}

TEST(Numbers, BothFormsAcceptAndRefuseTheSameWords) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // A strtod-style parser would skip the leading space, take the plus sign and read the
    // hexadecimal word, and would stop quietly at the "px" of "12px". 1e999 is well formed but
    // beyond the range of double, so it is refused instead of becoming infinity.
    const Case cases[] = {{"12", true},     {"-0.5", true},   {"1e3", true},  {"", false},
                          {" 1", false},    {"1 ", false},    {"+1", false},  {"0x10", false},
                          {"1e999", false}, {"1.2.3", false}, {"abc", false}, {"12px", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(gw::parseDouble(c.text).has_value(), c.accepted) << '"' << c.text << '"';
        EXPECT_EQ(gw::numbers_fallback::parseDouble(c.text).has_value(), c.accepted)
            << '"' << c.text << '"';
    }
}

}  // namespace
