// Two games side by side in one process, on one thread: different levels, their frames taken in
// turn, each hearing and saving exactly what it would alone. Whatever a game keeps class-wide
// (the bus and its listeners, the task counters, the instances, the flags) is its own engine's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "tests/support/recording.h"

namespace {

struct Play {
    int level;
    const char* mode;
    float throttle, steer;  // held from the first frame on
    const char* vehicle;    // taken to the route's next checkpoint now and then
};

// One game: a level started as the menus leave it, its bus, trace and log written down.
struct Game {
    GameWorld world;
    gwtest::Recording heard;

    explicit Game(const Play& p) : play_(p) {
        heard.attach(world.engine);
        gw::Store& store = world.engine.store();
        store.setInt("levelno", p.level);
        store.setInt("unlocklevelno", 15);
        store.setString("Mode_selection", p.mode);
        store.setString("unlockvideo", "false");
        world.engine.loadSceneNow(4);
        world.engine.input().setAxis("Vertical", p.throttle);
        world.engine.input().setAxis("Horizontal", p.steer);
    }
    void frame() {
        world.engine.frame(1.0 / 60.0);
        // Past the objective and the help as a player taps through them, from outside the
        // frame, as a window does.
        if (++frames_ % 30 == 0)
            for (const char* name : {"ObjectiveOk", "ButtonsSteer", "HelpClose"})
                if (gw::GameObject* o = world.engine.find(name))
                    if (auto* b = o->getComponent<gw::Button>()) b->click();
        if (frames_ % 90 == 0) toNextCheckPoint();
    }

private:
    // Where the route goes on: its first checkpoint still shown, else its parking zone.
    gw::GameObject* nextStop() const {
        gw::GameObject* levels = world.engine.find("Levels");
        if (!levels || static_cast<std::size_t>(play_.level) > levels->childCount()) return nullptr;
        gw::GameObject* site = levels->child(static_cast<std::size_t>(play_.level - 1));
        if (gw::GameObject* route = site->findChild("CheckPoints"))
            for (gw::GameObject* c : route->children())
                if (c->activeSelf()) return c;
        return site->findChild("ParkingZone");
    }
    void toNextCheckPoint() {
        gw::GameObject* vehicle = world.engine.find(play_.vehicle);
        gw::GameObject* to = nextStop();
        if (!vehicle || !to) return;
        vehicle->transform().setPosition(to->transform().position());
        vehicle->transform().setRotation(to->transform().rotation());
        if (auto* body = vehicle->getComponent<gw::Rigidbody>()) {
            body->setVelocity({});
            body->setAngularVelocity({});
        }
        world.physics.sync();
    }

    Play play_;
    int frames_ = 0;
};

constexpr int kFrames = 1500;  // 25 s: cut scene, objective, driving off, timers

std::vector<std::string> alone(const Play& p) {
    Game g(p);
    for (int i = 0; i < kFrames; ++i) g.frame();
    return g.heard.lines;
}

TEST(TwoGames, InterleavedFramesGiveEachTheTranscriptItHasAlone) {
    const Play plays[][2] = {
        {{1, "CareerMode", 1, 0, "DumperTruck"}, {7, "RainyMode", 1, 0.4f, "Excavator"}},
        {{4, "CareerMode", 0.6f, -0.3f, "DumperTruck"}, {2, "RainyMode", 1, 0, "DumperTruck"}},
    };
    for (const auto& pair : plays) {
        SCOPED_TRACE("levels " + std::to_string(pair[0].level) + " and " +
                     std::to_string(pair[1].level));
        const std::vector<std::string> first = alone(pair[0]);
        const std::vector<std::string> second = alone(pair[1]);
        ASSERT_NE(first, second) << "two different games, or the test proves nothing";

        // The second is made while the first is already set up, and they go frame by frame.
        auto a = std::make_unique<Game>(pair[0]);
        auto b = std::make_unique<Game>(pair[1]);
        for (int i = 0; i < kFrames; ++i) {
            a->frame();
            b->frame();
        }
        EXPECT_EQ(a->heard.lines, first);
        EXPECT_EQ(b->heard.lines, second);
    }
}

// One game ending while the other plays on leaves the other as it was: the first's components
// go with their own game's values.
TEST(TwoGames, OneEndingMidwayLeavesTheOtherAsAlone) {
    const Play stays{2, "CareerMode", 1, 0.2f, "DumperTruck"};
    const std::vector<std::string> expected = alone(stays);
    auto going = std::make_unique<Game>(Play{5, "RainyMode", 1, 0, "DumperTruck"});
    Game b(stays);
    for (int i = 0; i < kFrames; ++i) {
        if (going) going->frame();
        if (i == kFrames / 3) going.reset();
        b.frame();
    }
    EXPECT_EQ(b.heard.lines, expected);
}

}  // namespace
