// Level setup for every level number, the fallback and numbers outside the scene, the modes,
// the start pose and the checkpoint route.
#include "core/LevelManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "LevelFixture.h"

namespace {

using levelfixture::LevelFlowTest;
using levelfixture::samePose;
using levelfixture::SiteOptions;
using Names = std::set<std::string>;
using Raises = std::vector<std::string>;

// Spells the raise as the recording writes it: event name, then the payload, with text in quotes.
// Spaces count, so the trailing ones in some table texts must match too.
std::string objective(const std::string& text) {
    return "ObjectiveDialogeEvent true \"" + text + "\"";
}
// The two raises that choosing a vehicle leaves on the bus: the request with its index, then the
// announcement with the path of the chosen object. Index 0 gives the dumper, and other values give
// the excavator, so callers pass 0 or 1.
Raises vehicle(int index) {
    return {"VehicleChangeEvent " + std::to_string(index),
            std::string("SwitchVehicleControlsEvent Vehicles/") +
                (index == 0 ? "Dumper" : "Excavator")};
}
// Joins the parts in the order given. An empty part adds nothing, which is how a level without a
// vehicle event fits the same expression.
Raises concat(std::initializer_list<Raises> parts) {
    Raises out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// What levels 3 and 7 raise after their vehicle event. The lists are compared as vectors, so the
// order here is part of the expectation.
const Raises kToolControls = {"SwitchToolControlsEvent true", "ToolSelectEvent 1",
                              "DumperUpperColliderEvent true", "HowToplayDialogeEvent false"};

// Both markers are negative so that they cannot be taken for the vehicle indexes 0 and 1. This one
// reaches the `chosen >= 0` check as it is and yields no vehicle raises.
constexpr int kNone = -1;
// Replaced in the test by the index that was really raised, before any expectation is built from
// it.
constexpr int kRandom = -2;

// One row of expected results. The total of both task kinds has no column, because the test
// derives it as their sum.
struct LevelCase {
    int levelno;
    std::string text;
    // 0 for the dumper, 1 for the excavator, or one of the two markers above.
    int vehicle;
    // Everything raised after the objective and the vehicle event.
    Raises further;
    // Shown after the setup, apart from the random vehicle of the fallback.
    Names shown;
    // Task totals per vehicle kind. The running counts are expected to be 0 in each row and so are
    // not listed.
    int dumperTotal, excavatorTotal;
    // The extra vehicle the follow camera is pointed at, if any.
    std::string followed;
};

// Texts shared by several rows. These strings and kDriveBase must stay above kLevels: within one
// source file such globals are built from top to bottom, and the table copies them while it is
// being built.
const std::string kDig = "Dig up the surface and pour it into dumper truck";
const std::string kSand = "Drive the dumper truck and dump the sand on another site.";
const std::string kOther = "Drive the Excavator for other Construction site";
const std::string kFree = "Drive CareFully and Explore the dangerous track!";

// Follow_Cam is shown when the manager is enabled for levels up to 10 and 12; NewLevelsPos0
// starts shown.
const Names kDriveBase = {"Follow_Cam", "NewLevelsPos0"};
// Takes the base by value, so the insertions go into a copy and kDriveBase stays the same for the
// next row.
Names with(Names base, std::initializer_list<std::string> more) {
    base.insert(more.begin(), more.end());
    return base;
}

// Fields run in the order of LevelCase: number, text, vehicle, further raises, shown names, dumper
// total, excavator total, followed vehicle. N_V_control is left out of the names because the test
// adds it to each row. Rows 16 and INT_MAX lack Follow_Cam, while 0 and the negative numbers have
// it, since those still count as "up to 10".
const std::vector<LevelCase> kLevels = {
    {1,
     "Park the Dumper truck on contruction site.",
     0,
     {},
     with(kDriveBase, {"Level1", "Dumper"}),
     1,
     0,
     ""},
    {2,
     "Park the Excavator machine on contruction site.",
     1,
     {},
     with(kDriveBase, {"Level2", "Excavator"}),
     0,
     1,
     ""},
    {3, kDig, 1, kToolControls, with(kDriveBase, {"Level3", "Excavator", "Dumper"}), 0, 1, ""},
    {4, kSand, 0, {"DumperSandScaleEvent"}, with(kDriveBase, {"Level4", "Dumper"}), 2, 0, ""},
    {5, kOther, 1, {}, with(kDriveBase, {"Level5", "Excavator"}), 0, 1, ""},
    {6,
     "Drive Dumper with Concrete Pipes",
     0,
     {"DumperpipesEvent true"},
     with(kDriveBase, {"Level6", "Dumper"}),
     1,
     0,
     ""},
    {7, kDig, 1, kToolControls, with(kDriveBase, {"Level7", "Excavator", "Dumper"}), 0, 1, ""},
    {8, kSand, 0, {"DumperSandScaleEvent"}, with(kDriveBase, {"Level8", "Dumper"}), 2, 0, ""},
    {9, kOther, 1, {}, with(kDriveBase, {"Level9", "Excavator"}), 0, 1, ""},
    {10,
     "Drive Dumper with Concrete Pipes and Stones ",
     0,
     {"DumperStonesEvent true"},
     with(kDriveBase, {"Level10", "Dumper"}),
     1,
     0,
     ""},
    {11,
     "Park the New Dumper on Material site ",
     kNone,
     {},
     {"Level11", "Steering", "Follow_Cam", "NewLevelsPos0", "NewDumper0", "NewLevels0"},
     1,
     0,
     "NewDumper0"},
    {12,
     "Pick up Stone and put it into Dumper Truck.",
     1,
     {},
     with(kDriveBase, {"Level12", "Excavator", "arrowEnd12", "Dumpar_Control", "Dummy_Dumper",
                       "NewLevels3", "NewLevelsPos4", "NewDumper2"}),
     0,
     0,
     ""},
    {13,
     "Park the Mixture Machine on Plant site ",
     kNone,
     {},
     {"Level13", "Steering", "Follow_Cam", "NewLevelsPos1", "NewDumper1", "NewLevels1"},
     1,
     0,
     "NewDumper1"},
    {14,
     "Drive Dumper Loaded with  Stones  ",
     kNone,
     {},
     {"Level14", "Steering", "Follow_Cam", "NewLevelsPos0", "NewLevelsPos3", "NewDumper0",
      "NewLevels4", "Stones"},
     1,
     0,
     "NewDumper0"},
    {15,
     "Park the Mixture Truck on Construction site ",
     kNone,
     {},
     {"Level15", "Steering", "Follow_Cam", "NewLevelsPos2", "NewDumper1", "NewLevels2"},
     1,
     0,
     "NewDumper1"},
    // The fallback, and numbers that address no level child and no route.
    {16, kFree, kRandom, {}, {"Steering", "NewLevelsPos0"}, 1000, 1000, ""},
    {0, kFree, kRandom, {}, {"Steering", "NewLevelsPos0", "Follow_Cam"}, 1000, 1000, ""},
    {-1, kFree, kRandom, {}, {"Steering", "NewLevelsPos0", "Follow_Cam"}, 1000, 1000, ""},
    {INT_MIN, kFree, kRandom, {}, {"Steering", "NewLevelsPos0", "Follow_Cam"}, 1000, 1000, ""},
    {INT_MAX, kFree, kRandom, {}, {"Steering", "NewLevelsPos0"}, 1000, 1000, ""},
};

// GoogleTest finds this by argument lookup and uses it to describe a failing row by its level
// number instead of dumping the whole struct.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "levelno " << c.levelno;
}

class LevelSetup : public LevelFlowTest, public ::testing::WithParamInterface<LevelCase> {};

// Loads the level once and compares everything the setup leaves behind with the row: raises,
// visible objects, counters, start pose, camera target and routes. The fixture presets the
// counters to 7, so a value the setup forgot to write shows up as a mismatch.
TEST_P(LevelSetup, RaisesShowsPlacesAndCountsAsTheTableSays) {
    const LevelCase& c = GetParam();
    startLevel(c.levelno);

    // The vehicle event of the fallback carries a random 0 or 1.
    int chosen = c.vehicle;
    if (c.vehicle == kRandom) {
        ASSERT_GE(bus.lines.size(), 2u);
        ASSERT_TRUE(bus.lines[1] == "VehicleChangeEvent 0" ||
                    bus.lines[1] == "VehicleChangeEvent 1")
            << bus.lines[1];
        // The assertion above has limited the last character to '0' or '1', so subtracting '0'
        // gives the index itself.
        chosen = bus.lines[1].back() - '0';
    }
    Raises expected = {objective(c.text)};
    if (c.levelno == 12) {
        expected = concat({expected, c.further, vehicle(chosen)});
    } else {
        // With kNone the middle part is empty. Level 11 therefore expects the objective alone,
        // while level 3 expects one objective, two vehicle raises and four tool raises, seven in
        // all.
        expected = concat({expected, chosen >= 0 ? vehicle(chosen) : Raises{}, c.further});
    }
    // Comparing the whole list also catches a raise too many or one in the wrong place.
    EXPECT_EQ(bus.lines, expected);

    Names shown = c.shown;
    // Shown in each row whatever the level, hence added here rather than repeated in the table.
    shown.insert("N_V_control");
    if (c.vehicle == kRandom) shown.insert(chosen == 0 ? "Dumper" : "Excavator");
    // Both sides are sets, so this says nothing about the order of showing;
    // TheSetupShowsThingsInTheOrderOfTheTable covers that.
    EXPECT_EQ(site.shown(), shown);

    EXPECT_EQ(LevelManager::dumperTotalTasks, c.dumperTotal);
    EXPECT_EQ(LevelManager::excavatorTotalTasks, c.excavatorTotal);
    // For the fallback rows this is 1000 + 1000 = 2000.
    EXPECT_EQ(LevelManager::totalTasks, c.dumperTotal + c.excavatorTotal);
    EXPECT_EQ(LevelManager::dumperTasks, 0);
    EXPECT_EQ(LevelManager::excavatorTasks, 0);

    // Guards the index `levelno - 1` below. The scene has fifteen level children, and rows such as
    // INT_MIN or 16 must not reach into that list.
    bool inScene = c.levelno >= 1 && c.levelno <= 15;
    // Stays null for levels that choose neither player vehicle, and both pose checks are then
    // skipped.
    gw::GameObject* player = chosen == 0 ? site.dumper : chosen == 1 ? site.excavator : nullptr;
    if (player && inScene) {
        // Compares world poses, because the vehicle and its start marker hang under different
        // parents.
        EXPECT_TRUE(samePose(*player, *site.levels[c.levelno - 1]->findChild("vehiclepos")));
        EXPECT_EQ(player->tag(), "NewPlayer");
        // The start pose listener also stores the common parent of the player vehicles in this
        // field.
        EXPECT_EQ(site.lm->vehicles.get(), site.vehicles);
    }
    if (player && !inScene) {
        // No start pose: the vehicle stays where the scene put it.
        EXPECT_EQ(player->transform().localPosition(),
                  (chosen == 0 ? gw::Vec3{1, 0, 0} : gw::Vec3{2, 0, 0}));
    }

    auto* follow = site.byName("Follow_Cam")->getComponent<gw::FollowCamera>();
    // The camera starts without a target, so an empty name in the row means the setup must leave
    // it null.
    EXPECT_EQ(follow->target.get(), c.followed.empty() ? nullptr : site.byName(c.followed));

    // Route reset: only the first checkpoint of this level's route shows; other routes and
    // numbers without a route are left alone.
    for (int r = 1; r <= 15; ++r) {
        gw::GameObject* route = site.routes[r - 1];
        // A number outside 1 to 15 equals no r, so for those rows every route must still be as
        // built: first checkpoint hidden, second shown.
        bool reset = r == c.levelno;
        EXPECT_EQ(route->child(0)->activeSelf(), reset) << "route " << r;
        EXPECT_EQ(route->child(1)->activeSelf(), !reset) << "route " << r;
    }
}

// Test names may hold only letters, digits and underscores, so a minus sign has to be spelled out.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSetup, ::testing::ValuesIn(kLevels),
                         [](const auto& tested) {
                             // Widened before the sign is changed: -INT_MIN does not fit in an
                             // int. As a long long it gives levelMinus2147483648.
                             long long n = tested.param.levelno;
                             return n < 0 ? "levelMinus" + std::to_string(-n)
                                          : "level" + std::to_string(n);
                         });

// Levels 11 to 15 use vehicles that are not in the Player list, so they are placed on their own
// markers instead of on a vehiclepos.
TEST_F(LevelFlowTest, ExtraVehiclesStandOnTheirMarkers) {
    struct Case {
        int levelno;
        // Indexes into NewDumper and NewLevelsPos. Each marker has its own place and heading, for
        // example marker 4 at x = 54 turned by 150 degrees, so a wrong index can't pass.
        int vehicle, marker;
    };
    for (Case c :
         {Case{11, 0, 0}, Case{12, 2, 4}, Case{13, 1, 1}, Case{14, 0, 3}, Case{15, 1, 2}}) {
        SCOPED_TRACE(c.levelno);
        startLevel(c.levelno);
        EXPECT_TRUE(
            samePose(*site.lm->NewDumper[c.vehicle].get(), *site.lm->NewLevelsPos[c.marker].get()));
    }
}

// Notes the name of its object each time the object is shown.
class ShowOrder : public gw::Component {
    GW_COMPONENT(ShowOrder)
public:
    // One list shared by the components on all objects, since the order between objects is what
    // matters. It outlives the scene and must be cleared for each case.
    static std::vector<std::string> shown;
    void OnEnable() override { shown.push_back(gameObject().name()); }
};
std::vector<std::string> ShowOrder::shown;

// The further setup shows things in the table's order; what a site or camera does when it is
// shown may depend on what is already there.
TEST_F(LevelFlowTest, TheSetupShowsThingsInTheOrderOfTheTable) {
    struct Case {
        int levelno;
        std::vector<std::string> order;
    };
    // Steering is absent because the fixture shows it from the start. Follow_Cam comes first where
    // enabling the manager shows it, and later where the further setup does, as in level 11.
    const std::vector<Case> cases = {
        {1, {"Follow_Cam", "N_V_control", "Level1", "Dumper"}},
        {3, {"Follow_Cam", "N_V_control", "Level3", "Excavator", "Dumper"}},
        {7, {"Follow_Cam", "N_V_control", "Level7", "Excavator", "Dumper"}},
        {11, {"N_V_control", "Level11", "NewLevelsPos0", "NewDumper0", "NewLevels0", "Follow_Cam"}},
        {12,
         {"Follow_Cam", "N_V_control", "Level12", "arrowEnd12", "Dumpar_Control", "Dummy_Dumper",
          "NewLevels3", "NewLevelsPos4", "NewDumper2", "Excavator"}},
        {13, {"N_V_control", "Level13", "NewLevelsPos1", "NewDumper1", "Follow_Cam", "NewLevels1"}},
        {14,
         {"N_V_control", "Level14", "NewLevelsPos3", "NewDumper0", "Follow_Cam", "NewLevels4",
          "Stones"}},
        {15, {"N_V_control", "Level15", "NewLevelsPos2", "NewDumper1", "Follow_Cam", "NewLevels2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelno);
        SiteOptions opt;
        // Runs at the end of the scene building, when all tracked objects exist but the level
        // setup has not yet shown anything.
        opt.after = [this](gw::Engine&) {
            // The fixture starts this marker shown. Hidden here, it is noted when level 11 shows
            // it, between Level11 and NewDumper0.
            site.lm->NewLevelsPos[0]->setActive(false);
            // Only hidden objects get the component, because adding it to a shown one would note a
            // name that the setup did not show.
            for (auto* o : site.tracked)
                if (!o->activeSelf()) o->addComponent<ShowOrder>();
            // Drops the names the previous case left in the shared list.
            ShowOrder::shown.clear();
        };
        startLevel(c.levelno, opt);
        EXPECT_EQ(ShowOrder::shown, c.order);
    }
}

// Level 3 places the dumper by local pose and freezes it at once; level 7 places it by world
// pose and freezes it one second into the level.
TEST_F(LevelFlowTest, DiggingLevelsPlaceAndFreezeTheDumperToBeFilled) {
    startLevel(3);
    auto* dumperpos = site.levels[2]->findChild("dumperpos");
    // Local poses are equal but world poses are not: with local position (3, 0, 4) under Vehicles
    // at x = 100 the dumper stands at x = 103, far from the marker below Level3.
    EXPECT_EQ(site.dumper->transform().localPosition(), dumperpos->transform().localPosition());
    EXPECT_LT(gw::angleBetween(site.dumper->transform().localRotation(),
                               dumperpos->transform().localRotation()),
              0.05f);
    EXPECT_EQ(site.dumper->getComponent<gw::Rigidbody>()->constraints(),
              gw::RigidbodyConstraints::FreezeAll);

    // Loads a fresh scene, so the dumper and its body have to be looked up again; the pointers
    // from level 3 must not be used.
    startLevel(7);
    EXPECT_TRUE(samePose(*site.dumper, *site.levels[6]->findChild("dumperpos")));
    auto* body = site.dumper->getComponent<gw::Rigidbody>();
    EXPECT_EQ(body->constraints(), gw::RigidbodyConstraints::None);
    // With the frame startLevel already ran this makes 55 frames, about 0.92 s, just short of the
    // freeze.
    engine.runFrames(54);  // 0.9 s
    EXPECT_EQ(body->constraints(), gw::RigidbodyConstraints::None);
    // Now 64 frames, about 1.07 s, have passed and the delayed freeze is due.
    engine.runFrames(9);
    EXPECT_EQ(body->constraints(), gw::RigidbodyConstraints::FreezeAll);
}

// Runs up to 16 so that the fallback is covered as well as the fifteen table levels.
TEST_F(LevelFlowTest, TheDumperCannotTipInTheDiggingLevels) {
    for (int level = 1; level <= 16; ++level) {
        SCOPED_TRACE(level);
        startLevel(level);
        EXPECT_EQ(site.dumper->getComponent<DumperToolWorking>()->enabled(),
                  level != 3 && level != 7);
    }
}

// A scene with fewer level children than the level number: the table row still applies, but
// there is no site to show and no start pose to take.
TEST_F(LevelFlowTest, ALevelNumberBeyondTheLevelChildrenShowsNoSiteAndKeepsThePose) {
    // Five children against level number 7: the row for 7 exists, but the child it would address
    // does not.
    SiteOptions opt;
    opt.levelChildren = 5;
    startLevel(7, opt);
    // The same raises as in the complete scene, so a missing site must not cut the setup short.
    EXPECT_EQ(bus.lines, concat({{objective(kDig)}, vehicle(1), kToolControls}));
    for (auto* level : site.levels) EXPECT_FALSE(level->activeSelf()) << level->name();
    // Both vehicles keep the local positions given by the fixture, since neither vehiclepos nor
    // dumperpos can be found.
    EXPECT_EQ(site.excavator->transform().localPosition(), (gw::Vec3{2, 0, 0}));
    EXPECT_EQ(site.dumper->transform().localPosition(), (gw::Vec3{1, 0, 0}));
    EXPECT_EQ(LevelManager::totalTasks, 1);
}

// Lists the scene left short are skipped like missing references.
TEST_F(LevelFlowTest, MissingListEntriesAreSkipped) {
    SiteOptions opt;
    // Leaves NewDumper, NewLevels and NewLevelsPos empty, so each index that levels 11 to 15 use
    // lies past the end.
    opt.emptyLists = true;
    for (int level : {11, 12, 13, 14, 15}) {
        SCOPED_TRACE(level);
        // Without this the raises of the previous level would satisfy the check for a non-empty
        // recording.
        bus.clear();
        startLevel(level, opt);
        ASSERT_FALSE(bus.lines.empty());
        EXPECT_EQ(LevelManager::instance.get(), site.lm);
    }
}

TEST_F(LevelFlowTest, StartSetsTheInstanceTimeScaleAndFindsTheVehicleSounds) {
    // A paused game left over from before: the setup has to put the time scale back to 1.
    engine.setTimeScale(0);
    startLevel(2);
    EXPECT_EQ(LevelManager::instance.get(), site.lm);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    // The fixture leaves this field unset and merely creates the object, so the manager must have
    // found it itself.
    EXPECT_EQ(site.lm->vehicleSounds.get(), site.audio);
    EXPECT_TRUE(site.byName("N_V_control")->activeSelf());

    // The next level scene takes over; a scene without a level leaves nothing dangling.
    startLevel(5);
    // The scene builder replaced `site`, so this compares with the manager of the new scene, not
    // the first one.
    EXPECT_EQ(LevelManager::instance.get(), site.lm);
    int empty = engine.scenes().add("Empty", [](gw::Engine&) {});
    // Unloading the level destroys its manager, and the instance must then read as null rather
    // than point at the old one.
    engine.loadSceneNow(empty);
    EXPECT_EQ(LevelManager::instance.get(), nullptr);
}

struct ModeCase {
    std::string mode;
    // Each mode is tried from both states. An object that ends the same from either start was set
    // by the mode; one that keeps its start state was left alone, like CarrierEnv in RainyMode.
    bool initially;
    // Rain, DimLight, HightLight, rainEnv, CarrierEnv after the setup.
    std::array<bool, 5> after;
    bool rainSound;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "\"" << c.mode << "\" with everything " << (c.initially ? "shown" : "hidden");
}

class Modes : public LevelFlowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, DressTheSceneAndStartTheRainSound) {
    const ModeCase& c = GetParam();
    // Stored before the scene is loaded, because the setup reads the mode while it runs.
    store().setString("Mode_selection", c.mode);
    SiteOptions opt;
    // Holds the parameter by reference, which is fine because the builder runs inside startLevel,
    // while the test is still active.
    opt.after = [&c](gw::Engine& e) {
        for (const char* n : {"Rain", "DimLight", "HightLight", "rainEnv", "CarrierEnv"})
            e.findIncludingInactive(n)->setActive(c.initially);
    };
    startLevel(1, opt);
    std::array<bool, 5> after{};
    int i = 0;
    // Must keep the order of ModeCase::after, as the results are matched by position alone.
    for (const char* n : {"Rain", "DimLight", "HightLight", "rainEnv", "CarrierEnv"})
        after[i++] = site.byName(n)->activeSelf();
    EXPECT_EQ(after, c.after);
    // The rain sound has to come before the objective, so looking at the first raise is enough.
    bool sound = !bus.lines.empty() && bus.lines.front() == "RainAndThunderSoundEvent true";
    EXPECT_EQ(sound, c.rainSound);
}

// Modes match by exact text: the empty value and "rainymode" change none of the five objects,
// whichever state they start in.
INSTANTIATE_TEST_SUITE_P(
    Dressing, Modes,
    ::testing::Values(ModeCase{"RainyMode", false, {true, true, false, true, false}, true},
                      ModeCase{"RainyMode", true, {true, true, false, true, true}, true},
                      ModeCase{"CareerMode", false, {false, false, true, false, true}, false},
                      ModeCase{"CareerMode", true, {false, false, true, true, true}, false},
                      // A fresh install, and a value that is close but not the same text.
                      ModeCase{"", false, {false, false, false, false, false}, false},
                      ModeCase{"", true, {true, true, true, true, true}, false},
                      ModeCase{"rainymode", true, {true, true, true, true, true}, false}));

TEST_F(LevelFlowTest, ArrowOfLevel12GoesFourSecondsAfterItIsAskedToGo) {
    // The hiding depends on the level number, so level 5 serves as the counterexample in which the
    // arrow stays.
    for (int level : {12, 5}) {
        SCOPED_TRACE(level);
        startLevel(level);
        auto* arrow = site.byName("arrowEnd12");
        // Level 12 shows the arrow in its setup but level 5 does not, so it is shown by hand to
        // give both the same start.
        arrow->setActive(true);
        engine.registry().call(*site.lm, "Arrow13Off", {}, engine.log());
        engine.runFrames(234);  // 3.9 s
        EXPECT_TRUE(arrow->activeSelf());
        // 234 + 12 = 246 frames, about 4.1 s, which is just past the delay.
        engine.runFrames(12);
        EXPECT_EQ(arrow->activeSelf(), level != 12);
    }
}

TEST_F(LevelFlowTest, CheckpointsAreRevealedOneByOneAndTheEndRaisesNothing) {
    // A route of one checkpoint ends at the first call; three also cover the steps in between.
    for (int length : {1, 3}) {
        SCOPED_TRACE(length);
        SiteOptions opt;
        opt.routeLength = length;
        startLevel(2, opt);
        gw::GameObject* route = site.routes[1];
        bus.clear();
        // Goes two calls past the last checkpoint to show that further calls at the end change
        // nothing.
        for (int reached = 0; reached < length + 2; ++reached) {
            // The vehicle's trigger handler hides what it entered before moving on.
            if (reached < length) {
                ASSERT_TRUE(route->child(reached)->activeSelf());
                route->child(reached)->setActive(false);
            }
            // With three checkpoints the first call shows CP1, the second CP2, and from the third
            // on none is shown, because `reached + 1` then lies outside the route.
            site.lm->NextCheckPointOnFunc();
            for (int k = 0; k < length; ++k)
                EXPECT_EQ(route->child(k)->activeSelf(), k == reached + 1)
                    << "after " << reached + 1 << " reached, checkpoint " << k;
        }
        EXPECT_TRUE(bus.lines.empty());
    }
}

TEST_F(LevelFlowTest, DisablingAndEnablingAgainLeavesOneStartPoseListener) {
    startLevel(2);
    // Switches off both the object and the component, as either one has to remove the listener and
    // put it back.
    for (int i = 0; i < 3; ++i) {
        site.root->setActive(false);
        site.root->setActive(true);
        site.lm->setEnabled(false);
        site.lm->setEnabled(true);
    }
    // With the manager off the raise below must do nothing. A listener left over from the loop
    // would fill `vehicles` again and move the dumper.
    site.lm->setEnabled(false);
    site.lm->vehicles.reset();
    site.dumper->transform().setLocalPosition({1, 0, 0});
    EventManager::SwitchVehicleControlsEvent.Raise(site.dumper);
    EXPECT_EQ(site.lm->vehicles.get(), nullptr);
    EXPECT_EQ(site.dumper->transform().localPosition(), (gw::Vec3{1, 0, 0}));

    // Enabling once more must bring the listener back, so the same raise now stores the parent and
    // places the dumper.
    site.lm->setEnabled(true);
    EventManager::SwitchVehicleControlsEvent.Raise(site.dumper);
    EXPECT_EQ(site.lm->vehicles.get(), site.vehicles);
    EXPECT_TRUE(samePose(*site.dumper, *site.levels[1]->findChild("vehiclepos")));
}

TEST_F(LevelFlowTest, ALevelWithoutARouteEntryOrCheckpointsIsLeftAlone) {
    startLevel(4);
    // Cleared after the setup has reset the route, so the checks below expect that state
    // unchanged: first shown, second hidden.
    site.lm->checkPointParents.clear();
    site.lm->NextCheckPointOnFunc();
    EXPECT_TRUE(site.routes[3]->child(0)->activeSelf());
    EXPECT_FALSE(site.routes[3]->child(1)->activeSelf());

    SiteOptions opt;
    // The route entry exists here but has no children, so the call has nothing it could show.
    opt.routeLength = 0;
    startLevel(4, opt);
    site.lm->NextCheckPointOnFunc();
    EXPECT_EQ(site.routes[3]->childCount(), 0u);
}

// Level numbers without a route entry: reaching a checkpoint shows nothing of any route.
TEST_F(LevelFlowTest, ReachingACheckpointOutsideTheRoutesTouchesNoRoute) {
    // Values next to both ends of the valid range, and the int limits, where `levelno - 1` or a
    // sum could leave the range of int.
    for (int levelno : {0, -1, 16, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(levelno);
        startLevel(levelno);
        // Repeated so that an advancing counter can't bring some route into reach either.
        for (int i = 0; i < 3; ++i) site.lm->NextCheckPointOnFunc();
        for (auto* route : site.routes) {
            EXPECT_FALSE(route->child(0)->activeSelf()) << route->name();
            EXPECT_TRUE(route->child(1)->activeSelf()) << route->name();
            EXPECT_TRUE(route->child(2)->activeSelf()) << route->name();
        }
    }
}

// The counter stops at the top of its range instead of wrapping to a negative index.
TEST_F(LevelFlowTest, TheCheckpointCounterDoesNotWrap) {
    startLevel(2);
    const gw::Field* counter = engine.registry().findField("LevelManager.checkPointCounter");
    ASSERT_NE(counter, nullptr);
    // Set through the registry, since no test could reach this value by passing checkpoints.
    counter->set(site.lm, INT_MAX);
    site.lm->NextCheckPointOnFunc();
    EXPECT_EQ(std::get<int>(counter->get(site.lm)), INT_MAX);
    // The route keeps what the setup left, as no checkpoint has such an index.
    EXPECT_TRUE(site.routes[1]->child(0)->activeSelf());
    EXPECT_FALSE(site.routes[1]->child(1)->activeSelf());
    EXPECT_FALSE(site.routes[1]->child(2)->activeSelf());
}

// Looks each name up as "LevelManager." plus the member, so renaming a registered member fails
// here by name.
TEST_F(LevelFlowTest, DesignNamesReachTheFieldsAndOperations) {
    startLevel(11);
    const gw::Registry& reg = engine.registry();
    for (const char* f : {"instance",
                          "dumperTasks",
                          "excavatorTasks",
                          "dumperTotalTasks",
                          "excavatorTotalTasks",
                          "totalTasks",
                          "Player",
                          "NewDumper",
                          "Follow_Cam",
                          "NewLevels",
                          "NewLevelsPos",
                          "Stones",
                          "NewdControl",
                          "Dumpar_Control",
                          "Dummy_Dumper",
                          "rainEnv",
                          "CarrierEnv",
                          "Steering",
                          "NewSetting",
                          "OldSetting",
                          "N_V_control",
                          "Tuch_Off",
                          "Rain",
                          "DimLight",
                          "HightLight",
                          "arrowEnd12",
                          "chkPointParticle",
                          "checkPointCounter",
                          "vehicleSounds",
                          "vehicles"})
        EXPECT_NE(reg.findField(std::string("LevelManager.") + f), nullptr) << f;
    for (const char* op :
         {"NextCheckPointOnFunc", "Arrow13Off", "arrowOff", "FreezeDumper", "SetMode"})
        EXPECT_NE(reg.findOperation(std::string("LevelManager.") + op), nullptr) << op;

    const gw::Field* total = reg.findField("LevelManager.totalTasks");
    // Class-wide fields are read without an object. Level 11 has one dumper task and no excavator
    // task, hence 1.
    EXPECT_EQ(std::get<int>(total->get(nullptr)), 1);
    const gw::Field* extra = reg.findField("LevelManager.NewDumper");
    // List fields are read by element, counted from 0.
    EXPECT_EQ(extra->at(site.lm, 1)->name(), "NewDumper1");
    const gw::Field* instance = reg.findField("LevelManager.instance");
    // The registry hands out the instance as the game object carrying the manager, not as the
    // component, so it is compared with the level root.
    EXPECT_EQ(std::get<gw::Ref<gw::GameObject>>(instance->get(nullptr)).get(), site.root);
}

}  // namespace
