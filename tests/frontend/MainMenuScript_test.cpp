// Main menu: the start steps and their clock, the settings toggles, play, the dialogs and the
// outward links.
#include "frontend/MainMenuScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FrontendWorld.h"
#include "harness/stand_in_controls.h"
#include "platform/device.h"
#include "platform/visuals.h"
#include "services/settings.h"
#include "tests/support/registry.h"

namespace {

// Builds a small menu scene, boots it through the launch scene so that the ad service is up, and
// calls the menu's operations by name as bound widgets would. Results are read from the store,
// from the active flags of the objects and from the ordered trace in records. Counts and positions
// cover everything since the last clear, so the tests clear the trace before the step they judge.
// Tests whose rows need their own saved values, remote values, ad fill or animators build a fresh
// world for each row; the others use the fixture's world.
constexpr float kOwnStateLength = 0.75f;
// Much longer than kOwnStateLength, so a close timed by the dialog's animator would take 3 s
// instead of 0.75 s and miss the upper limit of the timing check.
constexpr float kDialogStateLength = 3.0f;

// Makes the objects that the script's fields point at. The dialogs, the loading overlay and the
// black cover start hidden. Both indicators of each setting start active, so one found inactive
// after the start was switched off by the script. With ownAnimator false the root has no animator
// at all.
void buildMenu(gw::Engine& e, bool ownAnimator) {
    auto& root = e.createObject("MainMenu");
    // The close delay comes from this one, not from the dialog's own animator.
    if (ownAnimator) root.addComponent<gw::Animator>().addState(0, "MenuIdle", kOwnStateLength);
    auto& dialog = fe::child(e, "SettingDialoge", &root, false);
    dialog.addComponent<gw::Animator>().addState(0, "SettingIn", kDialogStateLength);
    auto& mm = root.addComponent<MainMenuScript>();
    mm.SettingDialoge = &dialog;
    mm.loadingIngame = &fe::child(e, "loadingIngame", &root, false);
    mm.blackAd = &fe::child(e, "blackAd", &root, false);
    mm.TAuto = &fe::child(e, "TAuto", &dialog);
    mm.TManual = &fe::child(e, "TManual", &dialog);
    mm.soundOn = &fe::child(e, "soundOn", &dialog);
    mm.soundOff = &fe::child(e, "soundOff", &dialog);
    mm.musicOn = &fe::child(e, "musicOn", &dialog);
    mm.musicOff = &fe::child(e, "musicOff", &dialog);
    mm.ExitDialoge = &fe::child(e, "ExitDialoge", &root, false);
    // Not wired to the script: the play test passes it to PlayClicked and buttonUnPress as the
    // button touched.
    fe::child(e, "button", &root);
}

// Sets the scene builders but loads nothing, so a test can still fill the store before it calls
// enter().
class MainMenuTest : public ::testing::Test {
protected:
    fe::FrontendWorld world;

    MainMenuTest() {
        // The scenes registered by FrontendWorld refer to these members and run them at load time,
        // which is why they can be filled in after the world is built.
        world.menu = [](gw::Engine& e) { buildMenu(e, true); };
        world.modes = [](gw::Engine& e) { e.createObject("Modes"); };
    }

    // Launch scene (ads up), then the menu, started.
    void enter() {
        world.bootInto(1);
        // The load alone is not enough: this frame lets the menu's start steps run.
        world.engine.frame(fe::kFrame);
    }
    MainMenuScript& menu() { return *world.engine.findComponent<MainMenuScript>(); }
    // Finds hidden objects too. The result is dereferenced unchecked, so the name has to exist in
    // the loaded scene.
    gw::GameObject& obj(const char* name) { return *world.engine.findIncludingInactive(name); }
    // Reads the object's own flag, so an indicator counts as shown even while the settings dialog
    // above it is closed.
    bool shown(const char* name) { return obj(name).activeSelf(); }
    // A failed ASSERT_TRUE leaves this helper alone, not the calling test, which carries on with
    // its next line.
    void call(const char* op, const gw::Arg& arg = {}) { ASSERT_TRUE(world.call(menu(), op, arg)); }
    double now() const { return world.engine.time().time; }
};

TEST_F(MainMenuTest, StartSeedsMissingSettingsAndShowsTheSavedOnes) {
    struct Case {
        const char* name;
        std::optional<int> traction, sound, music;
        // What the store holds after the start: missing keys are written as 1, 0 and 0, while
        // saved values stay untouched, even a traction of 7.
        int tractionAfter, soundAfter, musicAfter;
        bool manual, soundOff, musicOff;
    };
    const Case cases[] = {
        {"fresh install", {}, {}, {}, 1, 0, 0, false, false, false},
        {"all switched", 2, 1, 1, 2, 1, 1, true, true, true},
        {"some saved", 2, {}, 1, 2, 0, 1, true, false, true},
        // Only 2 means manual and only 1 means off; anything else reads as the default.
        {"odd values kept", 7, 5, -1, 7, 5, -1, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each row, because the values must be saved before the menu starts
        // and must not reach the next row.
        fe::FrontendWorld w;
        w.menu = world.menu;
        if (c.traction) w.store().setInt("traction", *c.traction);
        if (c.sound) w.store().setInt("sound", *c.sound);
        if (c.music) w.store().setInt("music", *c.music);
        w.bootInto(1);
        w.engine.frame(fe::kFrame);
        EXPECT_EQ(w.store().getInt("traction"), c.tractionAfter);
        EXPECT_EQ(w.store().getInt("sound"), c.soundAfter);
        EXPECT_EQ(w.store().getInt("music"), c.musicAfter);
        auto on = [&](const char* n) { return w.engine.findIncludingInactive(n)->activeSelf(); };
        EXPECT_EQ(on("TManual"), c.manual);
        EXPECT_EQ(on("TAuto"), !c.manual);
        EXPECT_EQ(on("soundOff"), c.soundOff);
        EXPECT_EQ(on("soundOn"), !c.soundOff);
        EXPECT_EQ(on("musicOff"), c.musicOff);
        EXPECT_EQ(on("musicOn"), !c.musicOff);
    }
}

TEST_F(MainMenuTest, StartClockCoversTheFirstVisitOnlyAndAsksForTheBannerAt2s) {
    world.engine.loadSceneNow(0);
    world.runSeconds(2.5);
    // Puts the banner up before the menu loads, so that the start has something to hide.
    AdsManager::instance->ShowBannerBottom();
    ASSERT_TRUE(world.bannerShown());

    // The flag checked below is a static member and outlives the menu object, so the second visit
    // differs from the first although the scene is built anew.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        world.records.clear();
        world.engine.loadSceneNow(1);
        const double t0 = now();
        world.engine.frame(fe::kFrame);
        EXPECT_TRUE(world.analyticsSent("MMStart"));
        EXPECT_EQ(world.count("analytics Start MMStart"), 1);
        EXPECT_FALSE(world.bannerShown()) << "hidden at once";
        EXPECT_EQ(shown("blackAd"), visit == 1) << "black cover once per run";
        EXPECT_TRUE(MainMenuScript::openAppOnce);

        // One frame has already run, so this stops one frame short of 0.5 s, and the two frames
        // that follow end one frame past it.
        world.runSeconds(0.5 - 2 * fe::kFrame);
        EXPECT_EQ(shown("blackAd"), visit == 1);
        world.runSeconds(2 * fe::kFrame);
        EXPECT_FALSE(shown("blackAd"));

        // Brings the clock to about 1.92 s, just before the banner is due.
        world.runSeconds(1.4);
        EXPECT_FALSE(world.bannerShown());
        ASSERT_TRUE(world.runUntil([&] { return world.bannerShown(); }, 1));
        // The small tolerance takes up rounding in the summed frame times. The upper limit leaves
        // two frames, since a delay can end only on a frame.
        EXPECT_GE(now() - t0, 2.0 - 1e-6);
        EXPECT_LT(now() - t0, 2.0 + 2 * fe::kFrame);
    }
}

TEST_F(MainMenuTest, RemoteValuesAreReadOnlyWhenReady) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        fe::FrontendWorld w;
        w.menu = world.menu;
        // Values and readiness are set before the boot, as the menu reads them while it starts.
        // With readiness off, both fields stay empty although the values exist.
        gw::setRemoteValue(w.analytics(), "modeSel", "true");
        gw::setRemoteValue(w.analytics(), "mainplay", "false");
        gw::setRemoteReadyOverride(w.analytics(), ready);
        w.bootInto(1);
        w.engine.frame(fe::kFrame);
        auto& m = *w.engine.findComponent<MainMenuScript>();
        EXPECT_EQ(m.modeSel, ready ? "true" : "");
        EXPECT_EQ(m.mainplay, ready ? "false" : "");
    }
}

TEST_F(MainMenuTest, TogglesSaveAndClickInTheirOwnOrder) {
    struct Case {
        const char* op;
        const char* key;
        const char* on;   // indicator of the default value
        const char* off;  // indicator of the other value
        int other;        // the value the first tap saves
        bool clickFirst;
    };
    const Case cases[] = {
        {"TransmissionNext", "traction", "TAuto", "TManual", 2, true},
        {"SoundBtn", "sound", "soundOn", "soundOff", 1, false},
        {"MusicBtn", "music", "musicOn", "musicOff", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        fe::FrontendWorld w;
        w.menu = world.menu;
        w.bootInto(1);
        w.engine.frame(fe::kFrame);
        auto& m = *w.engine.findComponent<MainMenuScript>();
        auto on = [&](const char* n) { return w.engine.findIncludingInactive(n)->activeSelf(); };
        // Read after the start has seeded it: 1 for traction, 0 for sound and music.
        const int def = w.store().getInt(c.key);
        // Two taps, there and back: traction goes 1, 2, 1 and the other two go 0, 1, 0.
        for (int expected : {c.other, def}) {
            SCOPED_TRACE(expected);
            w.records.clear();
            w.logs.clear();
            ASSERT_TRUE(w.call(m, c.op));
            EXPECT_EQ(w.store().getInt(c.key), expected);
            EXPECT_EQ(on(c.off), expected == c.other);
            EXPECT_EQ(on(c.on), expected != c.other);
            // Bus raises and store writes share one ordered list, so comparing positions tells
            // which came first.
            const int click = w.indexOf("event ClickSoundEvent");
            const int save =
                w.indexOf("store " + std::string(c.key) + "=" + std::to_string(expected));
            // A missing record gives -1, which would let the order check below pass or fail for
            // the wrong reason.
            ASSERT_GE(click, 0);
            ASSERT_GE(save, 0);
            EXPECT_EQ(click < save, c.clickFirst);
            EXPECT_EQ(w.clicks(), 1);
            if (std::string(c.op) == "TransmissionNext") {
                EXPECT_EQ(w.logs.lines,
                          std::vector<std::string>{"traction : " + std::to_string(expected)});
            }
        }
    }
}

// A tap gives the other value only when the saved one is exactly the default. Traction 7 therefore
// goes to 1, not 2, and sound 5 and music -1 go to 0. Such values already read as the default, so
// the indicators look the same after this first tap.
TEST_F(MainMenuTest, UnexpectedSavedValuesToggleToTheDefault) {
    world.store().setInt("traction", 7);
    world.store().setInt("sound", 5);
    world.store().setInt("music", -1);
    enter();
    call("TransmissionNext");
    call("SoundBtn");
    call("MusicBtn");
    EXPECT_EQ(world.store().getInt("traction"), 1);
    EXPECT_EQ(world.store().getInt("sound"), 0);
    EXPECT_EQ(world.store().getInt("music"), 0);
    EXPECT_TRUE(shown("TAuto"));
    EXPECT_TRUE(shown("soundOn"));
    EXPECT_TRUE(shown("musicOn"));
}

TEST_F(MainMenuTest, PlayShrinksTheButtonAndChangesToScene2After4s) {
    enter();
    auto& button = obj("button");
    const double t0 = now();
    call("PlayClicked", gw::Ref<gw::GameObject>(&button));
    EXPECT_EQ(button.transform().localScale(), (gw::Vec3{0.8f, 0.8f, 0.8f}));
    // The object passed in is scaled, not the one that carries the script.
    EXPECT_EQ(menu().transform().localScale(), gw::Vec3::one());
    EXPECT_EQ(world.clicks(), 1);
    EXPECT_TRUE(shown("loadingIngame"));
    call("buttonUnPress", gw::Ref<gw::GameObject>(&button));
    EXPECT_EQ(button.transform().localScale(), gw::Vec3::one());

    world.runSeconds(1);
    call("PlayClicked", gw::Ref<gw::GameObject>());  // a second tap; no button to shrink
    ASSERT_TRUE(world.runUntil([&] { return world.engine.activeSceneIndex() == 2; }, 6));
    EXPECT_GE(now() - t0, 4.0 - 1e-6);
    EXPECT_LT(now() - t0, 4.0 + 2 * fe::kFrame);
    // The first load replaced the menu; the second change never runs.
    world.runSeconds(3);
    // About 7 s have passed since the first tap. The second came at 1 s, so its change would have
    // been due at 5 s and would be counted here.
    EXPECT_EQ(world.count("scene load 2 ModeScene"), 1);
}

TEST_F(MainMenuTest, PlayWaitsOnGameTime) {
    enter();
    call("PlayClicked", gw::Ref<gw::GameObject>());
    // Ten seconds of frames at time scale 0 must not use up any of the 4 s delay. Once the scale
    // is back at 1, nearly the whole delay is still to run, hence 4.1 s.
    world.engine.setTimeScale(0);
    world.runSeconds(10);
    EXPECT_EQ(world.engine.activeSceneIndex(), 1);
    world.engine.setTimeScale(1);
    world.runSeconds(4.1);
    EXPECT_EQ(world.engine.activeSceneIndex(), 2);
}

TEST_F(MainMenuTest, SceneChangeHidesTheOverlayAndLoadsScene2) {
    enter();
    obj("loadingIngame").setActive(true);
    call("SceneChange");
    // Checked before the next frame, while the old menu still exists; the scene change takes
    // effect in that frame.
    EXPECT_FALSE(shown("loadingIngame"));
    world.engine.frame(fe::kFrame);
    EXPECT_EQ(world.engine.activeSceneIndex(), 2);
}

TEST_F(MainMenuTest, SettingsDialogClosesAfterTheMenuAnimatorsStateLength) {
    struct Case {
        const char* name;
        bool ownAnimator;
        // With no animator on the menu the delay is 0 and the dialog closes within two frames,
        // even though its own animator has a 3 s state.
        double closesAfter;
    };
    const Case cases[] = {
        {"menu animator", true, kOwnStateLength},
        {"no animator on the menu", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fe::FrontendWorld w;
        const bool own = c.ownAnimator;
        w.menu = [own](gw::Engine& e) { buildMenu(e, own); };
        w.bootInto(1);
        w.engine.frame(fe::kFrame);
        auto& m = *w.engine.findComponent<MainMenuScript>();
        auto& dialog = *w.engine.findIncludingInactive("SettingDialoge");
        auto& anim = *dialog.getComponent<gw::Animator>();

        ASSERT_TRUE(w.call(m, "SettingBtn"));
        EXPECT_TRUE(dialog.activeSelf());
        EXPECT_TRUE(anim.getBool("in"));
        EXPECT_FALSE(anim.getBool("out"));
        w.runSeconds(1);

        // Drops what SettingBtn recorded, so that the single click counted at the end belongs to
        // the close.
        w.records.clear();
        ASSERT_TRUE(w.call(m, "SettingDialogeClose"));
        const double t0 = w.engine.time().time;
        EXPECT_FALSE(anim.getBool("in"));
        EXPECT_TRUE(anim.getBool("out"));
        EXPECT_TRUE(dialog.activeSelf()) << "still playing its way out";
        ASSERT_TRUE(w.runUntil([&] { return !dialog.activeSelf(); }, 5));
        EXPECT_GE(w.engine.time().time - t0, c.closesAfter - 1e-6);
        EXPECT_LT(w.engine.time().time - t0, c.closesAfter + 2 * fe::kFrame);
        EXPECT_EQ(w.clicks(), 1);
    }
}

TEST_F(MainMenuTest, ExitDialog) {
    enter();
    // The rectangle has to be on screen first, or its hiding by ExitBtn could not be seen.
    AdsManager::instance->ShowMrecBanner();
    ASSERT_TRUE(world.mrecShown());
    world.records.clear();
    call("ExitBtn");
    EXPECT_TRUE(shown("ExitDialoge"));
    EXPECT_FALSE(world.mrecShown());
    EXPECT_EQ(world.clicks(), 0);
    call("ExitNo");
    EXPECT_FALSE(shown("ExitDialoge"));
    EXPECT_EQ(world.clicks(), 1);
    // A quit record has no details, so its text is the kind and the space after it.
    EXPECT_EQ(world.count("quit "), 0);

    // The quit shows up as a trace record and the world still answers calls afterwards, so both
    // operations can be tried on one menu.
    for (const char* op : {"ExitYes", "Close"}) {
        SCOPED_TRACE(op);
        world.records.clear();
        call(op);
        EXPECT_EQ(world.clicks(), 1);
        const int click = world.indexOf("event ClickSoundEvent");
        const int quit = world.indexOf("quit ");
        ASSERT_GE(quit, 0);
        EXPECT_LT(click, quit);
    }
}

TEST_F(MainMenuTest, LinksOpenTheirSettingsAddress) {
    enter();
    const gw::LinkSettings& links = world.services->settings().links;
    struct Case {
        const char* op;
        std::string url;
        bool click;
    };
    const Case cases[] = {
        {"MoreApps", links.moreGames, true},           {"Feedback", links.storePage, true},
        {"PrivacyPolicy", links.privacyPolicy, false}, {"Link1", links.crossPromo1, false},
        {"Link2", links.crossPromo2, false},           {"Link3", links.crossPromo3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Checks the settings value itself first, so that an unusable address is not mistaken for
        // a menu operation that does nothing.
        ASSERT_TRUE(gw::Device::isWebAddress(c.url));
        world.records.clear();
        call(c.op);
        EXPECT_EQ(world.count("url " + c.url), 1);
        // Together with the line above, this shows that the expected address was opened and no
        // other with it.
        EXPECT_EQ(world.countStartingWith("url "), 1);
        EXPECT_EQ(world.clicks(), c.click ? 1 : 0);
    }
}

TEST_F(MainMenuTest, OtherGameIconOpensOnlyWebAddresses) {
    enter();
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/game", true},
        {"HTTP://example.com/game", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nForged line", false},
        {"example.com; rm -rf ~", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        world.records.clear();
        world.logs.clear();
        call("OtherGameIcon", c.url);
        EXPECT_EQ(world.clicks(), 1);
        EXPECT_EQ(world.countStartingWith("url "), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_TRUE(world.logs.lines.empty());
        } else {
            // A refusal writes one log entry, and a line break in the address must not split it
            // into two lines.
            ASSERT_EQ(world.logs.lines.size(), 1u);
            EXPECT_EQ(world.logs.lines[0].find('\n'), std::string::npos) << "one line only";
        }
    }
    world.logs.clear();
    // Carriage return and line feed come out as \x0d and \x0a, which keeps the entry on one line
    // and still shows what was passed.
    call("OtherGameIcon", std::string("mailto:a@b\r\nx"));
    EXPECT_EQ(world.logs.lines,
              std::vector<std::string>{"Refused to open \"mailto:a@b\\x0d\\x0ax\": not an http or "
                                       "https address"});
}

TEST_F(MainMenuTest, AdshowAsksForTheAdBreakOnlyWhenMainplayIsTrue) {
    // The comparison is exact: "TRUE" and the empty text count as no.
    for (const char* value : {"true", "false", "", "TRUE"}) {
        SCOPED_TRACE(value);
        fe::FrontendWorld w;
        w.menu = world.menu;
        gw::setRemoteValue(w.analytics(), "mainplay", value);
        gw::setRemoteReadyOverride(w.analytics(), true);
        w.bootInto(1);
        w.engine.frame(fe::kFrame);
        auto& m = *w.engine.findComponent<MainMenuScript>();
        // Makes sure the value reached the menu, so that a missing ad below is due to the
        // comparison and not to an unread value.
        ASSERT_EQ(m.mainplay, value);
        ASSERT_TRUE(w.call(m, "Adshow"));
        const bool wanted = std::string(value) == "true";
        // The panel opens within the call itself, while the interstitial is given the next second
        // to appear.
        EXPECT_EQ(w.adPanel->activeSelf(), wanted);
        w.runSeconds(1);
        EXPECT_EQ(w.count("ad show interstitial"), wanted ? 1 : 0);
        EXPECT_FALSE(w.mrecShown()) << "no MREC after this one";
    }
}

TEST_F(MainMenuTest, ShowAppOpeneAdsFallsBackToTheAdBreak) {
    for (bool appOpen : {true, false}) {
        SCOPED_TRACE(appOpen);
        fe::FrontendWorld w;
        w.menu = world.menu;
        // Leaves no app-open ad to show, so that the call has to take the ad break. It is set
        // before the boot, because the ad service loads its ads during the launch scene.
        if (!appOpen) gw::setAdFill(w.ads(), gw::AdFormat::AppOpen, gw::AdFill::empty());
        w.bootInto(1);
        w.engine.frame(fe::kFrame);
        ASSERT_TRUE(w.call(*w.engine.findComponent<MainMenuScript>(), "ShowAppOpeneAds"));
        w.runSeconds(1);
        EXPECT_EQ(w.count("ad show appopen"), appOpen ? 1 : 0);
        EXPECT_EQ(w.count("ad show interstitial"), appOpen ? 0 : 1);
    }
}

TEST_F(MainMenuTest, ButtonOperationsAreRegistered) {
    using K = gw::ArgKind;
    // Operations are looked up by these names, so a renamed one can no longer be called under its
    // old name. PlayClicked and buttonUnPress take the touched object and OtherGameIcon takes the
    // address; the others take nothing.
    const std::pair<const char*, K> ops[] = {
        {"DefaultSet", K::None},
        {"ValueGet", K::None},
        {"BlackOff", K::None},
        {"Invokesplasinter", K::None},
        {"PlayClicked", K::Object},
        {"buttonUnPress", K::Object},
        {"SceneChange", K::None},
        {"SettingBtn", K::None},
        {"SettingDialogeClose", K::None},
        {"DisableSettingDialoge", K::None},
        {"TransmissionNext", K::None},
        {"SoundBtn", K::None},
        {"MusicBtn", K::None},
        {"ExitBtn", K::None},
        {"ExitYes", K::None},
        {"Close", K::None},
        {"ExitNo", K::None},
        {"MoreApps", K::None},
        {"Feedback", K::None},
        {"PrivacyPolicy", K::None},
        {"Link1", K::None},
        {"Link2", K::None},
        {"Link3", K::None},
        {"OtherGameIcon", K::String},
        {"Adshow", K::None},
        {"ShowAppOpeneAds", K::None},
    };
    enter();
    // The registered name is spelled MainMenuScipt, unlike the C++ class, and a look-up has to use
    // the registered spelling.
    gwtest::expectOperations(world.engine.registry(), "MainMenuScipt", ops);
}

}  // namespace
