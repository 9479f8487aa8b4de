// The per-game values: one part of each kind per engine, made at first use and gone after the
// engine's components; the current engine of a thread, and what makes another one current.
#include "platform/session.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine.h"
#include "platform/objects.h"

namespace {

struct Counters {
    int presses = 0;
    std::vector<std::string> heard;
};
constexpr gw::PerGame<&Counters::presses> presses{};
constexpr gw::PerGame<&Counters::heard> heard{};

// Writes down its lifecycle into the current game's list, so the test sees whose game was
// current when each hook ran.
class Witness : public gw::Component {
    GW_COMPONENT(Witness)
public:
    void OnEnable() override { heard->push_back(gameObject().name() + " on"); }
    void Update() override { ++presses; }
    void OnDisable() override { heard->push_back(gameObject().name() + " off"); }
    void OnDestroy() override { heard->push_back(gameObject().name() + " gone"); }
};

std::vector<std::string> heardIn(gw::Engine& e) {
    return e.session().part<Counters>().heard;
}

TEST(Session, APartIsMadeOnceAtFirstUseWithItsDefaults) {
    gw::Engine e;
    Counters& first = e.session().part<Counters>();
    EXPECT_EQ(first.presses, 0);
    first.presses = 4;
    EXPECT_EQ(&e.session().part<Counters>(), &first);
    EXPECT_EQ(presses, 4) << "the class-wide name reads the current engine's part";
    presses += 2;
    ++presses;
    EXPECT_EQ(first.presses, 7);
}

TEST(Session, TheNewestEngineIsCurrentUnlessAnotherIsPlaying) {
    gw::Engine a;
    presses = 1;
    {
        gw::Engine b;
        EXPECT_EQ(presses, 0) << "a new engine starts from the defaults";
        presses = 2;
        {
            gw::Engine::Playing playing(a);
            EXPECT_EQ(presses, 1);
        }
        EXPECT_EQ(presses, 2);
    }
    EXPECT_EQ(presses, 1) << "the one made before comes back when the newest goes";
    EXPECT_EQ(&gw::Engine::current(), &a);
}

// Frames, component hooks run from outside a frame and the end of an engine all run in the
// engine's own game, whichever engine is the newest.
TEST(Session, AnEnginesHooksRunInItsOwnGame) {
    auto a = std::make_unique<gw::Engine>();
    a->createObject("a").addComponent<Witness>();
    gw::Engine b;  // newest from here on
    gw::GameObject& bo = b.createObject("b");
    bo.addComponent<Witness>();
    a->runFrames(3);
    b.runFrames(1);
    bo.setActive(false);
    EXPECT_EQ(a->session().part<Counters>().presses, 3);
    EXPECT_EQ(b.session().part<Counters>().presses, 1);
    EXPECT_EQ(heardIn(*a), (std::vector<std::string>{"a on"}));
    EXPECT_EQ(heardIn(b), (std::vector<std::string>{"b on", "b off"}));
    // The engine's own components go in its own game, before its parts do.
    a.reset();
    EXPECT_EQ(heardIn(b), (std::vector<std::string>{"b on", "b off"}));
}

TEST(Session, EachThreadHasItsOwnCurrentEngine) {
    gw::Engine here;
    presses = 5;
    int there = -1;
    std::thread t([&] {
        gw::Engine own;
        there = presses;
        presses = 9;
    });
    t.join();
    EXPECT_EQ(there, 0);
    EXPECT_EQ(presses, 5);
}

TEST(SessionDeathTest, AValueWithNoEngineOnTheThreadEndsTheProgram) {
    EXPECT_DEATH({ presses = 1; }, "no engine on this thread");
}

}  // namespace
