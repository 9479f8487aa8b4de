// The step is read from the screen when the operator takes over: the bed's control (tip), the
// visible checkpoint or else the parking zone (drive), the bucket's load (fill or pour), a stone
// in the bucket (deliver) or on the ground (lift). It is done when what it aimed at changed.
#include "autopilot/ShowMe.h"

#include "autopilot/Autopilot.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/objects.h"

namespace autopilot {

namespace {

// A stone this far above where it lay when the step began has been lifted.
constexpr float kLifted = 1.0f;

bool visible(gw::GameObject* o) {
    return o && o->activeInHierarchy();
}

gw::GameObject* shownNamed(gw::Engine& e, const char* name) {
    gw::GameObject* o = e.findIncludingInactive(name);
    return visible(o) ? o : nullptr;
}

gw::GameObject* site(gw::Engine& e, int level) {
    gw::GameObject* levels = e.find("Levels");
    if (!levels || level < 1 || static_cast<std::size_t>(level) > levels->childCount())
        return nullptr;
    return levels->child(static_cast<std::size_t>(level - 1));
}

}  // namespace

const char* ShowMe::nameOf(Step step) {
    switch (step) {
        case Step::Checkpoint:
            return "drive to the next checkpoint";
        case Step::Park:
            return "park";
        case Step::Fill:
            return "fill the bucket";
        case Step::Pour:
            return "pour the bucket";
        case Step::Lift:
            return "lift a stone";
        case Step::Deliver:
            return "lower the stone onto the dumper";
        case Step::Tip:
            return "tip the bed";
    }
    return "";
}

ShowMe::ShowMe(int level, double most) : level_(level), most_(most), op_(level, most, 1) {}

ShowMe::Step ShowMe::stepNow(gw::Engine& e) {
    gw::GameObject* s = site(e, level_);
    switch (jobOf(level_)) {
        case Job::Dig: {
            gw::GameObject* load = e.findIncludingInactive("BucketSand");
            return load && load->activeSelf() ? Step::Pour : Step::Fill;
        }
        case Job::Stone: {
            if (s)
                for (gw::GameObject* c : s->children())
                    if (visible(c) && c->compareTag("stone")) {
                        stones_.emplace_back(c);
                        stoneHeights_.push_back(c->transform().position().y);
                    }
            gw::GameObject* probe = shownNamed(e, "DiggingProbe");
            if (probe)
                for (const auto& st : stones_) {
                    const gw::Vec3 d = st->transform().position() - probe->transform().position();
                    if (st->transform().position().y > probe->transform().position().y - 1.5f &&
                        std::sqrt(d.x * d.x + d.z * d.z) < 3.0f)
                        return Step::Deliver;
                }
            return Step::Lift;
        }
        case Job::Haul:
            if (shownNamed(e, "DumperBedControl")) return Step::Tip;
            [[fallthrough]];
        case Job::Drive:
            break;
    }
    if (s)
        if (gw::GameObject* route = s->findChild("CheckPoints"))
            for (gw::GameObject* c : route->children())
                if (c->activeSelf()) {
                    target_ = c;
                    return Step::Checkpoint;
                }
    return Step::Park;
}

bool ShowMe::stepDone(gw::Engine& e) {
    // The level's end ends every step.
    if (shownNamed(e, "GameCompleteDialoge") || shownNamed(e, "GameFailDialoge")) return true;
    switch (step_) {
        case Step::Checkpoint:
            return !target_ || !target_->activeSelf();
        case Step::Park:
        case Step::Tip:
        case Step::Deliver:
            // The parking scene takes the controls away; the tipped bed and the stone in the
            // bed end the level.
            return !shownNamed(e, "Tuch_Off") && !shownNamed(e, "NewdControl");
        case Step::Fill: {
            gw::GameObject* load = e.findIncludingInactive("BucketSand");
            return load && load->activeSelf();
        }
        case Step::Pour:
            return shownNamed(e, "DumperSand") != nullptr;
        case Step::Lift:
            for (std::size_t i = 0; i < stones_.size(); ++i)
                if (stones_[i] && stones_[i]->transform().position().y > stoneHeights_[i] + kLifted)
                    return true;
            return false;
    }
    return true;
}

bool ShowMe::act(gw::Engine& e, std::vector<std::string>& lines) {
    if (over_) return false;
    const double now = e.time().time;
    if (!begun_) {
        begun_ = true;
        start_ = now;
        step_ = stepNow(e);
    }
    seconds_ = now - start_;
    if (stepDone(e)) {
        finished_ = true;
    } else if (seconds_ <= most_ && op_.act(e, lines)) {
        return true;
    }
    // Done, or beyond what it can do: the controls go back to the player.
    op_.letGo(e, lines);
    over_ = true;
    return true;
}

void ShowMe::takeOverNow(gw::Engine& e) {
    if (over_) return;
    std::vector<std::string> lines;
    op_.letGo(e, lines);
    for (const std::string& line : lines) letGoDirectly(e, line);
    over_ = true;
}

}  // namespace autopilot
