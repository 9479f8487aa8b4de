/*
 * Checks that GW_WIRED tells whether a reference is set and reports a missing one only once for
 * each place in the source, using a handler that collects faults as "what@line".
 */
#include "platform/wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> faults;

void record(const gw::WiringFault& fault) {
    faults.push_back(std::string(fault.what) + "@" + std::to_string(fault.line));
}

// Restores the test programs' own handler when done.
struct Recording {
    // Installed by the member initialiser, before the constructor body empties the list.
    gw::WiringFaultHandler before = gw::setWiringFaultHandler(record);
    Recording() { faults.clear(); }
    ~Recording() { gw::setWiringFaultHandler(before); }
};

bool checkA(const int* ref) {
    return GW_WIRED(ref);
}
// Gives the line of the GW_WIRED call two lines up; a line added between them breaks the expected
// text.
const unsigned kLineA = __LINE__ - 2;

bool checkB(const int* other) {
    return GW_WIRED(other);
}
const unsigned kLineB = __LINE__ - 2;

TEST(Wiring, AMissingReferenceIsReportedOncePerPlaceAndAPresentOneNever) {
    Recording recording;
    const int value = 1;
    struct Case {
        const int* a;
        const int* b;
        bool wiredA, wiredB;
    };
    // Each place meets null twice, checkA in the second and third rows and checkB in the third and
    // fourth, yet one fault each is expected.
    const Case cases[] = {
        {&value, &value, true, true},
        {nullptr, &value, false, true},
        {nullptr, nullptr, false, false},
        {&value, nullptr, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkA(c.a), c.wiredA);
        EXPECT_EQ(checkB(c.b), c.wiredB);
    }
    const std::vector<std::string> expected{"ref@" + std::to_string(kLineA),
                                            "other@" + std::to_string(kLineB)};
    EXPECT_EQ(faults, expected);
}

}  // namespace
