// The runner on a small fixture game: transcripts repeat exactly, seeds behave, every kind of
// command reaches the game, failures say what was found, and script errors run nothing.
#include "harness/scenario_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/scenario_cli.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "platform/toast.h"
#include "platform/ui.h"
#include "services/ads_sdk.h"
#include "services/analytics_sdk.h"
#include "tests/support/scripts.h"

namespace {

using namespace gw::scenario;

// Components reach the event bus through this global, because the engine makes them and no test
// can hand them a listener. The observeBus hook in fixtureHooks() fills it, and it can be empty
// until then, so Door::Open and Probe::Speed test it before calling.
BusListener gBus;

// The main object of the fixture. Its operations leave one record of each common kind (store, log,
// event, sound), and its fields cover a number, a bool, a string, an object reference, a list of
// references and a class-wide value, so scripts can check each kind of field by name.
class Door : public gw::Component {
    GW_COMPONENT(Door)
public:
    int count = 0;
    bool opened = false;
    std::string label = "front";
    gw::Ref<gw::GameObject> Panel;
    std::vector<gw::Ref<gw::GameObject>> Lamps;
    struct ClassWide {
        int totalDoors = 0;
    };
    // Held per game and not as a plain static, so a value set by one script is back at 0 in the
    // next game of the same process. InProcessRunsEachStartAFreshGame depends on this.
    static constexpr gw::PerGame<&ClassWide::totalDoors> totalDoors{};

    void Start() override {
        // Puts a random number where the transcript shows it: the store write becomes a "store
        // roll=" record, which SeedsBehave compares between seeds. Drawing from anything but the
        // engine's own generator would make equal seeds give different transcripts.
        engine().store().setInt("roll", engine().device().random().range(0, 1000000));
    }
    // The count goes up before it is stored, so the first call records doors=1 and the second
    // doors=2. The tests quote the texts written here literally, so a change of wording breaks
    // their expectations.
    void Open() {
        opened = true;
        ++count;
        engine().store().setInt("doors", count);
        engine().log("Door opened");
        if (gBus) gBus("DoorEvent", "true");
        // A scene without a Music object is tolerated, but an object of that name must carry an
        // AudioSource, since the component is used without a check.
        if (auto* music = engine().find("Music")) music->getComponent<gw::AudioSource>()->Play();
    }
    // Runs Open by its name after one second of game time. Called at frame 2 (0.033 s) at 60
    // frames a second, it fires at frame 62 (1.033 s). It waits on the game clock, so after Pause
    // that second does not pass.
    void Later() { Invoke("Open", 1.0f); }
    void Pause() { engine().setTimeScale(0); }
    void Leave() { engine().device().quit(); }
    void Aim(gw::PointerEvent e) {
        // The casts drop the fraction, so the logged line holds whole numbers. On the 1920x1080
        // screen the Stick sits at the centre, 960 540, and a drag of 10 0 from there logs "aim
        // 970 540".
        engine().log("aim " + std::to_string(static_cast<int>(e.position.x)) + " " +
                     std::to_string(static_cast<int>(e.position.y)));
    }
    // The strings given here are the names that scripts and button handlers use, as in "Door.Open"
    // or ref:Door.Panel. Renaming a C++ member is harmless as long as its string stays the same.
    static void Describe(gw::ClassBuilder<Door>& c) {
        c.op("Open", &Door::Open);
        c.op("Later", &Door::Later);
        c.op("Pause", &Door::Pause);
        c.op("Leave", &Door::Leave);
        c.op("Aim", &Door::Aim);
        // Takes a bool so that the conversion of a script's word can be tested. The value is
        // inverted on its way into the field: Shut yes leaves opened false.
        c.op("Shut", [](Door& d, bool shut) { d.opened = !shut; });
        c.field("count", &Door::count);
        c.field("opened", &Door::opened);
        c.field("label", &Door::label);
        c.field("Panel", &Door::Panel);
        c.field("Lamps", &Door::Lamps);
        c.field("totalDoors", &Door::totalDoors);
    }
};

// Logs the zone's side of a contact. Overlaps and solid hits get different words, so a script can
// tell which of the two callbacks ran.
class Zone : public gw::Component {
    GW_COMPONENT(Zone)
public:
    void OnTriggerEnter(gw::Collider& other) override {
        engine().log("zone enter " + other.gameObject().name());
    }
    void OnCollisionEnter(const gw::Collision& c) override {
        engine().log("zone hit by " + c.collider->gameObject().name());
    }
};

// Tells what the game sees of the input, the device and the services, and uses them.
class Probe : public gw::Component {
    GW_COMPONENT(Probe)
public:
    // Loading and showing share this one unit id, so ShowAd asks for the same ad that LoadAd
    // requested.
    static constexpr const char* kUnit = "0123456789abcdef";
    void Report() {
        gw::Engine& e = engine();
        const gw::Input& in = e.input();
        std::ostringstream os;
        // All input goes into a single log line, so one expectation compares the whole state at
        // once. The wording, the order and the stream's default number format (-0.5, 0.25) are all
        // part of what the test matches.
        os << "key Q " << (in.key("Q") ? "held" : "up") << ", axis " << in.axis("Horizontal")
           << ", touches " << in.touchCount() << ", tilt " << in.tiltX() << ", pointer "
           << (in.pointerHeld() ? "held" : "up") << " at " << in.pointerPosition().x << " "
           << in.pointerPosition().y;
        e.log(os.str());
    }
    void Device() {
        gw::Device& d = engine().device();
        engine().log(std::string(gw::platformName(d.platform())) +
                     (d.internetReachable() ? " online " : " offline ") +
                     std::to_string(d.screenWidth()) + "x" + std::to_string(d.screenHeight()));
    }
    void InitAds() {
        auto* ads = engine().service<gw::AdsSdk>();
        // The key is handed over before initialize(), so it is already in place when the SDK
        // starts.
        ads->setSdkKey("key");
        ads->initialize();
    }
    void LoadAd() { engine().service<gw::AdsSdk>()->loadInterstitial(kUnit); }
    void ShowAd() { engine().service<gw::AdsSdk>()->showInterstitial(kUnit); }
    void Remote() {
        auto* a = engine().service<gw::AnalyticsSdk>();
        // The second argument of the lookup is the fallback. Until the remote values are ready the
        // answer is "none", even for a value the script has already given.
        engine().log(std::string("remote ") + (a->isRemoteConfigsReady() ? "ready" : "waiting") +
                     " " + a->getRemoteConfigsValueAsString("Timer_Game", "none"));
    }
    void Progress() {
        engine().service<gw::AnalyticsSdk>()->addProgressionEvent(gw::ProgressionStatus::Complete,
                                                                  "Level_Complete", "Level_No3");
    }
    void Tell() { gw::Toast::Show(engine(), "No video yet"); }
    // The text holds both quotes and a backslash, the two characters that must be escaped for the
    // toast record to stay one quoted word.
    void TellQuoted() { gw::Toast::Show(engine(), "Say \"cheese\" \\ smile"); }
    void Site() { engine().device().openUrl("https://example.org/more"); }
    void Speed() {
        // The payload is three words: a number just off 0.3, a quoted word with a space in it, and
        // a path. EventPayloadsMatchWordByWordWithTheFloatTolerance checks each of these against
        // near misses.
        if (gBus) gBus("SpeedEvent", "0.30000001 \"fast lane\" Canvas/Play");
    }
    static void Describe(gw::ClassBuilder<Probe>& c) {
        c.op("Report", &Probe::Report);
        c.op("Device", &Probe::Device);
        c.op("InitAds", &Probe::InitAds);
        c.op("LoadAd", &Probe::LoadAd);
        c.op("ShowAd", &Probe::ShowAd);
        c.op("Remote", &Probe::Remote);
        c.op("Progress", &Probe::Progress);
        c.op("Tell", &Probe::Tell);
        c.op("TellQuoted", &Probe::TellQuoted);
        c.op("Site", &Probe::Site);
        c.op("Speed", &Probe::Speed);
    }
};

// Lives on a hidden object: scripts still reach it by class.
class Note : public gw::Component {
    GW_COMPONENT(Note)
public:
    std::string words = "hidden";
    void Ping() { engine().log("note " + words); }
    static void Describe(gw::ClassBuilder<Note>& c) {
        c.op("Ping", &Note::Ping);
        c.field("words", &Note::words);
    }
};

// The other side of a trigger pair.
class Feeler : public gw::Component {
    GW_COMPONENT(Feeler)
public:
    // Logs the player's side of the overlap. Its wording differs from Zone's "zone enter", so a
    // test can see that both objects were told and not one of them twice.
    void OnTriggerEnter(gw::Collider& other) override {
        engine().log(gameObject().name() + " in " + other.gameObject().name());
    }
    void OnTriggerExit(gw::Collider& other) override {
        engine().log(gameObject().name() + " out of " + other.gameObject().name());
    }
};

// Builds the first scene. The order in which children are added to the Canvas matters: scripts
// address them by index from zero, so path:Canvas/#1 is Hidden because Play was added before it.
void buildMenu(gw::Engine& e) {
    auto& door = e.createObject("Door");
    auto& d = door.addComponent<Door>();
    auto& canvas = e.createObject("Canvas");
    canvas.addComponent<gw::RectTransform>();
    auto& play = e.createObject("Play", &canvas);
    auto& rt = play.addComponent<gw::RectTransform>();
    rt.anchoredPosition = {100, 50};
    rt.sizeDelta = {200, 80};
    // The handler names its target object and the operation as a string. It works because
    // Door::Describe registers "Open"; the empty braces pass no argument.
    play.addComponent<gw::Button>().onClick.push_back({&door, "Door.Open", {}});
    auto& hidden = e.createObject("Hidden", &canvas);
    hidden.addComponent<gw::Button>();
    hidden.addComponent<Note>();
    // Switched off after its components are in place. The object has a Button, so a click on it
    // fails because it is inactive and not because there is nothing to click.
    hidden.setActive(false);
    door.addComponent<Probe>();
    auto& title = e.createObject("Title", &canvas);
    title.addComponent<gw::Text>().text = "Welcome";
    auto& bar = e.createObject("Bar", &canvas);
    bar.addComponent<gw::Image>().setFillAmount(0.25f);
    auto& timer = e.createObject("Timer", &canvas);
    auto& slider = timer.addComponent<gw::Slider>();
    // The maximum is raised before the value is set, so 4 lies inside the range at that moment.
    // Scripts read the pair back as "10 4".
    slider.maxValue = 10;
    slider.setValue(4);
    auto& stick = e.createObject("Stick", &canvas);
    auto& srt = stick.addComponent<gw::RectTransform>();
    srt.sizeDelta = {100, 100};
    // Aim receives the pointer event of the drag, which is how the position reaches the log. The
    // 100 by 100 rectangle set above gives the drag something to start on.
    stick.addComponent<gw::EventTrigger>().drag.push_back({&door, "Door.Aim", {}});
    auto& music = e.createObject("Music");
    auto& src = music.addComponent<gw::AudioSource>();
    // The clip's name is what the sound record prints ("sound Music play theme"). Nothing plays it
    // here; it starts when Door::Open calls Play.
    src.clip = gw::makeClip("theme", 30);
    src.loop = true;
    auto& player = e.createObject("Player");
    player.setTag("NewPlayer");
    // Far outside the zone: the player's box is one unit wide at 0 0 -20, while the zone spans 4
    // to 6 in x and z. No overlap exists at the start, so every enter record comes from a command.
    player.transform().setPosition({0, 0, -20});
    player.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 1, 1}});
    // A kinematic body is not pulled by gravity, so the player's position stays exactly 0 0 -20
    // until a script moves it.
    player.addComponent<gw::Rigidbody>().setIsKinematic(true);
    player.addComponent<Feeler>();
    auto& zone = e.createObject("Zone");
    zone.transform().setPosition({5, 0, 5});
    zone.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {2, 2, 2}, .trigger = true});
    zone.addComponent<Zone>();
    // The references are set last, when the objects they point to exist. Lamps#0 is the Bar and
    // Lamps#1 the Timer; asking for entry 5 must report that there are 2.
    d.Panel = &title;
    d.Lamps = {&bar, &timer};
}

// Makes a new set of hooks at each call, so a test can add to its copy, as the devices test does,
// without changing what the others get.
GameHooks fixtureHooks() {
    GameHooks h;
    h.registerScenes = [](gw::Engine& e) {
        // The order of registration gives the scene numbers seen in transcripts: Menu is 0 and
        // Play is 1. Menu also has to come first because a script that names no scene starts in
        // scene 0.
        e.scenes().add("Menu", buildMenu);
        // Has no Door, Zone or Probe in it, so after a switch to it their instance fields are
        // gone, while the class-wide Door.totalDoors can still be read.
        e.scenes().add("Play", [](gw::Engine& en) { en.createObject("Arena"); });
    };
    // Scripts can name these classes. Feeler is left out because no script addresses it; buildMenu
    // attaches it directly.
    h.registerClasses = [](gw::Registry& r) {
        r.add<Door>();
        r.add<Zone>();
        r.add<Probe>();
        r.add<Note>();
    };
    h.observeBus = [](gw::Engine&, BusListener l) { gBus = std::move(l); };
    return h;
}

class ScenarioRunnerTest : public ::testing::Test {
protected:
    // Plays the text as a script called t.scn, the name that the expected failure lines carry. A
    // fresh set of hooks is built for each run.
    RunResult run(const std::string& text, RunOptions options = {}) {
        return gwtest::runScriptText(text, fixtureHooks(), options);
    }
    static bool has(const RunResult& r, const std::string& line) {
        return gwtest::hasLine(r, line);
    }
    static bool hasPart(const RunResult& r, const std::string& part) {
        return gwtest::hasPart(r, part);
    }
    static std::string dump(const RunResult& r) { return gwtest::transcriptText(r); }
};

const char* const kTour = R"(# a little of everything
store-int levelno 2
frames 2
click name:Play
expect event DoorEvent true
expect log "Door opened"
expect store doors 1
expect sound theme
expect playing name:Music yes
expect field Door.count 1
expect field Door.label "front"
expect text ref:Door.Panel "Welcome"
expect fill ref:Door.Lamps#0 0.25
expect slider path:Canvas/Timer 10 4
expect active path:Canvas/#1 no
expect position player 0 0 -20
mark
expect no-event DoorEvent
drag name:Stick rel 10 0
expect log "aim 970 540"
set-field Door.label "back"
expect field Door.label back
call Door.Later
until field Door.count 2 within 2
teleport player name:Zone
expect position player 5 0 5
call Door.Pause
expect timescale 0
expect record timescale 0
scene Play
expect scene Play
expect record scene unload 0 Menu
)";

TEST_F(ScenarioRunnerTest, TranscriptOfAFixedScriptIsIdenticalAcrossRuns) {
    RunResult a = run(kTour);
    RunResult b = run(kTour);
    EXPECT_EQ(a.failed, 0) << dump(a);
    // Twenty expect lines and the one until, which counts as a check too. Adding or removing a
    // check in kTour changes this number.
    EXPECT_EQ(a.passed, 21) << dump(a);
    EXPECT_EQ(a.lines, b.lines);
    // The records of the first frames, exactly as printed.
    EXPECT_EQ(a.lines.at(0), "0 0.000 script t.scn");
    EXPECT_EQ(a.lines.at(1), "0 0.000 store levelno=2");
    // The store line stands before the first scene load because leading setup commands run before
    // the scene is built; the game would otherwise start without the stored value.
    EXPECT_EQ(a.lines.at(2), "0 0.000 scene load 0 Menu");
    EXPECT_TRUE(has(a, "2 0.033 log Door opened")) << dump(a);
    EXPECT_TRUE(has(a, "2 0.033 event DoorEvent true")) << dump(a);
    EXPECT_TRUE(has(a, "2 0.033 store doors=1")) << dump(a);
    EXPECT_TRUE(has(a, "2 0.033 sound Music play theme")) << dump(a);
    EXPECT_TRUE(has(a, "2 0.033 expect ok 5")) << dump(a);
    // The delayed open fires one second of game time after the call.
    EXPECT_TRUE(has(a, "62 1.033 store doors=2")) << dump(a);
}

// Clicks the play button once the door count shows 0, waits three frames, then gives a line
// that does not parse, and stops on the fifth frame.
class ScriptedDriver : public Driver {
public:
    int asked = 0;
    // The number of calls alone decides what happens; the engine is not looked at. The first call
    // comes at frame 2, when the script has ended, so the fourth comes at frame 5 and its bad line
    // is recorded there. The sixth returns false and ends the run.
    bool act(gw::Engine&, std::vector<std::string>& lines) override {
        ++asked;
        if (asked == 1) lines.push_back("click name:Play");
        if (asked == 4) lines.push_back("frobnicate now");
        return asked < 6;
    }
};

TEST_F(ScenarioRunnerTest, ADriverPlaysOnAfterTheScriptFrameByFrame) {
    std::vector<ScriptError> errors;
    Script s =
        loadScriptText("frames 2\nexpect store doors absent\n", "t.scn", fixtureHooks(), errors);
    ASSERT_TRUE(errors.empty());
    ScriptedDriver driver;
    RunResult r = runScript(s, fixtureHooks(), {}, {}, &driver);
    EXPECT_EQ(driver.asked, 6);
    // The driver's click runs between frames 2 and 3, as a script's would.
    EXPECT_TRUE(has(r, "2 0.033 store doors=1")) << dump(r);
    // A line that does not parse is one failure, and the run goes on to the driver's end.
    EXPECT_EQ(r.failed, 1) << dump(r);
    EXPECT_TRUE(hasPart(r, "5 0.083 expect FAIL t.scn: driver: frobnicate now: ")) << dump(r);
    // This is the script's own store check. The driver's click is a command and not a check, so it
    // adds nothing to the count when it succeeds.
    EXPECT_EQ(r.passed, 1);
}

// What the devices hook saw: when it was made, each event with the frame it came at, and the
// frames it was told of.
struct DeviceLog {
    // Starts at -1 because 0 is a real frame number; a value still at -1 means the hook was not
    // called.
    long long madeAt = -1;
    std::vector<std::pair<long long, gw::DeviceEvent>> events;
    int framesTold = 0;
};

class LoggedDevices : public gw::DeviceEvents {
public:
    // Keeps references to the engine and the log, so both must outlive this object. The log
    // belongs to the test because it is read after the run has ended.
    LoggedDevices(gw::Engine& e, DeviceLog& log) : engine_(e), log_(log) {
        log_.madeAt = static_cast<long long>(e.time().frameCount);
    }
    void apply(const gw::DeviceEvent& event) override {
        log_.events.emplace_back(static_cast<long long>(engine_.time().frameCount), event);
    }
    void beforeFrame() override { ++log_.framesTold; }

private:
    gw::Engine& engine_;
    DeviceLog& log_;
};

// `device` lines reach the devices the hook makes, made at the first of them and told before
// every frame from then on; without such a hook a `device` line fails and the run goes on.
TEST_F(ScenarioRunnerTest, DeviceLinesReachTheHooksDevicesMadeAtTheFirstOfThem) {
    const char* const text = R"(frames 3
device key "Left Shift" down
frames 2
device mouse down 10.5 20
device key "Left Shift" up
frames 4
expect scene Menu
)";
    DeviceLog log;
    GameHooks hooks = fixtureHooks();
    // Captures the log by reference and hands over ownership of the devices, so the results have
    // to be read from the log and not from the object.
    hooks.devices = [&log](gw::Engine& e) { return std::make_unique<LoggedDevices>(e, log); };
    RunResult r = gwtest::runScriptText(text, hooks, {});
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(log.madeAt, 3);
    // Asserted and not merely expected: the lines below index the vector and must not run if an
    // event is missing.
    ASSERT_EQ(log.events.size(), 3u);
    // The device lines come after frames 3 and after frames 2, so the events fall at frame 3 and
    // then twice at frame 5.
    EXPECT_EQ(log.events[0].first, 3);
    EXPECT_EQ(log.events[0].second.name, "Left Shift");
    EXPECT_EQ(log.events[1].first, 5);
    EXPECT_EQ(log.events[1].second.kind, gw::DeviceEvent::Kind::Mouse);
    EXPECT_EQ(log.events[1].second.x, 10.5f);
    EXPECT_EQ(log.events[2].second.phase, gw::DeviceEvent::Phase::Up);
    // Two frames after the first device line and four after the last make six. The three frames
    // before the devices existed are not counted.
    EXPECT_EQ(log.framesTold, 6);

    RunResult without = run(text);
    // One failure for each of the three device lines. The final check still runs at frame 9, or
    // 0.150 s, which shows that the run went on.
    EXPECT_EQ(without.failed, 3) << dump(without);
    EXPECT_TRUE(hasPart(without,
                        "expect FAIL t.scn:2: device key \"Left Shift\" down: this run "
                        "has no player's devices"))
        << dump(without);
    EXPECT_TRUE(has(without, "9 0.150 expect ok 7")) << dump(without);
}

// A window's frames last what real time gave them; a recording replays them one by one.
TEST_F(ScenarioRunnerTest, FrameTimeSetsTheLengthOfTheFramesThatFollow) {
    // The store checks hold throughout, since nothing opens the door. They are there to print a
    // line with the frame number and the time at that point.
    RunResult r = run(R"(frame-time 0.125
frames 2
expect store doors absent
wait 1
expect store doors absent
fps 20
wait 1
expect store doors absent
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_TRUE(has(r, "2 0.250 expect ok 3")) << dump(r);
    // wait counts frames of the frame time in force: eight of 0.125 s.
    EXPECT_TRUE(has(r, "10 1.250 expect ok 5")) << dump(r);
    // fps sets it back to 1/N.
    EXPECT_TRUE(has(r, "30 2.250 expect ok 8")) << dump(r);
}

TEST_F(ScenarioRunnerTest, WorldCommandsTellBothSides) {
    // Enter, exit and touch tell the objects of a contact without moving the player, hence the
    // last check that it still stands at 0 0 -20. Touch logs one line only, because Feeler has no
    // collision callback.
    RunResult r = run(R"(frames 1
enter player name:Zone
expect log "zone enter Player"
expect log "Player in Zone"
exit player name:Zone
expect log "Player out of Zone"
touch player name:Zone
expect log "zone hit by Player"
expect position player 0 0 -20
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(r.passed, 5) << dump(r);
}

TEST_F(ScenarioRunnerTest, TeleportedObjectsEnterWhatTheyArePlacedInAtTheNextStep) {
    // Teleport changes the position at once but tells nobody: right after it there is no log
    // record since the mark. The enter calls come when the following frames step the physics.
    RunResult r = run(R"(frames 1
mark
teleport player name:Zone
expect position player 5 0 5
expect no-record log
frames 2
expect log "zone enter Player"
expect log "Player in Zone"
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(r.passed, 4) << dump(r);
}

TEST_F(ScenarioRunnerTest, InputAndDeviceCommandsReachTheGameAtTheNextFrame) {
    // The first report shows which input waits for a frame: key, touches and pointer still read as
    // before, while axis and tilt have already changed. After the release the pointer keeps its
    // last position, 10 20. The platform, online and screen settings show without a frame in
    // between.
    RunResult r = run(R"(frames 1
key Q down
axis Horizontal -0.5
touches 2
tilt 0.25
pointer down 10 20
call Probe.Report
expect log "key Q up, axis -0.5, touches 0, tilt 0.25, pointer up at 0 0"
frames 1
call Probe.Report
expect log "key Q held, axis -0.5, touches 2, tilt 0.25, pointer held at 10 20"
key Q up
pointer up
frames 1
call Probe.Report
expect log "key Q up, axis -0.5, touches 2, tilt 0.25, pointer up at 10 20"
call Probe.Device
expect log "desktop online 1920x1080"
platform android
online no
screen 1280 720
call Probe.Device
expect log "android offline 1280x720"
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(r.passed, 5) << dump(r);
}

TEST_F(ScenarioRunnerTest, AdAndAnalyticsStandInsFollowTheScript) {
    // Initializing and loading an ad take game time, so the script waits with until and checks
    // that no loaded record exists right after the call. The mark separates the second load from
    // the failed one. An ad's hidden record is looked for two frames after its close.
    RunResult r = run(R"(call Probe.InitAds
until record ad initialized within 2
ads interstitial fail NoFill
call Probe.LoadAd
until record ad load-failed interstitial NoFill within 5
ads interstitial fill
mark
call Probe.LoadAd
expect no-record ad loaded
until record ad loaded interstitial within 5
call Probe.ShowAd
expect record ad show interstitial
ad-close
expect record ad close interstitial
frames 2
expect record ad hidden interstitial
call Probe.Remote
expect log "remote waiting none"
remote Timer_Game 90
remote-ready yes
call Probe.Remote
expect log "remote ready 90"
remote-ready no
call Probe.Remote
expect log "remote waiting none"
call Probe.Progress
expect analytics Complete Level_Complete Level_No3
call Probe.Tell
expect toast "No video yet"
call Probe.Site
expect url https://example.org/more
call Probe.TellQuoted
expect toast "Say \"cheese\" \\ smile"
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    // Eleven expect lines and three until lines, each counted as one check.
    EXPECT_EQ(r.passed, 14) << dump(r);
    // The leading space ties the match to a record's first word, after the frame number and the
    // time.
    EXPECT_TRUE(hasPart(r, " analytics Complete Level_Complete Level_No3")) << dump(r);
    EXPECT_TRUE(hasPart(r, " toast \"No video yet\"")) << dump(r);
    EXPECT_TRUE(hasPart(r, " url https://example.org/more")) << dump(r);
    EXPECT_TRUE(hasPart(r, R"( toast "Say \"cheese\" \\ smile")")) << dump(r);
}

// The game sends 0.30000001. A difference of about 0.00005 is accepted and one of 0.0002 is not. A
// quoted word has to match whole, so "fast" fails, and fast lane without quotes is two words
// against one. An event name alone accepts any payload, but a payload that is given must be
// complete.
TEST_F(ScenarioRunnerTest, EventPayloadsMatchWordByWordWithTheFloatTolerance) {
    struct Case {
        const char* check;
        bool holds;
    } cases[] = {
        {"expect event SpeedEvent 0.3 \"fast lane\" Canvas/Play", true},
        {"expect event SpeedEvent 0.30005 \"fast lane\" Canvas/Play", true},
        {"expect event SpeedEvent 0.3002 \"fast lane\" Canvas/Play", false},
        {"expect event SpeedEvent 0.3 \"fast\" Canvas/Play", false},
        {"expect event SpeedEvent 0.3 fast lane Canvas/Play", false},
        {"expect event SpeedEvent 0.3 \"fast lane\"", false},
        {"expect event SpeedEvent", true},
    };
    for (const auto& c : cases) {
        RunResult r = run("call Probe.Speed\n" + std::string(c.check) + "\n");
        // Exactly one failure is demanded, so a case cannot pass because the call in front of it
        // failed as well.
        EXPECT_EQ(r.failed, c.holds ? 0 : 1) << c.check << "\n" << dump(r);
    }
}

// The sign in doors=1 ends a word, so "store doors" matches, while "store door" and "store doors="
// stop in the wrong place. A quoted toast text counts as one word and has to match in full.
TEST_F(ScenarioRunnerTest, RecordChecksMatchWholeLeadingWords) {
    struct Case {
        const char* check;
        bool holds;
    } cases[] = {
        {"expect record store doors=1", true},
        {"expect record store doors", true},
        {"expect record store door", false},
        {"expect record store doors=", false},
        {"expect record store doors=11", false},
        {"expect record sound Music play", true},
        {"expect record sound Music pl", false},
        {"expect record event DoorEvent true", true},
        {"expect record toast \"No video yet\"", true},
        {"expect record toast \"No video\"", false},
        {"expect no-record store doors", false},
        {"expect no-record store level", true},
    };
    for (const auto& c : cases) {
        RunResult r = run("click name:Play\ncall Probe.Tell\n" + std::string(c.check) + "\n");
        EXPECT_EQ(r.failed, c.holds ? 0 : 1) << c.check << "\n" << dump(r);
    }
}

TEST_F(ScenarioRunnerTest, ClassesOnHiddenObjectsAreStillReached) {
    // The class name finds the component even though its object is switched off. The two active
    // checks show that comp: reports the real state and does not filter by it.
    RunResult r = run(R"(call Note.Ping
expect log "note hidden"
set-field Note.words "found"
expect field Note.words "found"
expect active comp:Note no
expect active comp:Door yes
)");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(r.passed, 4) << dump(r);
}

TEST_F(ScenarioRunnerTest, SeedsBehave) {
    // Returns the whole record, with frame and time. The fallback is wrapped in std::string
    // because a lambda's return statements must all deduce the same type.
    auto roll = [&](std::uint64_t seed) {
        RunOptions o;
        o.seed = seed;
        RunResult r = run("frames 1\n", o);
        for (const auto& l : r.lines)
            if (l.find("store roll=") != std::string::npos) return l;
        return std::string("none");
    };
    // Guards the comparisons below: if the record were missing, both runs would return "none" and
    // count as equal.
    EXPECT_NE(roll(1), "none");
    EXPECT_EQ(roll(1), roll(1));
    EXPECT_EQ(roll(7), roll(7));
    EXPECT_NE(roll(1), roll(7));
}

// Each case is the second line of a script whose first line opens the door, so the values found
// are those after one click: count 1, one DoorEvent and the theme playing.
TEST_F(ScenarioRunnerTest, FailuresSayWhatWasFound) {
    struct Case {
        const char* line;
        const char* found;
    } cases[] = {
        {"expect store doors 5", "expect store doors 5: found 1"},
        {"expect store nothing 0", "found no value"},
        {"expect store doors absent", "found 1"},
        {"expect field Door.count 3", "found 1"},
        {"expect field Door.label \"x\"", "found \"front\""},
        {"expect text path:Canvas/Title \"Bye\"", "found \"Welcome\""},
        {"expect active name:Hidden yes", "found Canvas/Hidden inactive (itself)"},
        {"expect event DoorEvent false", "found 1: event DoorEvent true"},
        {"expect no-event DoorEvent", "found 1: event DoorEvent true"},
        {"expect log \"Door closed\"", "log Door opened"},
        {"expect scene 1", "found scene 0 Menu"},
        {"expect timescale 0.5", "found 1"},
        {"expect position player 1 0 -20", "found 0 0 -20"},
        {"expect fill name:Bar 1", "found 0.25"},
        {"expect slider name:Timer 10 5", "found 10 4"},
        {"expect sound click", "sound Music play theme"},
        {"expect playing name:Bar yes", "has no AudioSource"},
        {"expect toast \"hi\"", "found no toast record since the mark"},
        {"expect record ad show", "found no ad record of show since the mark"},
        {"expect no-record store doors=1", "store doors=1"},
        {"expect text name:Nowhere \"x\"", "found no object named \"Nowhere\""},
        {"expect text ref:Door.Lamps#5 \"x\"", "Door.Lamps has 2 entries"},
        {"click name:Hidden", "Canvas/Hidden is not active"},
        {"click name:Bar", "has no enabled Button or EventTrigger"},
        {"until field Door.count 9 within 0.5", "not within 0.5 s; found 1"},
        {"exit player name:Canvas", "Canvas has no enabled collider"},
        {"ad-close", "no full-screen ad is on screen"},
    };
    for (const auto& c : cases) {
        std::string script = "click name:Play\n" + std::string(c.line) + "\n";
        RunResult r = run(script);
        EXPECT_EQ(r.failed, 1) << c.line << "\n" << dump(r);
        // A failure repeats the script's line in full before it says what was found. The found
        // text is matched separately, so the cases can quote just the part that matters.
        std::string prefix = "expect FAIL t.scn:2: " + std::string(c.line) + ": ";
        EXPECT_TRUE(hasPart(r, prefix)) << c.line << "\n" << dump(r);
        EXPECT_TRUE(hasPart(r, c.found)) << c.line << "\n" << dump(r);
    }
}

// A failure repeats the script's words; control bytes in them are shown, not sent to the
// terminal, and the record stays one line.
TEST_F(ScenarioRunnerTest, FailuresShowControlBytesOfTheScriptEscaped) {
    // The C++ escapes put the raw bytes 0x1b and 0x07 into the script. The expected text below
    // uses doubled backslashes, because the transcript must show the characters \x1b and \x07
    // spelled out.
    RunResult r = run("click name:Play\nexpect text path:Canvas/Title \"Bye\x1b[2J\x07\"\n");
    EXPECT_EQ(r.failed, 1) << dump(r);
    EXPECT_TRUE(hasPart(r,
                        "expect FAIL t.scn:2: expect text path:Canvas/Title "
                        "\"Bye\\x1b[2J\\x07\": found \"Welcome\""))
        << dump(r);
    for (const std::string& line : r.lines) {
        EXPECT_EQ(line.find_first_of("\x1b\x07"), std::string::npos) << line;
    }
}

// A page plays a script a frame at a time: the same transcript as the whole run gives, each
// step of `frames` and `wait` one frame, and the first scene built even for an empty script.
TEST_F(ScenarioRunnerTest, AScriptPlayedAFrameAtATimeGivesTheSameTranscript) {
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"the tour", kTour},
        {"waits at ten frames a second",
         "fps 10\nwait 0.5\nclick name:Play\nwait 0.25\nexpect store doors 1\n"},
        {"a wait for the game clock, run whole",
         "call Door.Later\nwait-game 2\nexpect store doors 1\n"},
        {"a failure", "frames 3\nexpect store doors 7\nframes 2\n"},
        {"the game quits", "frames 1\ncall Door.Leave\nframes 50\nexpect timescale 1\n"},
        {"nothing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptError> errors;
        Script s = loadScriptText(c.script, "t.scn", fixtureHooks(), errors);
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(errors.empty()) << errors.front().text();
        // The run in one go is the reference. Both runs use the same loaded script with new hooks
        // and default options, so a difference in the lines comes from the stepping.
        const RunResult whole = runScript(s, fixtureHooks(), {});
        SteppedRun stepped(s, fixtureHooks(), {});
        // Counts the steps so that a run that never reports its end fails at 100000 instead of
        // hanging the test program.
        int steps = 0;
        while (stepped.advance()) ASSERT_LT(++steps, 100000);
        // Read after the loop: even the empty script must have a scene loaded, or the index would
        // show none.
        EXPECT_GE(stepped.engine().activeSceneIndex(), 0);
        const RunResult r = stepped.result();
        EXPECT_EQ(r.lines, whole.lines) << dump(r) << "\nwhole:\n" << dump(whole);
        EXPECT_EQ(r.passed, whole.passed);
        EXPECT_EQ(r.failed, whole.failed);
    }
    // `frames` and `wait` give one frame a step.
    std::vector<ScriptError> errors;
    // Four frames, then 0.2 s at 20 frames a second, which is four more. The fps line takes no
    // step of its own, and the call that returns false adds no entry, so the list is 1 to 8.
    Script s = loadScriptText("frames 4\nfps 20\nwait 0.2\n", "t.scn", fixtureHooks(), errors);
    ASSERT_TRUE(errors.empty());
    SteppedRun stepped(s, fixtureHooks(), {});
    std::vector<std::uint64_t> frames;
    while (stepped.advance()) frames.push_back(stepped.engine().time().frameCount);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ScenarioRunnerTest, WaitGameGivesUpWhileTheClockStands) {
    // With the time scale at 0 the awaited second can't come, so the command must give up by
    // itself. Its failure does not end the script: the third line still runs and is the one check
    // that passes.
    RunResult r = run("call Door.Pause\nwait-game 1\nexpect timescale 0\n");
    EXPECT_EQ(r.failed, 1) << dump(r);
    EXPECT_TRUE(hasPart(r, "wait-game 1: the game clock advanced only 0 s in 600 s")) << dump(r);
    EXPECT_EQ(r.passed, 1);
}

// However the frames are asked for, a script runs at most ten million of them: the command that
// wants more fails and the rest of the script is skipped.
TEST_F(ScenarioRunnerTest, AScriptRunsAtMostTenMillionFramesInAll) {
    struct Case {
        const char* script;
        const char* failure;
    };
    // The first case asks for 100000 s at 10000 frames a second, a billion frames. The second
    // passes the limit in its second command, at 12 million. In the third an until runs into it
    // and also says what it last found, so its message has a different form.
    const Case cases[] = {
        {"fps 10000\nwait 100000\ncall Door.Shut yes\nexpect field Door.opened false\n",
         "wait 100000: stopped: the script reached the most frames a script runs (10000000); "
         "the rest of the script is skipped"},
        {"frames 6000000\nframes 6000000\nframes 1\nexpect timescale 1\n",
         "frames 6000000: stopped: the script reached the most frames a script runs (10000000)"},
        {"fps 10000\nuntil field Door.count 99 within 100000\nexpect timescale 1\n",
         "until field Door.count 99 within 100000: the script reached the most frames a script "
         "runs (10000000); "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run(c.script);
        EXPECT_EQ(r.failed, 1) << dump(r);
        // The last line of each script would hold if it ran, so zero passes show that it was
        // skipped.
        EXPECT_EQ(r.passed, 0) << dump(r);
        EXPECT_TRUE(hasPart(r, c.failure)) << dump(r);
    }
    // Up to the cap is fine.
    RunResult within = run("frames 5000000\nframes 4000000\nexpect timescale 1\n");
    EXPECT_EQ(within.failed, 0) << dump(within);
    EXPECT_EQ(within.passed, 1) << dump(within);
}

TEST_F(ScenarioRunnerTest, ABoolOperationTakesTrueFalseYesAndNo) {
    RunResult r =
        run("call Door.Shut no\nexpect field Door.opened true\n"
            "call Door.Shut true\nexpect field Door.opened false\n"
            "call Door.Shut false\nexpect field Door.opened true\n"
            "call Door.Shut yes\nexpect field Door.opened false\n");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_EQ(r.passed, 4) << dump(r);
}

TEST_F(ScenarioRunnerTest, ChecksAfterAQuitFailInsteadOfWaitingForever) {
    // The until has no time limit and its condition can't come true, since nothing opens the door.
    // The quit is what has to end the wait.
    RunResult r = run("call Door.Leave\nframes 1\nuntil field Door.count 1\n");
    EXPECT_TRUE(hasPart(r, " quit")) << dump(r);
    EXPECT_TRUE(hasPart(r, "until field Door.count 1: the game quit first")) << dump(r);
}

TEST_F(ScenarioRunnerTest, SetupBeforeTheFirstFramePrecedesTheFirstScene) {
    RunResult r =
        run("set-field Door.totalDoors 4\nstore-int levelno 9\nscene Play\n"
            "expect scene Play\nexpect field Door.totalDoors 4\n");
    EXPECT_EQ(r.failed, 0) << dump(r);
    EXPECT_FALSE(hasPart(r, "scene load 0")) << dump(r);
    EXPECT_EQ(r.lines.at(1), "0 0.000 store levelno=9");
    EXPECT_EQ(r.lines.at(2), "0 0.000 scene load 1 Play");
}

// Scratch files of this test process: other test processes (and other checkouts' runs) share
// the system's temporary folder, so fixed names there could collide. The folder goes with the
// process that made it (not with the forked children that run scripts).
class ScratchDir {
public:
    ScratchDir()
        : owner_(::getpid()),
          dir_(std::filesystem::path(::testing::TempDir()) /
               ("groundworks_runner_test_" + std::to_string(owner_))) {
        std::filesystem::create_directories(dir_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        // A forked child inherits a copy of this object and may destroy it on exit; comparing
        // process ids keeps it from deleting the parent's files. The error code overload is used
        // so that a failed removal does not throw out of a destructor.
        if (::getpid() == owner_) std::filesystem::remove_all(dir_, ignored);
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

private:
    // Must stay declared before dir_: members are initialized in declaration order, and the
    // folder's name is built from this value.
    pid_t owner_;
    std::filesystem::path dir_;
};

std::string scratch(const std::string& name) {
    // Made at the first call and destroyed at normal process exit, so tests that need no files
    // create no folder.
    static const ScratchDir dir;
    return dir.file(name);
}

TEST_F(ScenarioRunnerTest, StoreFileKeepsWhatTheRunWrote) {
    std::string path = scratch("scenario_store_test.db");
    // Clears what an earlier run may have left, so the second run below reads what the first one
    // wrote.
    std::remove(path.c_str());
    RunOptions o;
    o.storePath = path;
    EXPECT_EQ(run("store-int levelno 5\n", o).failed, 0);
    RunResult again = run("expect store levelno 5\n", o);
    EXPECT_EQ(again.failed, 0) << dump(again);
    EXPECT_EQ(run("expect store levelno absent\n").failed, 0);  // fresh in-memory store
    std::remove(path.c_str());
}

TEST_F(ScenarioRunnerTest, AStoreFileThatIsNoStoreIsKeptAsideAndTheRunStartsFresh) {
    // A folder of its own: the kept-aside copy lands beside the file.
    std::filesystem::path dir = scratch("scenario_bad_store");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "store.db").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // run opens the file.
    std::ofstream(path) << "these are not the pages of a store\n";
    RunOptions o;
    o.storePath = path;
    RunResult r = run("expect store levelno absent\nstore-int levelno 2\n", o);
    EXPECT_EQ(r.failed, 0) << dump(r);
    // The one line about the damaged file belongs to this script's transcript.
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], "0 0.000 script t.scn");
    // Searching backwards from position 0 can match at the start only, which makes this a test for
    // a prefix. The rest of the message is left open.
    EXPECT_EQ(r.lines[1].rfind("0 0.000 log Store: ", 0), 0u) << dump(r);
    // A second run reads the level back, so the fresh store was written to the same path and not
    // just kept in memory.
    EXPECT_EQ(run("expect store levelno 2\n", o).failed, 0);
    std::filesystem::remove_all(dir);
}

// ---- the command line: exit status, summary, isolation

std::string readAll(std::FILE* f) {
    // The runner has just written to this stream. C requires a flush or a repositioning before
    // reading from it, and the rewind also makes the read start at the first byte.
    std::fflush(f);
    std::rewind(f);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

// Trailing newlines are dropped first, or the result would be empty: "a\nb\n" gives "b". Text
// without a newline inside is returned whole.
std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

std::string writeScript(const std::string& name, const std::string& text) {
    std::string path = scratch(name);
    // The unnamed stream is closed when the statement ends, so the file is complete before its
    // path is returned.
    std::ofstream(path) << text;
    return path;
}

struct CliRun {
    int status;
    std::string out, err;
};

// Takes the path of the command line program: parse the arguments, run the scripts, collect both
// streams. Temporary files stand in for stdout and stderr. With isolate set, each script runs in a
// child process.
CliRun cli(const std::vector<std::string>& args, bool isolate) {
    CliOptions o;
    std::string error;
    EXPECT_TRUE(parseRunArguments(args, o, error)) << error;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int status = runScripts(o, fixtureHooks(), out, err, isolate);
    // Both streams are read before they are closed, because a tmpfile disappears on closing.
    CliRun r{status, readAll(out), readAll(err)};
    std::fclose(out);
    std::fclose(err);
    return r;
}

TEST_F(ScenarioRunnerTest, ExitStatusAndSummary) {
    std::string good = writeScript("good.scn", "click name:Play\nexpect store doors 1\n");
    std::string bad = writeScript("bad.scn", "click name:Play\nexpect store doors 2\n");
    // The fault is on the last line, after two commands that would work. If scripts were run
    // before they were all checked, those two would leave output behind.
    std::string broken =
        writeScript("broken.scn", "store-int ran 1\nclick name:Play\nclick comp:Window\n");

    CliRun ok = cli({"--quiet", good}, false);
    EXPECT_EQ(ok.status, kAllHeld);
    // With --quiet the script, store and log records are left out and the checks and the summary
    // remain. The check is at frame 0 because a click needs no frame to take effect.
    EXPECT_EQ(ok.out, "0 0.000 expect ok 2\n1 passed, 0 failed\n");

    CliRun failed = cli({good, bad}, false);
    EXPECT_EQ(failed.status, kSomeFailed);
    EXPECT_EQ(lastLine(failed.out), "1 passed, 1 failed");
    EXPECT_NE(failed.out.find("expect FAIL " + bad + ":2: expect store doors 2: found 1"),
              std::string::npos)
        << failed.out;

    // One broken script stops every script; nothing runs, not even the good one.
    CliRun error = cli({good, broken}, false);
    EXPECT_EQ(error.status, kScriptError);
    EXPECT_EQ(error.out, "0 passed, 0 failed\n");
    // Script errors go to the error stream with path and line, while the summary still goes to the
    // output with zero counts.
    EXPECT_EQ(error.err, broken + ":3: unknown selector \"comp:Window\": no class Window\n");

    CliRun missing = cli({scratch("no_such.scn")}, false);
    EXPECT_EQ(missing.status, kScriptError);
    EXPECT_NE(missing.err.find("no_such.scn:0: cannot read the script"), std::string::npos);

    CliRun folder = cli({::testing::TempDir()}, false);
    EXPECT_EQ(folder.status, kScriptError);
    EXPECT_NE(folder.err.find(":0: is a directory, not a script"), std::string::npos);
}

// Only regular files of a bounded size are read as scripts: a device or a pipe would otherwise
// be read without end.
TEST_F(ScenarioRunnerTest, ScriptsThatAreNoRegularFileOrTooLargeAreRefused) {
    const std::string fifo = scratch("pipe.scn");
    // A pipe left by an earlier run would make mkfifo fail, as it refuses a name that exists.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = scratch("big.scn");
    {
        // The file is the limit filled with newlines plus one valid command, nine bytes too long.
        // Its content would parse, so size is the one reason to refuse it. The block closes the
        // stream before the file is used.
        std::ofstream out(big, std::ios::binary);
        out << std::string(kMaxScriptBytes, '\n') << "frames 1\n";
    }
    struct Case {
        std::string path;
        std::string err;
    } cases[] = {
        {"/dev/zero", "/dev/zero:0: is not a regular file, not a script\n"},
        {fifo, fifo + ":0: is not a regular file, not a script\n"},
        {big, big + ":0: is larger than 16 MiB, the limit for a script\n"},
    };
    for (const auto& c : cases) {
        CliRun r = cli({c.path}, false);
        EXPECT_EQ(r.status, kScriptError) << c.path;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "0 passed, 0 failed\n");
    }
    std::filesystem::remove(fifo);
    std::filesystem::remove(big);
}

// Each script is a game of its own, in a child process or in this one alike: a class-wide
// value one script wrote is not there for the next.
TEST_F(ScenarioRunnerTest, IsolatedRunsKeepClassWideStateApart) {
    std::string first = writeScript("first.scn",
                                    "set-field Door.totalDoors 5\n"
                                    "expect field Door.totalDoors 5\n");
    // Expects the default 0. If the first script's 5 carried over, this check would fail and the
    // status would change.
    std::string second = writeScript("second.scn", "expect field Door.totalDoors 0\n");
    CliRun r = cli({"--quiet", first, second}, true);
    EXPECT_EQ(r.status, kAllHeld) << r.out;
    EXPECT_EQ(lastLine(r.out), "2 passed, 0 failed");
}

TEST_F(ScenarioRunnerTest, InProcessRunsEachStartAFreshGame) {
    std::string first = writeScript("first.scn",
                                    "set-field Door.totalDoors 5\n"
                                    "expect field Door.totalDoors 5\n");
    std::string second = writeScript("second.scn", "expect field Door.totalDoors 0\n");
    // Alternating the two scripts in one process checks the reset twice, and also that a script
    // can be run again after others.
    CliRun r = cli({"--quiet", first, second, first, second}, false);
    EXPECT_EQ(r.status, kAllHeld) << r.out;
    EXPECT_EQ(lastLine(r.out), "4 passed, 0 failed");
}

// Each bad command line has to be refused with a message that names the cause; matching a part of
// it leaves the rest of the wording free. An empty value for --store counts as no path, and a
// negative seed as no whole number.
TEST(ScenarioCli, ArgumentErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "no script given"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3", "a.scn"}, "--seed takes a whole number"},
        {{"--store", "", "a.scn"}, "--store needs a file path"},
        {{"--fast", "a.scn"}, "unknown option \"--fast\""},
    };
    for (const auto& c : cases) {
        CliOptions o;
        std::string error;
        EXPECT_FALSE(parseRunArguments(c.args, o, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    CliOptions o;
    std::string error;
    // Asserted first, since the fields below mean nothing after a failed parse. Arguments that
    // belong to no option are scripts, kept in the order given.
    ASSERT_TRUE(parseRunArguments({"--seed", "42", "--store", "s.db", "--quiet", "a.scn", "b.scn"},
                                  o, error));
    EXPECT_EQ(o.run.seed, 42u);
    EXPECT_EQ(o.run.storePath, "s.db");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.scripts, (std::vector<std::string>{"a.scn", "b.scn"}));
}

}  // namespace
