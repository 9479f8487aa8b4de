// What a completed level earned: the time from the first OK on the objective to the result, the
// checkpoints passed on the way, stars against the level's par time and the best time so far.
// Stars and best times are kept in the store under keys of their own, one pair per level.
#pragma once

#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/ui.h"
#include "ui/GhostRun.h"

namespace gw {
class Store;
}

class LevelResults : public gw::Component {
    GW_COMPONENT(LevelResults)
public:
    // Game seconds for three stars; 0 when the level has no par (then no stars are given).
    float parTime = 0;
    // The played level's checkpoints, in route order.
    gw::Ref<gw::GameObject> route;
    gw::Ref<gw::Text> timeText;
    gw::Ref<gw::Text> checkpointsText;
    gw::Ref<gw::Text> bestText;
    // Three star images, lit as earned.
    std::vector<gw::Ref<gw::Image>> stars;
    // Keeps the run's recording when it is the level's best.
    gw::Ref<GhostRun> ghost;

    // The operator played a step for the player: a star less at the end.
    void ShowMeUsed();
    bool showMeUsed() const { return helped_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Three at par or better, two within 1.5 times par, one otherwise; a step shown by the
    // operator costs one (never below one). 0 without a par.
    static int StarsFor(double seconds, double par, bool helped);
    // "stars3": the most stars level 3 has earned (0 to 3, absent: none yet).
    static std::string StarsKey(int level);
    // "besttime3": level 3's best time in milliseconds of game time (absent: never completed).
    static std::string BestTimeKey(int level);
    // The stars a level has earned, from the store (0 to 3 whatever the store holds).
    static int EarnedStars(const gw::Store& store, int level);
    // "1:05.3": minutes, seconds and tenths.
    static std::string FormatTime(double seconds);

    static constexpr gw::Color kLit{1, 0.8f, 0.15f, 1};
    static constexpr gw::Color kUnlit{0.3f, 0.3f, 0.34f, 0.6f};

    static void Describe(gw::ClassBuilder<LevelResults>& c);

private:
    void ObjectiveShown(bool isActive, std::string text);
    void CheckPointPassed();
    void Completed();
    void link(bool on);

    int level_ = 0;
    double startedAt_ = 0;
    bool clockStarted_ = false;
    int passed_ = 0;
    bool helped_ = false;
    bool done_ = false;
};
