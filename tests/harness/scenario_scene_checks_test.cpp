// What a player sees, checked from a script: the terrain, events in order and counted, widgets,
// labels and toasts, lights, materials, animators, particles, colliders and bodies; and the
// commands that raise a bus event, show, hide, enable and disable, click the stand-in's ad, and
// run with a settings file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/scenario_cli.h"
#include "harness/scenario_runner.h"
#include "platform/device.h"
#include "platform/physics/physics.h"
#include "platform/reflect.h"
#include "platform/scenes.h"
#include "platform/terrain.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "services/ads_sdk.h"
#include "services/settings.h"
#include "tests/support/scripts.h"

namespace {

using namespace gw::scenario;

// Joins the two bus hooks: observeBus stores the run's listener here, and raiseEvent calls it with
// the event's name and its payload as text. That call is what turns a script's raise line into an
// event that later expect lines can find.
BusListener gBus;

// Draws one label per frame and shows toasts on request; opens the store page from settings.
class Painter : public gw::Component {
    GW_COMPONENT(Painter)
public:
    // The rectangle is x, y, width and height, and the label check compares them together with the
    // font size as "10 20 300 40 32". Nothing is drawn until a frame runs, so the scripts begin
    // with "frames 1".
    void OnGUI() override {
        gw::GuiStyle style;
        style.fontSize = 32;
        engine().gui().label({10, 20, 300, 40}, "Score 7", style);
    }
    // The toast checks repeat these values: 3 seconds at TopCenter.
    void Toast() {
        gw::Toast::Show(engine(), "Saved", 3, gw::Color{0, 0, 0, 1}, gw::ToastPosition::TopCenter);
    }
    // Initialization finishes later than this call, so the script waits for the "ad initialized"
    // record before it goes on to ShowBanner.
    void InitAds() {
        auto* ads = engine().service<gw::AdsSdk>();
        ads->setSdkKey("key");
        ads->initialize();
    }
    // Creates the banner before showing it, under the same unit id. The script sets banner fill
    // first and then waits for the loaded record, since the load does not finish within this call.
    void ShowBanner() {
        auto* ads = engine().service<gw::AdsSdk>();
        ads->createBanner(kUnit, gw::AdPosition::BottomCenter);
        ads->showBanner(kUnit);
    }
    void Store() {
        const gw::Settings* s = engine().service<gw::Settings>();
        // With no Settings service the text "none" is opened instead, which cannot satisfy the
        // script's url check.
        engine().device().openUrl(s ? s->links.storePage : std::string("none"));
    }
    static constexpr const char* kUnit = "0123456789abcdef";
    // The op names are what scripts write after the dot, as in "call Painter.Toast". Renaming one
    // breaks the scripts that call it.
    static void Describe(gw::ClassBuilder<Painter>& c) {
        c.op("Toast", &Painter::Toast);
        c.op("InitAds", &Painter::InitAds);
        c.op("ShowBanner", &Painter::ShowBanner);
        c.op("Store", &Painter::Store);
    }
};

// Says in the log what the events it hears carry.
class Listener : public gw::Component {
    GW_COMPONENT(Listener)
public:
    // Logs the component's own switching on and off, which is how a script sees that "disable
    // name:Ears Listener" and "enable name:Ears Listener" took effect.
    void OnEnable() override { engine().log("listener on"); }
    void OnDisable() override { engine().log("listener off"); }
};

// Builds the one scene the scripts run against. Many checks have a contrasting pair here, such as
// a playing and a still particle effect or a trigger and a solid collider. The numbers are
// repeated in the scripts and in the expected failure texts, so change them together.
void buildYard(gw::Engine& e) {
    auto& ground = e.createObject("Ground");
    // 10 x 10 units, 4 units of height range, a 4 x 4 weight map of two layers.
    auto data = std::make_shared<gw::TerrainData>(11, gw::Vec3{10, 4, 10}, 4, 2);
    // Heights are fractions of the range: 0.25 of 4 units is 1 everywhere, the value
    // "terrain-height 5 5 1" expects. The check against 1.2 passes only through its tolerance of
    // 0.25.
    data->setHeights(0, 0, gw::HeightBlock(11, 11, 0.25f));
    // One cell with two layers. Each cell is 10 / 4 = 2.5 units wide, so the scripts' point 8, 3
    // falls in column 3 (8 / 2.5 = 3.2) and row 1 (3 / 2.5 = 1.2). The point 1, 1 lies in an
    // unpainted cell, where layer 0 is expected at full weight.
    gw::AlphaBlock paint(1, 1, 2);
    // The two weights add up to 1.
    paint.at(0, 0, 0) = 0.25f;
    paint.at(0, 0, 1) = 0.75f;
    data->setAlphamaps(3, 1, paint);  // column 3, row 1: x 7.5..10, z 2.5..5
    ground.addComponent<gw::Terrain>(data);

    auto& canvas = e.createObject("Canvas");
    canvas.addComponent<gw::RectTransform>();
    auto& needle = e.createObject("Needle", &canvas);
    auto& rt = needle.addComponent<gw::RectTransform>();
    // The rect check expects 1050 550 20 80. Taking off half the size from a center at 1060, 590
    // gives that corner, which is this offset added to a parent center of 960, 540.
    rt.anchoredPosition = {100, 50};
    rt.sizeDelta = {20, 80};
    needle.transform().setEulerAngles({0, 0, 90});
    // A widget's own rotation is kept apart from the transform's: after this line the scripts
    // still expect "rotation" to be 0 0 90 while "widget-rotation" is -45, or 315, the same angle
    // a full turn on.
    rt.localRotationZ = -45;
    auto& play = e.createObject("Play", &canvas);
    play.addComponent<gw::RectTransform>();
    play.addComponent<gw::Button>();
    play.transform().setLocalScale({1.2f, 1.2f, 1});
    e.createObject("Painter").addComponent<Painter>();

    auto& lamp = e.createObject("Lamp");
    auto& light = lamp.addComponent<gw::Light>();
    light.intensity = 0.5f;
    light.color = {1, 0.5f, 0, 1};
    auto& road = e.createObject("Road");
    road.addComponent<gw::MeshRenderer>().material().mainTextureOffset = {0.25f, 0};
    // A child of Road, so its path is "Road/Arm". The scripts use that path both as a selector and
    // as the object in a raised payload.
    auto& arm = e.createObject("Arm", &road);
    arm.transform().setLocalEulerAngles({0, 0, 30});
    auto& anim = e.createObject("Door").addComponent<gw::Animator>();
    anim.addState(0, "Idle", 1);
    anim.addState(0, "Open", 1);
    // Plays the second state, so the state check cannot pass just because Open was added first.
    // Both states are on layer 0, so asking for layer 1 finds no state playing.
    anim.play("Open");
    anim.setBool("open", true);
    anim.setFloat("speed", 2.5f);
    auto& dust = e.createObject("Dust");
    // Only Dust is started; Smoke, next, has the same component but is never played, which gives
    // the particles check its "no" case.
    dust.addComponent<gw::ParticleEffect>().Play();
    e.createObject("Smoke").addComponent<gw::ParticleEffect>();

    auto& truck = e.createObject("Truck");
    truck.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 1, 1}});
    auto& body = truck.addComponent<gw::Rigidbody>();
    body.setIsKinematic(true);
    body.setCenterOfMass({0, -0.5f, 0.25f});
    // Two axes are joined as flags. The script names them as z then x and still passes, so the
    // check does not depend on their order.
    body.setConstraints(gw::RigidbodyConstraints::FreezeRotationX |
                        gw::RigidbodyConstraints::FreezeRotationZ);
    auto& zone = e.createObject("Zone");
    // The trigger sits on a child, yet the script asks about Zone itself: the check has to look
    // below the selected object to find it.
    e.createObject("Box", &zone)
        .addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 1, 1}, .trigger = true});
    auto& hidden = e.createObject("Hidden");
    // Starts inactive so that "show name:Hidden" has something to change.
    hidden.setActive(false);
    e.createObject("Ears").addComponent<Listener>();
}

// A two-event bus: the fixture's own, standing in for the game's.
std::vector<BusEventSpec> busEvents() {
    // Maps the names a script may write to the numbers the event carries: Busy travels as 2. A
    // name outside this list, such as Angry, is refused when the script is loaded.
    PayloadSlot mood{PayloadKind::Enum, {{"Calm", 1}, {"Busy", 2}}};
    // TimeUp carries nothing and Shout carries one value of each kind used here. Their order
    // matters: error messages count values from 1, and raiseEvent relies on the mood being the
    // sixth.
    return {{"TimeUp", {}},
            {"Shout",
             {{PayloadKind::Bool, {}},
              {PayloadKind::Int, {}},
              {PayloadKind::Float, {}},
              {PayloadKind::String, {}},
              {PayloadKind::Object, {}},
              mood}}};
}

// Turns a payload value into the text the event checks compare. An enum value arrives as an int
// and comes out as its number, so the caller has to put the name back.
std::string show(const PayloadValue& v) {
    struct V {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            // A stream prints 0.5 as "0.5" and 0 as "0", matching the scripts, where
            // std::to_string would give "0.500000".
            std::ostringstream os;
            os << f;
            return os.str();
        }
        // Strings are quoted, so a value with a space stays one word in the payload, and a bare x
        // in the script shows up as "x" in quotes.
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(gw::GameObject* o) const { return o ? o->path() : "null"; }
    };
    return std::visit(V{}, v);
}

// Describes the fixture game to the runner: its scene, its classes and its bus. Running a script
// uses all of it, while loading alone checks names against the classes and the event list.
GameHooks hooks() {
    GameHooks h;
    h.registerScenes = [](gw::Engine& e) { e.scenes().add("Yard", buildYard); };
    // Scripts can name only registered classes. "enable name:Ears Painter" therefore loads and
    // fails during the run, because Ears lacks that component, while "disable name:Ears Nothing"
    // is already refused at loading.
    h.registerClasses = [](gw::Registry& r) {
        r.add<Painter>();
        r.add<Listener>();
        r.add<gw::Light>();
        r.add<gw::Animator>();
        r.add<gw::ParticleEffect>();
    };
    // Each new run replaces the listener of the run before.
    h.observeBus = [](gw::Engine&, BusListener l) { gBus = std::move(l); };
    h.busEvents = busEvents;
    // Joins the values with single spaces. Raising Shout with true, -3, 0.5, "a b", the arm and
    // Busy gives: true -3 0.5 "a b" Road/Arm Busy. TimeUp has no values and passes an empty
    // payload.
    h.raiseEvent = [](gw::Engine&, const std::string& name,
                      const std::vector<PayloadValue>& values) {
        std::string payload;
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string shown = show(values[i]);
            // Index 5 exists only for Shout, whose sixth value is the mood, held as an int. An
            // event with another kind in that place would make std::get throw.
            if (i == 5) shown = std::get<int>(values[i]) == 2 ? "Busy" : "Calm";  // the mood
            payload += (payload.empty() ? "" : " ") + shown;
        }
        if (gBus) gBus(name, payload);
    };
    return h;
}

// Runs a script with a fresh set of hooks. Its lines are reported under the file name t.scn, which
// the failure prefixes rely on.
RunResult run(const std::string& text, RunOptions options = {}) {
    return gwtest::runScriptText(text, hooks(), options);
}

using gwtest::hasPart;
std::string dump(const RunResult& r) {
    return gwtest::transcriptText(r);
}

TEST(ScenarioSceneChecks, WhatThePlayerSeesHolds) {
    // Holds thirty expect lines, of which the last is meant to fail. The frame comes first so that
    // the label is drawn, and the toast is asked for just before it is checked. A rotation of -270
    // must pass as 90, since both are the same turn.
    RunResult r = run(R"(frames 1
expect terrain-height 5 5 1
expect terrain-height 5 5 1.2 0.25
expect terrain-layer 8 3 1 0.75
expect terrain-layer 8 3 0 0.25
expect terrain-layer 1 1 0 1
expect rect name:Needle 1050 550 20 80
expect widget-rotation name:Needle -45
expect widget-rotation name:Needle 315
expect rotation name:Needle 0 0 90
expect rotation name:Needle 0 0 -270
expect local-rotation path:Road/Arm 0 0 30
expect scale name:Play 1.2 1.2 1
expect label "Score 7"
expect label "Score 7" 10 20 300 40 32
call Painter.Toast
expect toast-on-screen "Saved"
expect toast-on-screen "Saved" 3 TopCenter
expect light name:Lamp 0.5
expect light name:Lamp 0.5 1 0.5 0
expect texture-offset name:Road 0.25 0
expect animator name:Door open true
expect animator name:Door speed 2.5
expect animator-state name:Door Open
expect animator-state name:Door Open 0
expect particles name:Dust yes
expect particles name:Smoke no
expect trigger name:Zone yes
expect trigger name:Truck no
expect center-of-mass name:Truck 0 -0.5 0.25
expect frozen name:Truck rotation-z rotation-x
expect frozen name:Ground none
)");
    // The last check fails: the ground has no body; it says so.
    EXPECT_EQ(r.passed, 29) << dump(r);
    EXPECT_EQ(r.failed, 1) << dump(r);
    EXPECT_TRUE(hasPart(r, "expect frozen name:Ground none: found Ground has no Rigidbody"))
        << dump(r);
}

// Checks that a failure quotes the script line and tells what the scene really held. Commands such
// as enable, show and ad-click report a failure in the same form as an expect line.
TEST(ScenarioSceneChecks, FailuresSayWhatWasFound) {
    struct Case {
        const char* line;
        const char* found;
    } cases[] = {
        {"expect terrain-height 5 5 2", "found 1"},
        {"expect terrain-layer 8 3 1 0", "found 0.75 in cell column 3 row 1"},
        {"expect terrain-layer 8 3 2 0", "found 2 paint layers"},
        {"expect rect name:Needle 0 0 20 80", "found 1050 550 20 80"},
        {"expect rect name:Lamp 0 0 1 1", "found Lamp has no RectTransform"},
        {"expect rotation name:Needle 0 0 0", "found 0 0 90"},
        {"expect widget-rotation name:Needle 45 1", "found -45"},
        {"expect widget-rotation name:Lamp 0", "found Lamp has no RectTransform"},
        {"expect local-rotation path:Road/Arm 0 0 0", "found 0 0 30"},
        {"expect scale name:Play 1 1 1", "found 1.2 1.2 1"},
        {"expect label \"Score 8\"", "found 1: \"Score 7\" at 10 20 300 40 size 32"},
        {"expect label \"Score 7\" 0 0 300 40", "\"Score 7\" at 10 20 300 40"},
        {"expect toast-on-screen \"Saved\"", "found no toast on screen"},
        {"expect light name:Lamp 1", "found 0.5 1 0.5 0 1"},
        {"expect texture-offset name:Road 0 0", "found 0.25 0"},
        {"expect animator name:Door open false", "found true"},
        {"expect animator name:Door speed 1", "found 2.5"},
        {"expect animator-state name:Door Idle", "found Open"},
        {"expect animator-state name:Door Idle 1", "found no state playing"},
        {"expect particles name:Dust no", "found playing"},
        {"expect trigger name:Truck yes", "found solid"},
        {"expect trigger name:Canvas yes", "found Canvas has no collider"},
        {"expect center-of-mass name:Truck 0 0 0", "found 0 -0.5 0.25"},
        {"expect frozen name:Truck none", "found rotation-x rotation-z"},
        {"expect count event TimeUp 2", "found 1"},
        {"expect event-order TimeUp TimeUp", "found in order: TimeUp; then no TimeUp"},
        {"expect event-order Shout TimeUp", "found no Shout"},
        {"enable name:Ears Painter", "Ears has no Painter"},
        {"show name:Nowhere", "no object named \"Nowhere\""},
        {"ad-click interstitial", "no interstitial ad is on screen"},
    };
    for (const auto& c : cases) {
        // The case is the third line, hence "t.scn:3" in the prefix below. The single TimeUp
        // before it explains the expected "found 1" and why a second TimeUp in order is missing.
        std::string script = "frames 1\nraise TimeUp\n" + std::string(c.line) + "\n";
        // Each case runs on its own, so exactly one failure can be expected.
        RunResult r = run(script);
        EXPECT_EQ(r.failed, 1) << c.line << "\n" << dump(r);
        std::string prefix = "expect FAIL t.scn:3: " + std::string(c.line) + ": ";
        EXPECT_TRUE(hasPart(r, prefix)) << c.line << "\n" << dump(r);
        EXPECT_TRUE(hasPart(r, c.found)) << c.line << "\n" << dump(r);
    }
}

TEST(ScenarioSceneChecks, RaisedEventsCarryTheirPayloadAndCountInOrder) {
    // The events arrive as TimeUp, Shout true, Shout false, TimeUp. The first order check leaves
    // out Shout true, so gaps are allowed, and words after the name narrow the match: "Shout
    // false" counts 1 where "Shout" counts 2. A mark starts the counting afresh, so TimeUp drops
    // from 2 to 0.
    RunResult r = run(R"(frames 1
mark
raise TimeUp
raise Shout true -3 0.5 "a b" path:Road/Arm Busy
raise Shout false 0 0 x null Calm
raise TimeUp
expect event Shout true -3 0.5 "a b" Road/Arm Busy
expect event-order TimeUp "Shout false" TimeUp
expect event-order "Shout true" "Shout false"
expect count event TimeUp 2
expect count event Shout false 1
expect count event Shout 2
expect count log 0
mark
expect count event TimeUp 0
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(r.passed, 8) << dump(r);
    EXPECT_TRUE(hasPart(r, " event Shout false 0 0 \"x\" null Calm")) << dump(r);
}

TEST(ScenarioSceneChecks, ShowHideEnableDisableAndTheAdClick) {
    // The ad steps depend on their order: initialize and wait, set the fill, show and wait for the
    // load, then click. The mark before the click keeps earlier records out of the last two
    // checks.
    RunResult r = run(R"(frames 1
show name:Hidden
expect active name:Hidden yes
hide name:Hidden
expect active name:Hidden no
disable name:Ears Listener
expect log "listener off"
enable name:Ears Listener
expect log "listener on"
call Painter.InitAds
until record ad initialized within 2
ads banner fill
call Painter.ShowBanner
until record ad loaded banner within 5
frames 1
mark
ad-click banner
expect record ad click banner
until record ad clicked banner within 1
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    // Five expect lines and three until lines: an until that is met counts as a passed check too.
    EXPECT_EQ(r.passed, 8) << dump(r);
}

// These scripts are only loaded, never run, so it does not matter that the scene has no object
// called A.
TEST(ScenarioSceneChecks, BadArgumentsAreScriptErrorsWithTheirLine) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"expect terrain-height 1 2", "expected \"expect terrain-height X Z V [TOLERANCE]\""},
        {"expect terrain-height 1 2 high", "V must be a number"},
        {"expect terrain-layer 1 2 -1 0", "LAYER must be a whole number from 0 to 255"},
        {"expect terrain-layer 1 2 1 0 -1", "TOLERANCE must not be negative"},
        {"expect event-order TimeUp", "event-order NAME NAME..."},
        {"expect count event", "count KIND [WORD...] N"},
        {"expect count event TimeUp many", "N must be a whole number"},
        {"expect rect name:A 1 2 3", "rect SEL X Y W H [TOLERANCE]"},
        {"expect rect A 1 2 3 4", "bad selector \"A\""},
        {"expect rotation name:A 0 0 x", "Z must be a number"},
        {"expect scale name:A 1 1", "scale SEL X Y Z"},
        {"expect widget-rotation name:A", "widget-rotation SEL DEGREES [TOLERANCE]"},
        {"expect label", "label \"TEXT\" [X Y W H [SIZE]]"},
        {"expect label \"a\" 1 2", "label \"TEXT\" [X Y W H [SIZE]]"},
        {"expect toast-on-screen \"a\" 2 Left", "POSITION must be TopLeft"},
        {"expect toast-on-screen \"a\" 2", "toast-on-screen \"TEXT\" [SECONDS POSITION]"},
        {"expect light name:A", "light SEL INTENSITY [R G B [A]]"},
        {"expect light name:A 1 1 1", "light SEL INTENSITY [R G B [A]]"},
        {"expect animator name:A open maybe", "VALUE must be true, false or a number"},
        {"expect animator-state name:A", "animator-state SEL STATE [LAYER]"},
        {"expect particles name:A sometimes", "expected yes or no"},
        {"expect trigger name:A", "trigger SEL yes|no"},
        {"expect center-of-mass name:A 0 0", "center-of-mass SEL X Y Z"},
        {"expect frozen name:A sideways", "AXIS must be none or position-x"},
        {"expect frozen name:A", "frozen SEL none|AXIS..."},
        {"raise", "raise NAME [PAYLOAD...]"},
        {"show", "show SEL"},
        {"hide name:A name:B", "hide SEL"},
        {"enable name:A", "enable SEL Class"},
        {"disable A Listener", "bad selector \"A\""},
        {"ad-click", "ad-click FORMAT"},
        {"ad-click popup", "ad format must be"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptError> errors;
        loadScriptText("frames 1\n" + std::string(c.line) + "\n", "bad.scn", hooks(), errors);
        // An assert, because the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // text begins with the file and line.
        EXPECT_EQ(errors[0].text().rfind("bad.scn:2: ", 0), 0u) << errors[0].text();
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.line << " -> " << errors[0].message;
    }
}

// Event names, the number and kinds of their values, and class names are all checked at loading.
// The valid cases show that a selector or null is accepted for the object, and that a bare or
// quoted word is accepted for the string.
TEST(ScenarioSceneChecks, EventsPayloadsAndClassesAreCheckedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* message;  // empty: valid
    } cases[] = {
        {"raise TimeUp", ""},
        {"raise Shout true 1 2.5 word name:Lamp Calm", ""},
        {"raise Shout true 1 2.5 \"two words\" null Busy", ""},
        {"raise Tick", "no event named \"Tick\" on the bus"},
        {"raise TimeUp now", "TimeUp takes 0 values, got 1"},
        {"raise Shout yes 1 2.5 w null Calm", "Shout value 1 must be true or false"},
        {"raise Shout true 1.5 2.5 w null Calm", "Shout value 2 must be a whole number"},
        {"raise Shout true 1 fast w null Calm", "Shout value 3 must be a number"},
        {"raise Shout true 1 2 w Lamp Calm", "bad selector \"Lamp\""},
        {"raise Shout true 1 2 w comp:Nope Calm", "no class Nope"},
        {"raise Shout true 1 2 w null Angry", "value 6 must be one of Calm, Busy"},
        {"enable name:Ears Listener", ""},
        {"disable name:Ears Nothing", "no class Nothing"},
        {"expect light comp:Nope 1", "no class Nope"},
        {"expect frozen comp:Nope none", "no class Nope"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptError> errors;
        loadScriptText(c.line, "v.scn", hooks(), errors);
        if (*c.message == 0) {
            // The message is built only if the check fails, so at(0) is not reached on an empty
            // list.
            EXPECT_TRUE(errors.empty()) << c.line << " -> " << errors.at(0).message;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.line;
            EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
                << c.line << " -> " << errors[0].message;
        }
    }
    // A game that offers no events to raise refuses every raise.
    GameHooks none = hooks();
    // raiseEvent is still set here; the missing event list alone is enough for the refusal.
    none.busEvents = nullptr;
    std::vector<ScriptError> errors;
    loadScriptText("raise TimeUp", "v.scn", none, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(), "v.scn:1: this game offers no events to raise");
}

// The rewind is needed because the stream was just written and stands at its end. The loop appends
// just the bytes read each time, until a read returns none.
std::string readAll(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

TEST(ScenarioSceneChecks, ASettingsFileReachesTheRun) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("groundworks_settings_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string settings = (dir / "settings.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run reads it. The script file below is written the same way.
    std::ofstream(settings) << R"({"links": {"storePage": "https://shop.example/yard"}})";
    const std::string script = (dir / "store.scn").string();
    std::ofstream(script) << "call Painter.Store\nexpect url https://shop.example/yard\n";

    // The same script runs three ways: with the settings it holds, without them its url check
    // fails, and with a missing file the run ends as a script error that names that file.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"--quiet", "--settings", settings, script}, kAllHeld, ""},
        {{"--quiet", script}, kSomeFailed, ""},
        {{"--settings", (dir / "missing.json").string(), script},
         kScriptError,
         "missing.json:0: cannot read the settings file"},
    };
    for (const auto& c : cases) {
        CliOptions o;
        std::string error;
        ASSERT_TRUE(parseRunArguments(c.args, o, error)) << error;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        int status = runScripts(o, hooks(), out, err, false);
        // Read before closing: a tmpfile is deleted when it is closed.
        std::string outText = readAll(out), errText = readAll(err);
        std::fclose(out);
        std::fclose(err);
        EXPECT_EQ(status, c.status) << outText << errText;
        EXPECT_NE(errText.find(c.err), std::string::npos) << errText;
    }
    CliOptions o;
    std::string error;
    // A flag at the end of the list has no value to take, and that gets a different message from a
    // value that is not a usable path.
    EXPECT_FALSE(parseRunArguments({"--settings"}, o, error));
    EXPECT_NE(error.find("--settings needs a value"), std::string::npos) << error;
    EXPECT_FALSE(parseRunArguments({"--settings", "", "a.scn"}, o, error));
    EXPECT_NE(error.find("--settings needs a file path"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
