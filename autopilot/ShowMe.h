// "Show me": the operator plays the level's next step from wherever the player left it (drive
// to the next checkpoint or into the parking zone, fill the bucket, pour it, lift the next
// stone, lower it onto the dumper, tip the bed) and then lets go of every control it held.
#pragma once

#include <string>
#include <vector>

#include "autopilot/Operator.h"
#include "harness/scenario_runner.h"
#include "platform/ref.h"

namespace autopilot {

class ShowMe : public gw::scenario::Driver {
public:
    enum class Step { Checkpoint, Park, Fill, Pour, Lift, Deliver, Tip };

    // `most`: the game seconds after which it gives up.
    explicit ShowMe(int level, double most = 120);

    // Plays until the step is done, lets go, and then gives no more lines (false).
    bool act(gw::Engine& e, std::vector<std::string>& lines) override;
    // The player's input takes over at once: everything held is let go right here.
    void takeOverNow(gw::Engine& e);

    bool begun() const { return begun_; }
    Step step() const { return step_; }
    bool finished() const { return finished_; }
    // Game seconds from the first frame to the step's end (or to now).
    double gameSeconds() const { return seconds_; }

    static const char* nameOf(Step step);

private:
    Step stepNow(gw::Engine& e);
    bool stepDone(gw::Engine& e);

    int level_;
    double most_;
    Operator op_;
    bool begun_ = false;
    bool finished_ = false;
    bool over_ = false;
    Step step_ = Step::Checkpoint;
    double start_ = 0;
    double seconds_ = 0;
    gw::Ref<gw::GameObject> target_;
    std::vector<gw::Ref<gw::GameObject>> stones_;
    std::vector<float> stoneHeights_;
};

}  // namespace autopilot
