// The class-wide values' one snapshot and restore: every registered value comes back, whatever
// its kind, and a value registered while the program starts comes back to its state then.
#include "platform/class_wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"

namespace {

// A class keeping class-wide values of the kinds the game keeps (counters, flags, a handle, a
// callback, a list), one of them private.
class Tally : public gw::Component {
    GW_COMPONENT(Tally)
public:
    static int count;
    static float limit;
    static gw::Ref<Tally> instance;
    static std::function<int()> source;
    static std::vector<std::string> seen;
    static int hiddenValue() { return hidden; }
    static void setHidden(int v) { hidden = v; }

private:
    GW_CLASS_WIDE_FRIEND;
    static int hidden;
};

int Tally::count = 0;
float Tally::limit = 2.5f;
gw::Ref<Tally> Tally::instance;
std::function<int()> Tally::source;
std::vector<std::string> Tally::seen{"start"};
int Tally::hidden = 7;

}  // namespace

GW_CLASS_WIDE(Tally::count);
GW_CLASS_WIDE(Tally::limit);
GW_CLASS_WIDE(Tally::instance);
GW_CLASS_WIDE(Tally::source);
GW_CLASS_WIDE(Tally::seen);
GW_CLASS_WIDE(Tally::hidden);

namespace {

bool registered(const std::string& name) {
    auto names = gw::classwide::names();
    return std::count(names.begin(), names.end(), name) == 1;
}

struct ClassWide : ::testing::Test {
    gw::Engine engine;
    Tally* live = nullptr;
    void SetUp() override {
        gw::classwide::resetAll();
        live = &engine.createObject("tally").addComponent<Tally>();
    }
    void TearDown() override { gw::classwide::resetAll(); }

    // Every value away from its start.
    void changeAll() {
        Tally::count = 41;
        Tally::limit = -1;
        Tally::instance = live;
        Tally::source = [] { return 3; };
        Tally::seen = {"a", "b"};
        Tally::setHidden(-2);
    }
    void expectAtStart() {
        EXPECT_EQ(Tally::count, 0);
        EXPECT_EQ(Tally::limit, 2.5f);
        EXPECT_EQ(Tally::instance.get(), nullptr);
        EXPECT_FALSE(Tally::source);
        EXPECT_EQ(Tally::seen, (std::vector<std::string>{"start"}));
        EXPECT_EQ(Tally::hiddenValue(), 7);
    }
};

TEST_F(ClassWide, EachValueIsRegisteredOnceUnderItsWrittenName) {
    for (const char* name : {"Tally::count", "Tally::limit", "Tally::instance", "Tally::source",
                             "Tally::seen", "Tally::hidden"})
        EXPECT_TRUE(registered(name)) << name;
}

TEST_F(ClassWide, ResetAllPutsEveryValueBackToItsStateAtStart) {
    changeAll();
    gw::classwide::resetAll();
    expectAtStart();
}

TEST_F(ClassWide, RestorePutsBackWhatTheSnapshotSawNotTheStart) {
    changeAll();
    const gw::classwide::Snapshot saved = gw::classwide::snapshot();
    Tally::count = 1;
    Tally::limit = 9;
    Tally::instance.reset();
    Tally::source = nullptr;
    Tally::seen.clear();
    Tally::setHidden(0);

    gw::classwide::restore(saved);
    EXPECT_EQ(Tally::count, 41);
    EXPECT_EQ(Tally::limit, -1);
    EXPECT_EQ(Tally::instance.get(), live);
    ASSERT_TRUE(Tally::source);
    EXPECT_EQ(Tally::source(), 3);
    EXPECT_EQ(Tally::seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Tally::hiddenValue(), -2);

    // A snapshot is a copy: restoring it twice gives the same values again.
    Tally::seen.push_back("c");
    gw::classwide::restore(saved);
    EXPECT_EQ(Tally::seen, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ClassWide, AScopePutsBackWhatItFoundWhenItGoes) {
    Tally::count = 5;
    {
        gw::classwide::Scope scope;
        changeAll();
    }
    EXPECT_EQ(Tally::count, 5);
    EXPECT_EQ(Tally::limit, 2.5f);
    EXPECT_EQ(Tally::hiddenValue(), 7);
}

TEST_F(ClassWide, ARestoredHandleToAnObjectDestroyedSinceReadsAsEmpty) {
    Tally::instance = live;
    const gw::classwide::Snapshot saved = gw::classwide::snapshot();
    engine.destroy(live->gameObject());
    engine.runFrames(1);  // destruction takes effect at the end of the frame
    Tally::instance.reset();
    gw::classwide::restore(saved);
    EXPECT_EQ(Tally::instance.get(), nullptr);
}

}  // namespace
