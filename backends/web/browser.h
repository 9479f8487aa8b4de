// The browser's side of the web build: its clock and animation frames, the page's storage
// behind the player's files, new tabs for web addresses, and word to the page that the game runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/store.h"

namespace gw::web {

// Seconds since the page opened, from the browser's high-resolution clock.
double nowSeconds();

// Calls `frame` once per animation frame of the page, from now on.
void runEveryAnimationFrame(void (*frame)());

// Claims the browser's storage for this tab (a second tab of the game plays without saving and
// says so), loads what it holds into the player's home folder, then calls the exported C
// function named `readyFunction` (from a later browser task). The page's side is
// backends/web/page_storage.js.
void mountPersistentHome(const char* readyFunction);

// Asks the page to copy its files into the browser's storage (a save already under way is
// followed by one more, so the last change is never left out). A failed save is told to the
// player once and tried again later; a tab that does not own the storage saves nothing.
void persistFiles();

// Files written outside the store (the analytics records): checked once a frame, and the page's
// files are persisted when one of them changed.
class FileWatch {
public:
    void watch(std::string path);
    // True when a watched file changed since the last check (and a save was asked for).
    bool persistIfChanged();

private:
    struct Stamp {
        bool exists = false;
        long long size = 0, mtime = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Watched {
        std::string path;
        Stamp last;
    };
    static Stamp stamp(const std::string& path);
    std::vector<Watched> files_;
};

// The store `open` opens on the file at `path`, wrapped so that each write also asks the page to
// persist its files (a save already under way is followed by one more, so the last write is
// never left out). When this tab takes the saved files over from a tab that closed, the store
// is closed, the page puts the saved file in its place and `open` opens it again.
std::unique_ptr<Store> makePersistedStore(std::function<std::unique_ptr<Store>()> open,
                                          std::string path);

// Opens a checked web address in a new tab; the address is passed as data, never as code.
bool openInNewTab(const std::string& address);

// Tells the page that the game has quit (its exit button): the animation frames stop, the
// sound goes quiet, and the page shows its closing screen with a way back.
void announceQuit();

// Tells the page that the game has started (it hides its loading screen), or why it cannot.
void announceStarted();
void announceFailure(const std::string& why);

// The canvas's size on the page in device pixels (at most twice its CSS size, so a phone's
// dense screen does not cost four times the drawing); false when the page has no canvas.
bool canvasDisplaySize(int& width, int& height);

// True while the page covers the game (its "turn your phone" hint shows over an upright phone).
bool pageCoversGame();

// True when the page's main pointer is a finger (a phone's or a tablet's touch screen).
bool touchScreen();

// A replay the page holds in place of the game (index.html#replay=..., or a recording file
// dropped on the page), into `text`; false when it holds none.
bool pageReplay(std::string& text);
// Tells the page how far its replay is (the run's frame count).
void announceReplayFrame(unsigned long long frame);
// Tells the page how its replay ended: the checks passed and failed, the transcript.
void announceReplayDone(int passed, int failed, const std::string& transcript);
// Stops the animation frames runEveryAnimationFrame started.
void stopAnimationFrames();

// The drawing scale the page's address asks for (index.html?scale=0.75), or 0 when it names none.
float pinnedRenderScale();

}  // namespace gw::web
