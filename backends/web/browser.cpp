// The browser's side of the web build, through Emscripten's page interface.
#include "backends/web/browser.h"

// Only the browser build compiles this; elsewhere it is an empty unit, so a list of every source
// under backends/ may take it along.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <string>

namespace gw::web {

// Carries the game's calls into JavaScript on the page and brings answers back as numbers or as
// bytes copied into C++ memory. Saving runs through this function: the store wrapper calls it
// after a successful write, the file watch after a changed stamp, and the page's gwStorage does
// the work. In the other direction, the page calls the exported function at the end to have the
// current store reopened.
void persistFiles() {
    EM_ASM(Module.gwStorage.save(););
}

namespace {

class PersistedStore;
// The store the game plays with, reopened when this tab takes the saved files over.
PersistedStore* current = nullptr;

// Reads go straight to the inner store; a write asks for a save only once the inner store has
// accepted it. Copying is ruled out because current holds this object's address.
class PersistedStore : public Store {
public:
    // inner_ is initialised by calling open_, so open_ must stay declared before it.
    PersistedStore(std::function<std::unique_ptr<Store>()> open, std::string path)
        : open_(std::move(open)), path_(std::move(path)), inner_(open_()) {
        current = this;
    }
    ~PersistedStore() override {
        // A newer store may have registered itself meanwhile; destroying an older one must leave
        // that entry alone.
        if (current == this) current = nullptr;
    }
    PersistedStore(const PersistedStore&) = delete;
    PersistedStore& operator=(const PersistedStore&) = delete;
    // Closes the store's file, lets the page put the saved one in its place, and opens it again.
    void reopen() {
        // The order matters: the old store lets go of its file before the page replaces it, and
        // open_ then starts from the new contents. inner_ is null until open_ returns, so nothing
        // may use the store in between.
        inner_.reset();
        EM_ASM({ Module.gwStorage.applyTakenOver(UTF8ToString($0)); }, path_.c_str());
        inner_ = open_();
    }
    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return inner_->getInt(key); }
    std::string getString(std::string_view key) const override { return inner_->getString(key); }
    bool setInt(std::string_view key, std::int32_t value) override {
        if (!inner_->setInt(key, value)) return false;
        persist();
        return true;
    }
    bool setString(std::string_view key, std::string_view value) override {
        if (!inner_->setString(key, value)) return false;
        persist();
        return true;
    }

private:
    static void persist() { persistFiles(); }
    std::function<std::unique_ptr<Store>()> open_;
    std::string path_;
    std::unique_ptr<Store> inner_;
};

}  // namespace

std::unique_ptr<Store> makePersistedStore(std::function<std::unique_ptr<Store>()> open,
                                          std::string path) {
    return std::make_unique<PersistedStore>(std::move(open), std::move(path));
}

void FileWatch::watch(std::string path) {
    files_.push_back({std::move(path), stamp(path)});
}

// A file that cannot be read gives the default stamp, so appearing or vanishing counts as a
// change. The time is in whole seconds; the size still shows an append made within the same
// second.
FileWatch::Stamp FileWatch::stamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtime)};
}

bool FileWatch::persistIfChanged() {
    bool changed = false;
    // Runs to the end even after finding a change, so each stamp is brought up to date and several
    // changes cost one save.
    for (auto& f : files_) {
        const Stamp now = stamp(f.path);
        if (now != f.last) changed = true;
        f.last = now;
    }
    if (changed) persistFiles();
    return changed;
}

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

void runEveryAnimationFrame(void (*frame)()) {
    // A rate of 0 follows the browser's own animation frames; the last 0 lets this call return to
    // its caller.
    emscripten_set_main_loop(frame, 0, 0);
}

bool openInNewTab(const std::string& address) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
    return true;
}

void announceStarted() {
    EM_ASM(if (Module.onGameStarted) Module.onGameStarted(););
}

void announceQuit() {
    emscripten_cancel_main_loop();
    EM_ASM(if (Module.onGameQuit) Module.onGameQuit(););
}

void announceFailure(const std::string& why) {
    EM_ASM(
        {
            if (Module.onAbort) Module.onAbort(UTF8ToString($0));
        },
        why.c_str());
}

bool canvasDisplaySize(int& width, int& height) {
    // A ratio of 3 is cut to 2, so a canvas of 400 by 300 CSS pixels gives 800 by 600. One without
    // area gives false and leaves width and height untouched.
    const double ratio = EM_ASM_DOUBLE({ return Math.min(window.devicePixelRatio || 1, 2); });
    const double cssW = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.clientWidth : 0; });
    const double cssH = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.clientHeight : 0; });
    const int w = static_cast<int>(std::lround(cssW * ratio));
    const int h = static_cast<int>(std::lround(cssH * ratio));
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    return true;
}

bool pageCoversGame() {
    return EM_ASM_INT({ return Module.gwCoversGame && Module.gwCoversGame() ? 1 : 0; }) != 0;
}

bool touchScreen() {
    return EM_ASM_INT({
               return window.matchMedia && matchMedia('(pointer: coarse)').matches ? 1 : 0;
           }) != 0;
}

bool pageReplay(std::string& text) {
    // -1 stands for no replay, because an empty text is a valid one of 0 bytes.
    const int bytes = EM_ASM_INT({
        return typeof Module.gwReplayText != 'string' ? -1 : lengthBytesUTF8(Module.gwReplayText);
    });
    if (bytes < 0) return false;
    // stringToUTF8 also writes a closing zero: "abc" needs 4 bytes, and the resize afterwards
    // drops the last.
    text.assign(static_cast<std::size_t>(bytes) + 1, '\0');
    EM_ASM({ stringToUTF8(Module.gwReplayText, $0, $1); }, text.data(), bytes + 1);
    text.resize(static_cast<std::size_t>(bytes));
    return true;
}

void announceReplayFrame(unsigned long long frame) {
    EM_ASM({ Module.gwReplayFrame = $0; }, static_cast<double>(frame));
}

void announceReplayDone(int passed, int failed, const std::string& transcript) {
    EM_ASM(
        {
            if (Module.onReplayDone)
                Module.onReplayDone({passed : $0, failed : $1, transcript : UTF8ToString($2)});
        },
        passed, failed, transcript.c_str());
}

void stopAnimationFrames() {
    emscripten_cancel_main_loop();
}

float pinnedRenderScale() {
    return static_cast<float>(EM_ASM_DOUBLE({
        const m = /[?&]scale=([0-9.]+)/.exec(location.search);
        return m ? Number(m[1]) : 0;
    }));
}

void mountPersistentHome(const char* readyFunction) {
    EM_ASM({ Module.gwStorage.start(ENV.HOME || '/home/web_user', UTF8ToString($0)); },
           readyFunction);
}

}  // namespace gw::web

// The page took the saved files over from a tab that closed.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_reopen_store() {
    // The page may call before a store is made or after it is gone; then there is nothing to
    // reopen.
    if (gw::web::current) gw::web::current->reopen();
}

#endif  // __EMSCRIPTEN__
