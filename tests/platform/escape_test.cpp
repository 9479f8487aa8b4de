// Outside values in messages: one line, and never longer than a reader can take in.
#include "platform/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace gw {
namespace {

struct QuotedCase {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::string shown;
};

class Quoted : public testing::TestWithParam<QuotedCase> {};

TEST_P(Quoted, EscapesAndCutsLongValues) {
    const QuotedCase& c = GetParam();
    EXPECT_EQ(quoteValue(c.text, c.maxBytes), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Quoted,
    testing::Values(QuotedCase{"Plain", "camera", 8, "\"camera\""},
                    QuotedCase{"Empty", "", 8, "\"\""},
                    QuotedCase{"ExactlyTheLimit", "12345678", 8, "\"12345678\""},
                    QuotedCase{"ControlBytes", "a\nb\x1b[2J", 16, "\"a\\x0ab\\x1b[2J\""},
                    QuotedCase{"Cut", "123456789", 8, "\"12345678...\" (9 bytes)"},
                    // The limit counts the value's own bytes, not their escaped form.
                    QuotedCase{"CutAfterEscapes", "\n\n\n\n\n", 2, "\"\\x0a\\x0a...\" (5 bytes)"},
                    // "é" is two bytes: a cut between them goes back before it.
                    QuotedCase{"NeverInsideACharacter", "abc\xc3\xa9z", 4, "\"abc...\" (6 bytes)"},
                    QuotedCase{"NoUtf8AtAll", std::string(10, '\x80'), 4, "\"\x80...\" (10 bytes)"},
                    QuotedCase{"Huge", std::string(900000, 'k'), kQuotedMaxBytes,
                               "\"" + std::string(kQuotedMaxBytes, 'k') + "...\" (900000 bytes)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace gw
