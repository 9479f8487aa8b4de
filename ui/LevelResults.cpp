/*
 * Times a level, counts its checkpoints and, on the completion event, turns both into text, stars
 * and stored records. Start fixes the level number and a first starting time, closing the
 * objective moves that start once, and Completed does the rest in one pass. Stars and time are
 * judged apart, so a slower run without help can still raise the stars. A new best time also tells
 * GhostRun to keep its recording.
 */
#include "ui/LevelResults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/EventManager.h"
#include "core/LevelTable.h"
#include "platform/engine.h"
#include "platform/store.h"

namespace {

bool recorded(int level) {
    return levels::table().isLevel(level);
}

void setText(const gw::Ref<gw::Text>& label, const std::string& text) {
    if (gw::Text* t = label.get()) t->text = text;
}

}  // namespace

// With a par of 60, 60 s gives three stars, 90 s two and 91 s one; with help these become 2, 1 and
// 1. The negated test also turns away a NaN par.
int LevelResults::StarsFor(double seconds, double par, bool helped) {
    if (!(par > 0) || !std::isfinite(seconds)) return 0;
    int stars = seconds <= par ? 3 : seconds <= 1.5 * par ? 2 : 1;
    if (helped) stars = std::max(1, stars - 1);
    return stars;
}

std::string LevelResults::StarsKey(int level) {
    return "stars" + std::to_string(level);
}

std::string LevelResults::BestTimeKey(int level) {
    return "besttime" + std::to_string(level);
}

int LevelResults::EarnedStars(const gw::Store& store, int level) {
    return std::clamp(store.getInt(StarsKey(level)), 0, 3);
}

std::string LevelResults::FormatTime(double seconds) {
    // Tenths, rounded; a minute and more is written with its minutes.
    const long long tenths = std::llround(std::clamp(seconds, 0.0, 359999.9) * 10);
    char buf[32];
    // 65.34 s is 653 tenths and prints as 1:05.3. Rounding came first, so 59.96 s becomes 1:00.0
    // and not 0:60.0.
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buf;
}

void LevelResults::link(bool on) {
    if (on) {
        EventManager::ObjectiveDialogeEvent.Subscribe(this, &LevelResults::ObjectiveShown);
        EventManager::CheckPointSoundEvent.Subscribe(this, &LevelResults::CheckPointPassed);
        EventManager::GameCompleteEvent.Subscribe(this, &LevelResults::Completed);
    } else {
        EventManager::ObjectiveDialogeEvent.Unsubscribe(this, &LevelResults::ObjectiveShown);
        EventManager::CheckPointSoundEvent.Unsubscribe(this, &LevelResults::CheckPointPassed);
        EventManager::GameCompleteEvent.Unsubscribe(this, &LevelResults::Completed);
    }
}

void LevelResults::OnEnable() {
    link(true);
}

void LevelResults::OnDisable() {
    link(false);
}

void LevelResults::Start() {
    // The level as it was chosen: the outcome manager advances "levelno" on completion.
    level_ = engine().store().getInt("levelno");
    // Stands as the start if the objective is never closed.
    startedAt_ = engine().time().time;
}

void LevelResults::ShowMeUsed() {
    helped_ = true;
}

void LevelResults::ObjectiveShown(bool isActive, std::string) {
    // The clock runs from the first OK: reading the objective costs nothing.
    if (isActive || clockStarted_) return;
    clockStarted_ = true;
    startedAt_ = engine().time().time;
}

void LevelResults::CheckPointPassed() {
    ++passed_;
}

void LevelResults::Completed() {
    // The completion event can be raised more than once; the first result stands.
    if (done_) return;
    done_ = true;
    const double seconds = std::max(0.0, engine().time().time - startedAt_);
    const int earned = StarsFor(seconds, parTime, helped_);
    std::string timeLine = "Time " + FormatTime(seconds);
    if (parTime > 0) timeLine += "   Par " + FormatTime(parTime);
    setText(timeText, timeLine);
    // The route's children are the total. Passes beyond it are capped, so six on a route of five
    // read 5 of 5.
    const int total = route ? static_cast<int>(route->childCount()) : 0;
    setText(checkpointsText, "Checkpoints " + std::to_string(std::min(passed_, total)) + " of " +
                                 std::to_string(total));
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (gw::Image* star = stars[i].get())
            star->color = static_cast<int>(i) < earned ? kLit : kUnlit;

    if (!recorded(level_)) {
        setText(bestText, "");
        return;
    }
    gw::Store& store = engine().store();
    if (earned > EarnedStars(store, level_)) store.setInt(StarsKey(level_), earned);
    const std::string bestKey = BestTimeKey(level_);
    // The cap of 2e6 s makes 2,000,000,000 ms, which still fits a 32-bit integer.
    const long long ms = std::llround(std::min(seconds, 2e6) * 1000);
    // A stored zero or less counts as no time yet.
    const bool had = store.hasKey(bestKey) && store.getInt(bestKey) > 0;
    const bool better = !had || ms < store.getInt(bestKey);
    if (better) {
        store.setInt(bestKey, static_cast<std::int32_t>(ms));
        if (GhostRun* run = ghost.get()) run->SaveBest();
    }
    // Read back after the write, so it is the new time when better and the old one otherwise. A
    // first completion is stored without being called a new best.
    const double best = static_cast<double>(store.getInt(bestKey)) / 1000;
    setText(bestText, "Best " + FormatTime(best) + (better && had ? "   New best!" : ""));
}

void LevelResults::Describe(gw::ClassBuilder<LevelResults>& c) {
    GW_FIELD(c, parTime);
    GW_FIELD(c, route);
    GW_FIELD(c, timeText);
    GW_FIELD(c, checkpointsText);
    GW_FIELD(c, bestText);
    GW_FIELD(c, stars);
    GW_FIELD(c, ghost);
    c.op("ShowMeUsed", &LevelResults::ShowMeUsed);
}
