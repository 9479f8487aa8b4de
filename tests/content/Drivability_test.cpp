// Every driving level can be finished at the wheel: a simple driver that only presses the
// on-screen race and turn buttons of a phone, aiming at the visible checkpoint and then the
// parking zone, reaches the parking scene and completes the level within the game time the
// level data states for a careful player, without ever touching the water beside the route; the
// tracked excavator never leans anywhere near tipping over on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameWorld.h"
#include "autopilot/AimAlong.h"
#include "autopilot/Autopilot.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/reflect.h"
#include "platform/store.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The parking scene at the end takes this much of a level's game time.
constexpr double kParkingScene = 6.9;
// The most a tracked machine may lean from upright on the way (degrees).
constexpr float kMostLean = 35;

struct Case {
    int level;
    const char* vehicle;
    // The object whose operations the buttons call, and how the machine is driven.
    const char* controls;
    bool tracked;
};

class Driver {
public:
    // `straight`: heads for the goal along the straight line from the start, ignoring the
    // checkpoints, and stays against whatever stops it.
    Driver(gw::Engine& e, const Case& c, bool straight = false)
        : e_(e), c_(c), straight_(straight) {}

    // Presses and releases the buttons for this frame, as a player's thumbs would.
    void steer() {
        gw::GameObject* vehicle = e_.find(c_.vehicle);
        gw::GameObject* target = nextTarget();
        if (!vehicle || !target) return;
        const gw::Vec3 here = vehicle->transform().position();
        if (leg_ != target) {
            legStart_ = leg_ ? leg_->transform().position() : here;
            leg_ = target;
        }
        // Along the road from the last gate to the next, a little ahead of the truck.
        gw::Vec3 to = autopilot::aimAlong(legStart_, target->transform().position(), here) - here;
        gw::Vec3 f = vehicle->transform().forward();
        float side = f.z * to.x - f.x * to.z;  // > 0: the target lies to the right
        float ahead = f.x * to.x + f.z * to.z;
        float len = std::sqrt(to.x * to.x + to.z * to.z);
        int turn = 0;
        if (len > 0.01f && (std::fabs(side) / len > 0.12f || ahead < 0)) turn = side > 0 ? 1 : -1;
        // Like a careful driver: keep to a steady pace, slower while turning, braking a heavy
        // truck down to that pace before turning it hard.
        bool race = true, slow = false;
        if (!c_.tracked)
            if (auto* body = vehicle->getComponent<gw::Rigidbody>()) {
                race = body->speed() < (turn != 0 ? 4.0f : 8.0f);
                slow = turn != 0 && body->speed() > 4.5f;
                // Run into a fence: back away a little, steering the other way, and go again.
                const bool pushing = racing_ && body->speed() < 0.3f;
                stuckFor_ = pushing ? stuckFor_ + e_.time().deltaTime : 0;
                if (stuckFor_ > 1.5 && !straight_) {
                    backFor_ = 2.0;
                    stuckFor_ = 0;
                }
            }
        if (backFor_ > 0) {
            backFor_ -= e_.time().deltaTime;
            race = slow = false;
            turn = -turn;
        }
        const bool back = backFor_ > 0;
        if (back != reversing_) {
            press(back ? "ReversePressed" : "ReverseRelease", false);
            reversing_ = back;
            racing_ = false;
        }
        if (slow != braking_ && !c_.tracked) {
            press(slow ? "BreakPressed" : "BreakReleased", false);
            braking_ = slow;
        }
        if (!back && race != racing_) {
            if (c_.tracked)
                press("DriveForward", race);
            else
                press(race ? "RacePressed" : "RaceRelease", false);
            racing_ = race;
        }
        if (turn != turn_) {
            release();
            if (turn < 0) press("LeftTurn", true);
            if (turn > 0) press("RightTurn", true);
            turn_ = turn;
        }
    }

private:
    gw::GameObject* nextTarget() const {
        gw::GameObject* site = e_.find("Levels")->child(static_cast<std::size_t>(c_.level - 1));
        if (straight_) return site->findChild("ParkingZone");
        gw::GameObject* route = site->findChild("CheckPoints");
        for (std::size_t i = 0; i < route->childCount(); ++i)
            if (route->child(i)->activeSelf()) return route->child(i);
        return site->findChild("ParkingZone");
    }

    void press(const std::string& op, bool value) {
        gw::GameObject* o = e_.find(c_.controls);
        const std::string cls = c_.tracked ? "ExcavatorScript" : "GameController";
        gw::Component* comp = o ? o->findComponent(cls) : nullptr;
        ASSERT_NE(comp, nullptr) << c_.controls;
        gw::Arg arg = c_.tracked ? gw::Arg{value} : gw::Arg{};
        e_.registry().call(*comp, cls + "." + op, arg, e_.log());
    }

    void release() {
        if (c_.tracked) {
            press("LeftTurn", false);
            press("RightTurn", false);
        } else {
            press("Turnreleased", false);
        }
    }

    gw::Engine& e_;
    Case c_;
    bool straight_;
    bool racing_ = false;
    bool braking_ = false;
    bool reversing_ = false;
    gw::GameObject* leg_ = nullptr;  // the target of the leg being driven
    gw::Vec3 legStart_;
    double stuckFor_ = 0;
    double backFor_ = 0;
    int turn_ = 0;
};

class Drivability : public ::testing::TestWithParam<Case> {};

TEST_P(Drivability, ADriverOnTheButtonsCompletesTheLevel) {
    const Case& c = GetParam();
    GameWorld world;
    gw::Engine& e = world.engine;
    // On the phone the turn buttons steer; elsewhere the keyboard's axis does.
    e.device().setPlatform(gw::RuntimePlatform::Android);
    e.store().setString("unlockvideo", "false");
    e.store().setInt("levelno", c.level);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4);

    Driver driver(e, c);
    gw::GameObject* complete = e.find("HUDCanvas")->findChild("GameCompleteDialoge");
    gw::GameObject* fail = e.find("HUDCanvas")->findChild("GameFailDialoge");
    // The driver below is no faster than a careful player.
    const double budget = autopilot::budgetFor(c.level);
    double t = 0;
    // How far the machine leans from upright, the most over the drive (degrees).
    gw::GameObject* vehicle = e.find(c.vehicle);
    ASSERT_NE(vehicle, nullptr);
    float steepest = 0;
    double steepestAt = 0;
    for (; t < budget + 1 && !complete->activeSelf() && !fail->activeSelf(); t += kFrame) {
        driver.steer();
        e.runFrames(1, kFrame);
        const float lean =
            std::acos(std::clamp(vehicle->transform().up().y, -1.0f, 1.0f)) * 57.29578f;
        if (vehicle->activeInHierarchy() && lean > steepest) {
            steepest = lean;
            steepestAt = t;
        }
    }
    // A tracked machine of twenty tonnes never comes near tipping on a site's slopes.
    if (c.tracked) {
        EXPECT_LE(steepest, kMostLean)
            << "leaned " << steepest << " degrees at " << steepestAt << " s";
    }
    RecordProperty("steepest_lean", std::to_string(steepest));
    EXPECT_FALSE(fail->activeSelf()) << "drove into a failure at " << t << " s";
    EXPECT_TRUE(complete->activeSelf()) << "not finished after " << t << " s";
    EXPECT_LE(t, budget);
    RecordProperty("drive_seconds", std::to_string(t - kParkingScene));
    EXPECT_EQ(e.store().getInt("levelno"), c.level == 15 ? 1 : c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Drivability,
    ::testing::Values(
        Case{1, "DumperTruck", "HUDCanvas", false}, Case{2, "Excavator", "Excavator", true},
        Case{5, "Excavator", "Excavator", true}, Case{6, "DumperTruck", "HUDCanvas", false},
        Case{9, "Excavator", "Excavator", true}, Case{10, "DumperTruck", "HUDCanvas", false},
        Case{11, "NewDumper", "NewDumper", false}, Case{13, "Mixer", "Mixer", false},
        Case{14, "NewDumper", "NewDumper", false}, Case{15, "Mixer", "Mixer", false}),
    [](const auto& tested) { return "Level" + std::to_string(tested.param.level); });

// Where the road winds, the site's bounds keep a truck from cutting across to the goal: driven
// straight at it from the start, pedal down and steering only to face it, it has not reached the
// parking zone when the level's par time has run out (so skipping the checkpoints never beats
// par). Where the road is near enough straight, the straight line is the road.
struct StraightCase {
    Case drive;
    bool blocked;
};

class StraightDrive : public ::testing::TestWithParam<StraightCase> {};

bool inZone(gw::GameObject& zone, gw::Vec3 p) {
    auto* c = zone.getComponent<gw::BoxCollider>();
    if (!c) return false;
    const gw::Vec3 local =
        zone.transform().rotation().inverse() *
        (p - zone.transform().position() - zone.transform().rotation() * c->center());
    const gw::Vec3 half = c->size() * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.z) <= half.z;
}

TEST_P(StraightDrive, AtTheGoalFromTheStartIsBlockedWhereTheRoadWinds) {
    const StraightCase& c = GetParam();
    GameWorld world;
    gw::Engine& e = world.engine;
    e.device().setPlatform(gw::RuntimePlatform::Android);
    e.store().setString("unlockvideo", "false");
    e.store().setInt("levelno", c.drive.level);
    e.store().setString("Mode_selection", "CareerMode");
    world.load(4);
    Driver driver(e, c.drive, true);
    gw::GameObject* vehicle = e.find(c.drive.vehicle);
    gw::GameObject* site = e.find("Levels")->child(static_cast<std::size_t>(c.drive.level - 1));
    gw::GameObject* zone = site->findChild("ParkingZone");
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(zone, nullptr);
    const double par = autopilot::parFor(c.drive.level);
    ASSERT_GT(par, 0);
    bool reached = false;
    double t = 0;
    for (; t < par && !reached; t += kFrame) {
        driver.steer();
        e.runFrames(1, kFrame);
        reached = inZone(*zone, vehicle->transform().position());
    }
    const gw::Vec3 at = vehicle->transform().position();
    RecordProperty("reached_after", reached ? std::to_string(t) : "never");
    // Into the water on the way is stopped too: the level is lost.
    RecordProperty("failed",
                   e.find("HUDCanvas")->findChild("GameFailDialoge")->activeSelf() ? "yes" : "no");
    const gw::Vec3 start = site->findChild("vehiclepos")->transform().position();
    RecordProperty("metres_from_start", std::to_string(std::hypot(at.x - start.x, at.z - start.z)));
    EXPECT_EQ(reached, !c.blocked)
        << (reached ? "reached the goal after " + std::to_string(t) + " s"
                    : "stopped at " + std::to_string(at.x) + ", " + std::to_string(at.z));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, StraightDrive,
    ::testing::Values(StraightCase{{1, "DumperTruck", "HUDCanvas", false}, true},
                      StraightCase{{4, "DumperTruck", "HUDCanvas", false}, true},
                      StraightCase{{6, "DumperTruck", "HUDCanvas", false}, true},
                      StraightCase{{8, "DumperTruck", "HUDCanvas", false}, true},
                      StraightCase{{10, "DumperTruck", "HUDCanvas", false}, true},
                      StraightCase{{11, "NewDumper", "NewDumper", false}, true},
                      StraightCase{{13, "Mixer", "Mixer", false}, true},
                      StraightCase{{14, "NewDumper", "NewDumper", false}, true},
                      StraightCase{{15, "Mixer", "Mixer", false}, true},
                      StraightCase{{2, "Excavator", "Excavator", true}, true},
                      StraightCase{{5, "Excavator", "Excavator", true}, true},
                      StraightCase{{9, "Excavator", "Excavator", true}, true}),
    [](const auto& tested) { return "Level" + std::to_string(tested.param.drive.level); });

}  // namespace
