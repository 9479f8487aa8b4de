// The web opener's safety check and the seeded random numbers.
#include "platform/device.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/debug_log.h"
#include "platform/trace.h"

namespace {

// The expected answer also picks which trail the test looks for: a trace record or a log line.
struct UrlCase {
    const char* url;
    bool opened;
};

class OpenUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrlTest, OnlyHttpAndHttpsAddressesAreOpened) {
    gw::DebugLog log;
    std::vector<std::string> lines;
    // The views need not outlive the call, so both listeners copy the text they are given.
    log.setSink([&](std::string_view l) { lines.emplace_back(l); });
    gw::Trace trace;
    std::vector<std::string> records;
    trace.setListener([&](std::string_view k, std::string_view d) {
        records.push_back(std::string(k) + " " + std::string(d));
    });
    gw::Device device(log, trace);
    EXPECT_EQ(device.openUrl(GetParam().url), GetParam().opened);
    if (GetParam().opened) {
        // Fatal on a wrong count, because the next check reads the first element.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0], std::string("url ") + GetParam().url);
        EXPECT_TRUE(lines.empty());
    } else {
        EXPECT_TRUE(records.empty());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("not an http or https address"), std::string::npos);
    }
}

// The pairs mark the edges of the rule: the scheme may be in capitals but needs a host after it, a
// port must be digits (8o is refused), and a quote passes as %22 but not raw. A query may follow
// the host directly, and a bracketed IPv6 host may carry a port.
INSTANTIATE_TEST_SUITE_P(
    Device, OpenUrlTest,
    ::testing::Values(UrlCase{"https://example.com/app", true}, UrlCase{"HTTP://example.com", true},
                      UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
                      UrlCase{"https://", false}, UrlCase{"https://a.com/x; rm -rf ~", false},
                      UrlCase{"--help", false}, UrlCase{"", false},
                      // The settings' rule: a real host, and none of the characters it refuses.
                      UrlCase{"https:///etc/passwd", false}, UrlCase{"http://:80/x", false},
                      UrlCase{"https://user@/x", false}, UrlCase{"https://a.com:8o/x", false},
                      UrlCase{"https://a.com/\"x\"", false}, UrlCase{"https://a.com/'x'", false},
                      UrlCase{"https://a.com/`id`", false}, UrlCase{"https://a.com/<b>", false},
                      UrlCase{"https://a.com/x\\y", false}, UrlCase{"https://a.com/\x01", false},
                      UrlCase{"https://a\xc3\xa9.com/", false},
                      UrlCase{"https://a.com/%22x%3C%3E?q=%20#top", true},
                      UrlCase{"https://a.com:8443/app?id=1&x=y", true},
                      UrlCase{"https://me@shop.example/", true},
                      UrlCase{"http://[::1]:8080/", true},
                      UrlCase{"https://shop.example?x", true}));

// A platform's own opener (the browser's new tab) gets only addresses that passed the check, and
// its answer is the device's.
TEST(OpenUrl, APlatformOpenerGetsOnlyCheckedAddressesAndGivesTheAnswer) {
    gw::DebugLog log;
    gw::Trace trace;
    gw::Device device(log, trace);
    device.setHeadless(false);
    std::vector<std::string> handed;
    // The opener captures this by reference, so changing it later changes what the installed
    // opener returns.
    bool answer = true;
    device.setOpener([&](const std::string& address) {
        handed.push_back(address);
        return answer;
    });
    EXPECT_TRUE(device.openUrl("https://example.org/a"));
    EXPECT_FALSE(device.openUrl("javascript:alert(1)"));
    answer = false;
    // The address is well formed and does reach the opener, so this false is the opener's own
    // answer, unlike the refusal above.
    EXPECT_FALSE(device.openUrl("https://example.org/b"));
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
}

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirEnds) {
    gw::Random a(7), b(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.next(), b.next());
    gw::Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its top, so 2 to 4 gives only 2 or 3, whereas the float
        // range below may return either end.
        int v = r.range(2, 4);
        ASSERT_TRUE(v == 2 || v == 3) << v;
        seen.insert(v);
        float f = r.range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    // With the check in the loop, a size of two means both 2 and 3 came up. The seed is fixed, so
    // this does not vary from run to run.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its bottom";
    // The width of this range is 4294967295, too large for a signed 32-bit integer, so a plain
    // subtraction of the ends would overflow. The top must still be left out.
    EXPECT_EQ(r.range(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

}  // namespace
