// Straight into a level: the store is left as the real menus leave it, and a level reached
// that way ends, replays, goes on and unlocks as one chosen on the level selection screen.
#include "frontend/LevelShortcut.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../content/GameWorld.h"
#include "core/EventManager.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {

// Every key the game saves.
const char* const kIntKeys[] = {"levelno",     "unlocklevelno", "cash",
                                "rateuscount", "rewardValue",   "remove_ads",
                                "traction",    "sound",         "music"};
// dump() compares just the keys in this list and in kIntKeys, so a new saved key goes unchecked
// until it is added to one of them.
const char* const kStringKeys[] = {"unlockvideo", "Mode_selection", "Car_Controler_change"};

// A player's store before the shortcut or the menus.
struct Saved {
    // An empty optional leaves the key out of the store, which is a different start from a saved
    // 0.
    std::optional<int> unlocked;
    std::optional<int> traction;
    std::string mode;  // empty: never chosen
    std::string unlockvideo;
};

// Writes just the fields that are set, so a default Saved leaves the store as it was.
void fill(gw::Store& store, const Saved& s) {
    if (s.unlocked) store.setInt("unlocklevelno", *s.unlocked);
    if (s.traction) store.setInt("traction", *s.traction);
    if (!s.mode.empty()) store.setString("Mode_selection", s.mode);
    if (!s.unlockvideo.empty()) store.setString("unlockvideo", s.unlockvideo);
}

// The whole store as text, absent keys told apart from zero.
std::string dump(const gw::Store& store) {
    std::string out;
    for (const char* k : kIntKeys)
        out += std::string(k) + "=" +
               (store.hasKey(k) ? std::to_string(store.getInt(k)) : std::string("absent")) + "\n";
    // The quotes keep a saved empty string, or the word absent itself, apart from a missing key.
    for (const char* k : kStringKeys)
        out += std::string(k) + "=" +
               (store.hasKey(k) ? "\"" + store.getString(k) + "\"" : "absent") + "\n";
    return out;
}

// Gives the button the whole sequence of a tap. Returns false without touching it when the object
// is missing, has no Button, or is hidden by itself or through a parent.
bool clickButton(GameWorld& w, const std::string& name) {
    gw::GameObject* o = w.engine.find(name);
    auto* b = o ? o->getComponent<gw::Button>() : nullptr;
    if (!b || !o->activeInHierarchy()) return false;
    b->press();
    b->release();
    b->click();
    return true;
}

struct Case {
    const char* name;
    Saved saved;
    int level;
    bool rain;
};

// Without a video unlock the level must not be above the saved unlocklevelno, or the menu road has
// no open level to click. The last row starts in RainyMode and then takes the career button, so
// both roads have an older mode to deal with.
const Case kCases[] = {
    {"fresh install, level 1", {}, 1, false},
    {"progress to 5, level 3 in the rain", {5, 2, "CareerMode", ""}, 3, true},
    {"the highest unlocked level, the mode changed",
     {7, std::nullopt, "RainyMode", "false"},
     7,
     false},
};

TEST(LevelShortcut, LeavesTheStoreAsTheMenusDo) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string byMenus;
        {
            // The menu road loads scenes 1, 2 and 3 in turn, so that whatever their start steps
            // save is part of the expected text.
            GameWorld w;
            fill(w.engine.store(), c.saved);
            w.load(1);
            w.load(2);
            ASSERT_TRUE(clickButton(w, c.rain ? "RainButton" : "CareerButton"));
            w.load(3);
            ASSERT_TRUE(clickButton(w, "Level" + std::to_string(c.level)));
            byMenus = dump(w.engine.store());
        }
        // A second store with the same start: the two dumps can differ just by what each road
        // wrote.
        auto store = gw::makeMemoryStore();
        fill(*store, c.saved);
        levelshortcut::SaveAsChosen(*store, c.level, c.rain);
        EXPECT_EQ(dump(*store), byMenus);
    }
}

// A level reached by the shortcut, and its result dialog's buttons.
struct Played {
    GameWorld w;

    gw::Store& store() { return w.engine.store(); }
    std::string objective() {
        gw::GameObject* o = w.engine.findIncludingInactive("ObjectiveText");
        auto* t = o ? o->getComponent<gw::Text>() : nullptr;
        return t ? t->text : "";
    }
    // The level number has to be in the store before scene 4 loads, since the scene is given no
    // other word of which level to play.
    void enter(int level) {
        levelshortcut::SaveAsChosen(store(), level, false);
        w.load(4, 3);
    }
    // Raises the completion event instead of driving the level, and reports whether the result
    // dialog is there two frames later.
    bool win() {
        EventManager::GameCompleteEvent.Raise();
        w.engine.runFrames(2);
        return w.engine.find("GameCompleteDialoge") != nullptr;
    }
    // The frames after the click let a scene change finish before the caller reads the store or
    // the objective.
    bool press(const char* button) {
        const bool pressed = clickButton(w, button);
        w.engine.runFrames(3);
        return pressed;
    }
};

struct ResultCase {
    const char* name;
    std::optional<int> unlocked;  // before the shortcut
    int level;
    int next;          // the level Next plays
    int unlockedNext;  // the highest unlocked level after the win
};

// Winning 5 with 5 unlocked gives 6, while winning 3 leaves 5 alone. Winning 6 with 2 unlocked
// plays on to 7 but keeps 2. After level 15, Next wraps to 1, though the unlocked number still
// rises to 16.
const ResultCase kResults[] = {
    {"fresh install, level 1", std::nullopt, 1, 2, 2},
    {"a level below the highest unlocked", 5, 3, 4, 5},
    {"the highest unlocked level", 5, 5, 6, 6},
    {"a level above it, as a video unlock", 2, 6, 7, 2},
    {"the last level", 15, 15, 1, 16},
};

TEST(LevelShortcut, ReplayPlaysTheLevelAgainAndNextTheOneAfter) {
    // Sixteen entries let a level number be the index; entry 0 stays unused.
    std::vector<std::string> objectives(16);
    {
        Played p;
        // These are the numbers found as level or next in kResults. A row with another number
        // would be compared with an empty text.
        for (int level : {1, 2, 3, 4, 5, 6, 7, 15}) {
            p.enter(level);
            objectives[static_cast<std::size_t>(level)] = p.objective();
        }
    }
    for (const ResultCase& c : kResults) {
        SCOPED_TRACE(c.name);
        Played p;
        if (c.unlocked) p.store().setInt("unlocklevelno", *c.unlocked);
        p.enter(c.level);
        ASSERT_TRUE(p.win());
        EXPECT_EQ(p.store().getInt("unlocklevelno"), c.unlockedNext);
        ASSERT_TRUE(p.press("Replay"));
        EXPECT_EQ(p.store().getInt("levelno"), c.level);
        EXPECT_EQ(p.objective(), objectives[static_cast<std::size_t>(c.level)]);

        // The same level is won a second time here, and the last check below shows that this does
        // not unlock one more.
        ASSERT_TRUE(p.win());
        ASSERT_TRUE(p.press("NextLevel"));
        EXPECT_EQ(p.store().getInt("levelno"), c.next);
        EXPECT_EQ(p.objective(), objectives[static_cast<std::size_t>(c.next)]);
        EXPECT_EQ(p.store().getInt("unlocklevelno"), c.unlockedNext);
    }
}

}  // namespace
