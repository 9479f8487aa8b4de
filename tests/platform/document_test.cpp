/*
 * Pins down how a parsed JSON text is read back. The tests parse a text into a JsonDocument, then
 * walk from its root node by member name or item index, each step giving another node. A wrong
 * step gives an empty node, so lookups can be chained without checks between them. Other tests
 * cover what is reported for a refused text, and moving a document.
 */
#include "platform/document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace gw {
namespace {

TEST(JsonDocument, ValuesReadAsTheirKindAndAbsentOnesAreNull) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"({"i": -3, "u": 18446744073709551615, "f": 2.5, "s": "a\nb",
                             "list": [1, [2]], "o": {"k": true}})"));
    const DocNode root = doc.root();
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 6u);

    // -3 is an integer but not an unsigned one, while 18446744073709551615 is 2^64 - 1, too large
    // for a signed 64-bit integer.
    EXPECT_TRUE(root["i"].isInteger());
    EXPECT_FALSE(root["i"].isUnsigned());
    EXPECT_EQ(root["i"].integer(), -3);
    EXPECT_TRUE(root["u"].isUnsigned());
    EXPECT_EQ(root["u"].unsignedInteger(), UINT64_MAX);
    EXPECT_TRUE(root["f"].isNumber());
    EXPECT_FALSE(root["f"].isInteger());
    EXPECT_DOUBLE_EQ(root["f"].number(), 2.5);
    EXPECT_EQ(root["s"].string(), "a\nb");
    EXPECT_EQ(root["list"][1][0].integer(), 2);
    EXPECT_TRUE(root["o"].has("k"));

    // Missing members, items past the end and reads of the wrong kind give empty values.
    for (const DocNode& absent : {root["none"], root["list"][2], root["i"][0], root["s"]["k"]}) {
        EXPECT_FALSE(absent.isNumber() || absent.isString() || absent.isArray() ||
                     absent.isObject());
        EXPECT_EQ(absent.size(), 0u);
    }
    EXPECT_EQ(root["s"].integer(), 0);
    EXPECT_EQ(root["i"].string(), "");
    EXPECT_EQ(root["s"].size(), 0u);
    EXPECT_FALSE(root["list"].has("k"));
}

TEST(JsonDocument, ARefusedTextSaysWhereAndLeavesNothing) {
    struct Case {
        const char* text;
        std::size_t line;
        const char* entry;
        bool numberOutOfRange;
    };
    for (const Case& c :
         {Case{"{\n  \"a\": [1,\n  2,,]\n}", 3, "a[2]", false},
          Case{"{\"a\": {\"b\": 1e999}}", 1, "a.b", true}, Case{"", 1, "", false}}) {
        JsonDocument doc;
        EXPECT_FALSE(doc.parse(c.text)) << c.text;
        EXPECT_TRUE(doc.problem().found);
        EXPECT_EQ(doc.problem().line, c.line) << c.text;
        EXPECT_EQ(doc.problem().entry, c.entry) << c.text;
        EXPECT_EQ(doc.problem().numberOutOfRange, c.numberOutOfRange) << c.text;
        EXPECT_FALSE(doc.root().isObject());
    }
}

TEST(JsonDocument, AMovedDocumentKeepsItsValuesAndTheOldOneIsEmpty) {
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(R"([1, 2, 3])"));
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(moved.root()[2].integer(), 3);
    EXPECT_EQ(doc.root().size(), 0u);  // NOLINT(bugprone-use-after-move): defined as empty
}

}  // namespace
}  // namespace gw
