// The front end's scenes: every object, widget and bound call their components reference.
#include "content/FrontEndScenes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/AdShowInterstitial.h"
#include "ads/AdsManager.h"
#include "ads/MrecEnabled.h"
#include "content/ChosenModeMark.h"
#include "content/SceneKit.h"
#include "core/LevelTable.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/MainMenuScript.h"
#include "frontend/ModeSelection.h"
#include "frontend/SplashLoader.h"
#include "platform/engine.h"
#include "platform/visuals.h"
#include "services/settings.h"
#include "ui/LevelResults.h"

using namespace scenekit;

namespace {

// Returns a copy, so a scene can keep it while it builds. An engine without a settings service
// gets the defaults, and the builders need no null check of their own.
gw::Settings settingsOf(gw::Engine& e) {
    const gw::Settings* s = e.service<gw::Settings>();
    return s ? *s : gw::Settings::defaults();
}

// Press feedback: the handler gets the pressed button itself.
gw::Arg self(gw::Button& b) {
    // The argument holds a reference to the button's object, so the button must exist first. That
    // is why buttons using this are created with an empty click list and bound on a later line.
    return gw::Ref<gw::GameObject>(&b.gameObject());
}

// Nearly opaque, so a trace of the scene shows through; the loading covers and the ad break share
// it.
constexpr gw::Color kCover{0.05f, 0.07f, 0.10f, 0.94f};

// The dialogs that carry the medium rectangle stand to the right of it (it sits at the centre
// left of the screen), so neither hides the other.
constexpr float kBesideMrec = 300;
// The settings dialog: six rows, 114 apart from under the title down.
constexpr float kSettingsHeight = 900;
constexpr float kRowHeight = 100;
constexpr float settingsRow(int i) {
    return (690 - 114 * static_cast<float>(i)) / kSettingsHeight;
}

// A dialog panel with its title along the top.
gw::GameObject& dialogPanel(gw::Engine& e, const std::string& name, gw::GameObject* parent,
                            Place place, const std::string& title) {
    // The panel starts closed and takes its place in the drawing order from when it is created, so
    // build it after the widgets it must cover.
    gw::GameObject& d = widget(e, name, parent, place, false);
    d.addComponent<gw::Image>().sprite = "dialog";
    // An empty title adds no text object. The title is 80 units narrower than the dialog: at 880
    // wide it gets 800, which leaves 40 on either side.
    if (!title.empty())
        text(e, "Title", &d, pinned({0.5f, 1}, {0, -30}, {place.size.x - 80, 100}), title, 56);
    return d;
}

// A full-screen loading cover with its line of text.
gw::GameObject& loadingCover(gw::Engine& e, gw::GameObject& parent) {
    // Built under the scene's own root and returned, so the caller can hand it to the component
    // that shows it. Call it after the other widgets, since later siblings are drawn on top.
    gw::GameObject& overlay = fullPanel(e, "loadingIngame", &parent, false);
    backdrop(overlay, kCover);
    text(e, "LoadingText", &overlay, {{0.5f, 0.5f}, {}, {800, 110}}, "Loading...", 64);
    return overlay;
}

// A promoted game's tile: a square button with a drawn game icon.
gw::Button& promoTile(gw::Engine& e, const std::string& name, gw::GameObject* parent, Place place,
                      const std::string& art, std::vector<gw::BoundCall> onClick) {
    return iconButton(e, name, parent, place, art, std::move(onClick));
}

}  // namespace

void buildLaunchScene(gw::Engine& e) {
    gw::GameObject& canvas = fullPanel(e, "SplashCanvas", nullptr);
    canvas.addComponent<gw::Image>().sprite = "site_backdrop";
    image(e, "SplashArt", &canvas, {{0.5f, 0.6f}, {}, {1100, 500}}, "splash");
    gw::Text& loading =
        text(e, "loadingTxt", &canvas, {{0.5f, 0.18f}, {}, {800, 100}}, "Loading...", 52);
    auto& splash = canvas.addComponent<SplashLoader>();
    gw::Button& tap =
        button(e, "tapToContinueBtn", &canvas, {{0.5f, 0.18f}, {}, {640, kThumb}},
               "Tap to continue", {call(canvas, "SplashLoader.TabToContinue")}, {}, {}, false);
    setLabel(tap, 52);
    splash.loadingTxt = &loading.gameObject();
    splash.tapToContinueBtn = &tap.gameObject();
    backAndConfirm(canvas, nullptr, &tap.gameObject());

    // The two ad objects persist from here on; a later copy removes itself.
    e.createObject("AdsManager").addComponent<AdsManager>();
    gw::GameObject& host = e.createObject("AdShowInterstitial");
    auto& adBreak = host.addComponent<AdShowInterstitial>();
    gw::GameObject& panel = fullPanel(e, "AdBreakPanel", &host, false);
    backdrop(panel, kCover);
    text(e, "AdBreakText", &panel, {{0.5f, 0.5f}, {}, {800, 140}}, "Ad Break", 80);
    adBreak.adShowPanel = &panel;
}

void buildMainMenuScene(gw::Engine& e) {
    const gw::Settings s = settingsOf(e);
    gw::GameObject& sounds = soundManager(e, gameSounds());
    gw::GameObject& menu = fullPanel(e, "MainMenu", nullptr);
    menu.addComponent<gw::Image>().sprite = "site_backdrop";
    // The settings dialog's close delay is the length of this animator's playing state.
    menu.addComponent<gw::Animator>().addState(0, "MenuIdle", 0.5f);
    auto& mm = menu.addComponent<MainMenuScript>();

    image(e, "Title", &menu, pinned({0.5f, 1}, {0, -50}, {1000, 220}), "title");
    gw::Button& play =
        button(e, "PlayButton", &menu, {{0.5f, 0.5f}, {0, -20}, {480, 170}}, "PLAY", {});
    setLabel(play, 80);
    play.onPointerDown = {call(menu, "MainMenuScipt.PlayClicked", self(play))};
    play.onPointerUp = {call(menu, "MainMenuScipt.buttonUnPress", self(play))};
    iconButton(e, "SettingButton", &menu, pinned({1, 1}, {-60, -40}, {kThumb, kThumb}), "settings",
               {call(menu, "MainMenuScipt.SettingBtn")});
    gw::Button& exitButton =
        iconButton(e, "ExitButton", &menu, pinned({0, 1}, {60, -40}, {kThumb, kThumb}), "exit",
                   {call(menu, "MainMenuScipt.ExitBtn")});
    // A phone's back button on the menu asks whether to leave the game.
    backAndConfirm(menu, &exitButton.gameObject(), &play.gameObject());
    // The small links, in a row above the banner's place at the bottom centre.
    const char* links[][3] = {{"MoreAppsButton", "More Games", "MainMenuScipt.MoreApps"},
                              {"RateButton", "Rate Us", "MainMenuScipt.Feedback"},
                              {"PrivacyButton", "Privacy", "MainMenuScipt.PrivacyPolicy"}};
    for (int i = 0; i < 3; ++i) {
        gw::Button& b =
            button(e, links[i][0], &menu,
                   pinned({0.5f, 0}, {-360.f + 360.f * static_cast<float>(i), 130}, {320, kThumb}),
                   links[i][1], {call(menu, links[i][2])});
        setLabel(b, 40);
    }
    gw::GameObject& promo =
        widget(e, "CrossPromo", &menu, pinned({1, 0.5f}, {-60, -20}, {200, 560}));
    const char* promoLinks[] = {"Link1", "Link2", "Link3"};
    const char* promoArt[] = {"promo_crane", "promo_truck", "promo_car"};
    for (int i = 0; i < 3; ++i)
        promoTile(e, promoLinks[i], &promo,
                  {{0.5f, 0.85f - 0.35f * static_cast<float>(i)}, {}, {180, 160}}, promoArt[i],
                  {call(menu, std::string("MainMenuScipt.") + promoLinks[i])});
    promoTile(e, "OtherGameIcon1", &menu, pinned({0, 0.5f}, {60, 110}, {170, 170}), "promo_bus",
              {call(menu, "MainMenuScipt.OtherGameIcon", s.links.crossPromo1)});
    promoTile(e, "OtherGameIcon2", &menu, pinned({0, 0.5f}, {60, -110}, {170, 170}),
              "promo_tractor", {call(menu, "MainMenuScipt.OtherGameIcon", s.links.crossPromo2)});

    // The rows one above the other; on a touch screen, rows a thumb tall in two columns.
    const bool thumbs = forThumbs(e);
    const gw::Vec2 dialogSize = thumbs ? gw::Vec2{1200, 800} : gw::Vec2{880, kSettingsHeight};
    const gw::Vec2 rowSize = thumbs ? gw::Vec2{560, kThumb} : gw::Vec2{780, kRowHeight};
    auto rowPlace = [&](int i) -> Place {
        if (!thumbs) return {{0.5f, settingsRow(i)}, {}, rowSize};
        const int column = i / 3, line = i % 3;
        return {
            {0.25f + 0.5f * static_cast<float>(column), 0.64f - 0.23f * static_cast<float>(line)},
            {},
            rowSize};
    };
    // A row's button covers the whole row; its state is drawn over it at the right.
    const Place wholeRow{{0.5f, 0.5f}, {}, rowSize};
    const Place stateIcon{{0.86f, 0.5f}, {}, {90, 90}};
    const Place stateWord{{0.84f, 0.5f}, {}, {170, 90}};
    gw::GameObject& dialog = dialogPanel(e, "SettingDialoge", &menu,
                                         {{0.5f, 0.5f}, {kBesideMrec, 0}, dialogSize}, "Settings");
    auto& anim = dialog.addComponent<gw::Animator>();
    anim.addState(0, "SettingIn", 0.5f);
    // Each row: what it sets on the left, its state on the right; the state is drawn over the
    // row's button, so it comes after it.
    gw::GameObject& transmission = widget(e, "Transmission", &dialog, rowPlace(0));
    text(e, "TransmissionLabel", &transmission,
         {{thumbs ? 0.18f : 0.22f, 0.5f}, {}, {thumbs ? 180.f : 340.f, rowSize.y}}, "Gears", 44);
    const Place state{{thumbs ? 0.5f : 0.6f, 0.5f}, {}, {thumbs ? 220.f : 260.f, rowSize.y}};
    gw::Image& tAuto = image(e, "TAuto", &transmission, state, "automatic");
    gw::Image& tManual = image(e, "TManual", &transmission, state, "manual", false);
    for (auto [img, label] : {std::pair{&tAuto, "Automatic"}, std::pair{&tManual, "Manual"}}) {
        auto& t = img->gameObject().addComponent<gw::Text>();
        t.text = label;
        t.fontSize = 36;
    }
    iconButton(e, "TransmissionNext", &transmission,
               thumbs ? pinned({1, 0.5f}, {}, {kThumb, kThumb})
                      : Place{{0.9f, 0.5f}, {}, {130, kRowHeight}},
               "arrow_right", {call(menu, "MainMenuScipt.TransmissionNext")});
    gw::GameObject& soundRow = widget(e, "Sound", &dialog, rowPlace(1));
    gw::Button& soundBtn =
        button(e, "SoundButton", &soundRow, wholeRow, "Sound",
               {call(menu, "MainMenuScipt.SoundBtn"), call(sounds, "AudioPreferences.Apply")});
    setLabel(soundBtn, 48, gw::TextAnchor::MiddleLeft);
    gw::Image& soundOn = image(e, "soundOn", &soundRow, stateIcon, "sound_on");
    gw::Image& soundOff = image(e, "soundOff", &soundRow, stateIcon, "sound_off", false);
    gw::GameObject& musicRow = widget(e, "Music", &dialog, rowPlace(2));
    gw::Button& musicBtn =
        button(e, "MusicButton", &musicRow, wholeRow, "Music",
               {call(menu, "MainMenuScipt.MusicBtn"), call(sounds, "AudioPreferences.Apply")});
    setLabel(musicBtn, 48, gw::TextAnchor::MiddleLeft);
    gw::Image& musicOn = image(e, "musicOn", &musicRow, stateIcon, "music_on");
    gw::Image& musicOff = image(e, "musicOff", &musicRow, stateIcon, "music_off", false);
    // Ads: on until the player turns them off.
    gw::GameObject& adsRow = widget(e, "Ads", &dialog, rowPlace(3));
    gw::Button& adsBtn =
        button(e, "AdsButton", &adsRow, wholeRow, "Ads", {call(menu, "MainMenuScipt.AdsBtn")});
    setLabel(adsBtn, 48, gw::TextAnchor::MiddleLeft);
    gw::Text& adsOn = text(e, "adsOn", &adsRow, stateWord, "On", 44);
    gw::Text& adsOff = text(e, "adsOff", &adsRow, stateWord, "Off", 44, false);
    // Drawn on the button, in the button's ink.
    adsOn.color = adsOff.color = kButtonInk;
    // Vibration: the view's shake, the pad's rumble and the phone's buzz when a load lands.
    gw::GameObject& vibrationRow = widget(e, "Vibration", &dialog, rowPlace(4));
    gw::Button& vibrationBtn = button(e, "VibrationButton", &vibrationRow, wholeRow, "Vibration",
                                      {call(menu, "MainMenuScipt.VibrationBtn")});
    setLabel(vibrationBtn, 48, gw::TextAnchor::MiddleLeft);
    gw::Text& vibrationOn = text(e, "vibrationOn", &vibrationRow, stateWord, "On", 44);
    gw::Text& vibrationOff = text(e, "vibrationOff", &vibrationRow, stateWord, "Off", 44, false);
    vibrationOn.color = vibrationOff.color = kButtonInk;
    // Ghost: the level's best run driving beside the player.
    gw::GameObject& ghostRow = widget(e, "Ghost", &dialog, rowPlace(5));
    gw::Button& ghostBtn = button(e, "GhostButton", &ghostRow, wholeRow, "Ghost",
                                  {call(menu, "MainMenuScipt.GhostBtn")});
    setLabel(ghostBtn, 48, gw::TextAnchor::MiddleLeft);
    gw::Text& ghostOn = text(e, "ghostOn", &ghostRow, stateWord, "On", 44);
    gw::Text& ghostOff = text(e, "ghostOff", &ghostRow, stateWord, "Off", 44, false);
    ghostOn.color = ghostOff.color = kButtonInk;
    mm.ghostByDefault = s.controls.ghost;
    const float closeSide = thumbs ? kThumb : 110;
    gw::Button& close =
        iconButton(e, "CloseButton", &dialog, pinned({1, 1}, {-20, -20}, {closeSide, closeSide}),
                   "close", {call(menu, "MainMenuScipt.SettingDialogeClose")});
    backAndConfirm(dialog, &close.gameObject(), &close.gameObject());

    // The dialogs carry the medium rectangle while they are open.
    dialog.addComponent<MrecEnabled>();
    // Opening the exit dialog hides the medium rectangle, so it stands in the middle.
    gw::GameObject& exit =
        dialogPanel(e, "ExitDialoge", &menu, {{0.5f, 0.5f}, {}, {880, 540}}, "Exit");
    text(e, "ExitText", &exit, {{0.5f, 0.55f}, {}, {780, 120}}, "Do you want to exit?", 48);
    button(e, "ExitYes", &exit, pinned({0.3f, 0}, {0, 40}, {280, kThumb}), "Yes",
           {call(menu, "MainMenuScipt.ExitYes")});
    gw::Button& no = button(e, "ExitNo", &exit, pinned({0.7f, 0}, {0, 40}, {280, kThumb}), "No",
                            {call(menu, "MainMenuScipt.ExitNo")});
    // Enter keeps the game: a key held by accident never quits it.
    backAndConfirm(exit, &no.gameObject(), &no.gameObject());

    gw::GameObject& overlay = loadingCover(e, menu);
    gw::GameObject& black = fullPanel(e, "blackAd", &menu, false);
    black.addComponent<gw::Image>().color = {0, 0, 0, 1};

    mm.SettingDialoge = &dialog;
    mm.loadingIngame = &overlay;
    mm.blackAd = &black;
    mm.TAuto = &tAuto.gameObject();
    mm.TManual = &tManual.gameObject();
    mm.soundOn = &soundOn.gameObject();
    mm.soundOff = &soundOff.gameObject();
    mm.musicOn = &musicOn.gameObject();
    mm.musicOff = &musicOff.gameObject();
    mm.ExitDialoge = &exit;
    mm.adsOn = &adsOn.gameObject();
    mm.adsOff = &adsOff.gameObject();
    mm.vibrationOn = &vibrationOn.gameObject();
    mm.vibrationOff = &vibrationOff.gameObject();
    mm.ghostOn = &ghostOn.gameObject();
    mm.ghostOff = &ghostOff.gameObject();
}

void buildModeSelectionScene(gw::Engine& e) {
    const gw::Settings s = settingsOf(e);
    soundManager(e, gameSounds());
    gw::GameObject& root = fullPanel(e, "ModeSelection", nullptr);
    root.addComponent<gw::Image>().sprite = "site_backdrop";
    auto& ms = root.addComponent<ModeSelection>();
    text(e, "Title", &root, pinned({0.5f, 1}, {0, -50}, {900, 120}), "Select Mode", 72);
    auto modeCard = [&](const std::string& name, float x, const std::string& label,
                        const std::string& art, const std::string& mode, gw::BoundCall onClick) {
        gw::Button& b = button(e, name, &root, {{0.5f, 0.5f}, {x, -10}, {560, 420}}, label,
                               {std::move(onClick)});
        setLabel(b, 60, gw::TextAnchor::LowerCenter);
        icon(e, b.gameObject(), art, {0.2f, 0.32f, 0.8f, 0.92f});
        // The saved mode, the one Play goes on with, carries a tick.
        gw::Image& tick = image(e, "Chosen", &b.gameObject(),
                                pinned({1, 1}, {-16, -16}, {110, 110}), "chosen", false);
        tick.raycastTarget = false;
        auto& mark = b.gameObject().addComponent<ChosenModeMark>();
        mark.mode = mode;
        mark.mark = &tick.gameObject();
    };
    modeCard("CareerButton", -320, "Career", "mode_career", ModeSelection::kCareerMode,
             call(root, "ModeSelection.Career", std::string(ModeSelection::kCareerMode)));
    modeCard("RainButton", 320, "Rain", "mode_rain", ModeSelection::kRainyMode,
             call(root, "ModeSelection.RainMode", std::string(ModeSelection::kRainyMode)));
    gw::Button& modeBack = button(e, "BackButton", &root, pinned({0, 1}, {60, -40}, {220, kThumb}),
                                  "Back", {call(root, "ModeSelection.Back")});
    gw::Button& go = button(e, "PlayButton", &root, pinned({1, 0}, {-60, 40}, {340, kThumb}),
                            "Play", {call(root, "ModeSelection.Play")});
    backAndConfirm(root, &modeBack.gameObject(), &go.gameObject());
    setLabel(go, 60);
    promoTile(e, "OtherGameIcon", &root, pinned({0, 0}, {60, 40}, {170, 170}), "promo_bus",
              {call(root, "ModeSelection.OtherGameIcon", s.links.crossPromo1)});
    ms.loadingIngame = &loadingCover(e, root);
}

void buildLevelSelectionScene(gw::Engine& e) {
    soundManager(e, gameSounds());
    gw::GameObject& root = fullPanel(e, "LevelSelection", nullptr);
    root.addComponent<gw::Image>().sprite = "site_backdrop";
    auto& ls = root.addComponent<LevelSelectionScript>();
    text(e, "Title", &root, pinned({0.5f, 1}, {0, -20}, {900, 90}), "Select Level", 64);
    // A cell per level in three rows of five, above the banner's place (up to six a row for
    // more levels, then more rows); the two panels (levels 1 to 8 and 9 on) and the lock
    // overlays share the grid's rectangle, so a lock lies exactly over its level.
    // On a touch screen the tiles stand in three rows, taller to hold an Unlock button a thumb
    // tall (more levels make more columns), and the grid is narrower to keep the tiles a
    // finger's width from the Back button.
    const bool thumbs = forThumbs(e);
    const Place grid =
        thumbs ? pinned({0.5f, 0}, {0, 90}, {1400, 765}) : pinned({0.5f, 0}, {0, 80}, {1500, 720});
    const int levelCount = levels::table().count();
    const int columns =
        thumbs ? std::max(5, (levelCount + 2) / 3) : std::clamp((levelCount + 2) / 3, 5, 6);
    const int rows = thumbs ? 3 : std::max(3, (levelCount + columns - 1) / columns);
    const float columnStep = 1.0f / static_cast<float>(columns);
    // 200 px high in three rows; lower when more rows share the grid.
    const float tileHeight =
        thumbs ? 230 : std::min(200.0f, 720.0f / static_cast<float>(rows) - 40);
    const float tileWidth =
        thumbs ? std::min(230.0f, grid.size.x / static_cast<float>(columns) - 30) : 230;
    // What a tile holds shrinks with a lower tile.
    const float k = thumbs ? 1 : tileHeight / 200;
    auto scaled = [k](float v) { return v * k; };
    auto font = [k](int size) {
        return static_cast<int>(std::lround(static_cast<float>(size) * k));
    };
    gw::GameObject& panel1 = widget(e, "levelsPanel1", &root, grid);
    gw::GameObject& panel2 = widget(e, "levelsPanel2", &root, grid);
    gw::GameObject& locks = widget(e, "levelsLock", &root, grid);
    std::vector<gw::GameObject*> tiles;
    for (int level = 1; level <= levelCount; ++level) {
        gw::GameObject* panel = level <= 8 ? &panel1 : &panel2;
        const int column = (level - 1) % columns, row = (level - 1) / columns;
        const float across = thumbs
                                 ? (static_cast<float>(column) + 0.5f) / static_cast<float>(columns)
                                 : columnStep / 2 + columnStep * static_cast<float>(column);
        const Place tile{{across, 1 - static_cast<float>(row) / static_cast<float>(rows)},
                         {0, -10},
                         {tileWidth, tileHeight},
                         {0.5f, 1}};
        gw::Button& b =
            button(e, "Level" + std::to_string(level), panel, tile, std::to_string(level),
                   {call(root, "LevelSelectionScript.LevelSelect", level)});
        setLabel(b, font(80));
        tiles.push_back(&b.gameObject());
        // The stars the level has earned, along the tile's foot.
        gw::GameObject& stars =
            widget(e, "Stars", &b.gameObject(), {{0.5f, 0.14f}, {}, {scaled(180), scaled(54)}});
        const int earned = LevelResults::EarnedStars(e.store(), level);
        for (int i = 0; i < 3; ++i)
            image(e, "Star" + std::to_string(i + 1), &stars,
                  {{0.17f + 0.33f * static_cast<float>(i), 0.5f}, {}, {scaled(50), scaled(50)}},
                  "star")
                .color = i < earned ? LevelResults::kLit : LevelResults::kUnlit;
        // The lock overlay over the same place: a tap says to play the earlier levels first; the
        // video button on it asks for the rewarded unlock of this level.
        gw::Button& lock = button(e, "Lock" + std::to_string(level), &locks, tile, "",
                                  {call(root, "LevelSelectionScript.LockClicked")});
        lock.gameObject().getComponent<gw::Image>()->sprite = "lock_tile";
        // A locked level still shows its number, beside its lock.
        if (thumbs) {
            text(e, "Number", &lock.gameObject(), {{0.3f, 0.84f}, {}, {110, 70}},
                 std::to_string(level), 56);
            icon(e, lock.gameObject(), "lock", {0.55f, 0.71f, 0.83f, 0.97f});
        } else {
            text(e, "Number", &lock.gameObject(), {{0.3f, 0.75f}, {}, {scaled(110), scaled(92)}},
                 std::to_string(level), font(64));
            icon(e, lock.gameObject(), "lock", {0.52f, 0.54f, 0.86f, 0.96f});
        }
        gw::Button& video =
            button(e, "Video", &lock.gameObject(),
                   pinned({0.5f, 0}, {0, 8}, {tileWidth - 20, thumbs ? kThumb : 92}), "Unlock",
                   {call(root, "LevelSelectionScript.UnLock_Video", level - 1)});
        video.gameObject().getComponent<gw::Image>()->sprite = "button_video";
        setLabel(video, 34, gw::TextAnchor::MiddleRight);
        icon(e, video.gameObject(), "video", {0.05f, 0.15f, 0.33f, 0.85f});
    }
    gw::Button& back =
        button(e, "BackButton", &root, pinned({0, 1}, {60, -40}, {220, kThumb}), "Back", {});
    back.onClick = {call(root, "LevelSelectionScript.BackClicked", self(back))};
    // The keys and a pad start on the highest level open to play, the one a player comes back for.
    const long long unlocked =
        std::clamp<long long>(e.store().getInt("unlocklevelno"), 1, levelCount);
    backAndConfirm(root, &back.gameObject(), tiles[static_cast<std::size_t>(unlocked - 1)]);

    gw::GameObject& dialog =
        dialogPanel(e, "lockDialog", &root, {{0.5f, 0.5f}, {kBesideMrec, 0}, {880, 540}}, "Locked");
    dialog.addComponent<MrecEnabled>();
    text(e, "LockText", &dialog, {{0.5f, 0.55f}, {}, {780, 160}},
         "Complete the previous level first", 48);
    gw::Button& ok =
        button(e, "OkButton", &dialog, pinned({0.5f, 0}, {0, 40}, {280, kThumb}), "OK", {});
    ok.onClick = {call(root, "LevelSelectionScript.LockDialogeOkBtn", self(ok))};
    backAndConfirm(dialog, &ok.gameObject(), &ok.gameObject());

    // The loading panel shows with the medium rectangle, so its bar stands to the right of it.
    gw::GameObject& loading = fullPanel(e, "loading", &root, false);
    backdrop(loading, kCover);
    gw::Image& bar =
        image(e, "loadingbar", &loading, {{0.5f, 0.42f}, {kBesideMrec, 0}, {820, 64}}, "bar");
    bar.setFillAmount(0);
    gw::Text& loadText = text(e, "Loadtext", &loading,
                              {{0.5f, 0.56f}, {kBesideMrec, 0}, {820, 110}}, "Loading...", 64);
    gw::Button& cont =
        button(e, "Continuebutton", &loading, {{0.5f, 0.22f}, {kBesideMrec, 0}, {440, kThumb}},
               "Continue", {call(root, "LevelSelectionScript.ContinueButton")}, {}, {}, false);
    setLabel(cont, 56);
    backAndConfirm(loading, nullptr, &cont.gameObject());

    ls.levelsLock = &locks;
    ls.lockDialog = &dialog;
    ls.loading = &loading;
    ls.loadingbar = &bar;
    ls.Loadtext = &loadText.gameObject();
    ls.Continuebutton = &cont.gameObject();
}
