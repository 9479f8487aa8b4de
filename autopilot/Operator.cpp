// The operator's eyes and hands. Eyes: positions of what is on screen, found by the names the
// scene gives them. Hands: `press`, `release` and `click` of the HUD's widgets by name (the
// control's identity, so a new layout does not matter) and the tool sticks' named axes, with a
// finger on the screen while a stick is held.
#include "autopilot/Operator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autopilot/AimAlong.h"
#include "core/LevelTable.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "platform/ui.h"
#include "ui/LevelResults.h"

namespace autopilot {

Job jobOf(int level) {
    const levels::LevelRules& rules = levels::table().rulesFor(level);
    if (rules.dig != levels::WaitingDumper::None) return Job::Dig;
    if (rules.tipsAfterParking()) return Job::Haul;
    if (rules.loadsStones) return Job::Stone;
    return Job::Drive;
}

namespace {

// Shown on screen: active in the hierarchy.
gw::GameObject* shown(gw::Engine& e, const std::string& name) {
    return e.find(name);
}

bool visible(gw::GameObject* o) {
    return o && o->activeInHierarchy();
}

float flat(gw::Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// "0:26.4" from the result dialog's "Time 0:26.4   Par 0:35.0"; empty when it shows none.
std::string shownTime(gw::GameObject& complete) {
    gw::GameObject* line = complete.findChild("ResultTime");
    const gw::Text* text = line ? line->getComponent<gw::Text>() : nullptr;
    const std::string prefix = "Time ";
    if (!text || text->text.rfind(prefix, 0) != 0) return {};
    const std::string rest = text->text.substr(prefix.size());
    return rest.substr(0, rest.find(' '));
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

// Whether a point lies inside an object's box collider, as drawn on screen.
bool insideBox(gw::GameObject& box, gw::Vec3 p, float margin = 0) {
    auto* c = box.getComponent<gw::BoxCollider>();
    if (!c) return false;
    gw::Vec3 local = box.transform().rotation().inverse() *
                     (p - box.transform().position() - box.transform().rotation() * c->center());
    gw::Vec3 half = c->size() * 0.5f;
    return std::fabs(local.x) <= half.x - margin && std::fabs(local.y) <= half.y - margin &&
           std::fabs(local.z) <= half.z - margin;
}

// Where the bucket digs for a stone: this far short of it towards the cab, and until its
// mouth is this far below the stone's middle.
constexpr float kDigShortOfStone = 1.8f;
constexpr float kDigBelowStone = 0.9f;
// The swing stick's largest deflection while a stone rides in the bucket.
constexpr float kCarrySwing = 0.6f;
// The bucket has gone no lower for this long: it is as deep as the arm reaches.
constexpr double kArmStuckSeconds = 0.75;

// Whether the stone at `stone` rides in the bucket whose probe is at `probe`.
bool carried(gw::Vec3 probe, gw::Vec3 stone) {
    return stone.y > probe.y - 1.5f && flat(stone - probe) < 3.0f;
}

float boxTop(gw::GameObject& box) {
    auto* c = box.getComponent<gw::BoxCollider>();
    float half = c ? c->size().y * 0.5f : 0;
    return box.transform().position().y + half;
}

// How far under the top of the pour zone the loaded bucket rides: high, so that the bucket
// clears the truck's cab on the way and the bed's walls as it opens, which it cannot pass.
constexpr float kUnderZoneTop = 0.4f;

}  // namespace

Operator::Operator(int level, double budget, int maxAttempts)
    : level_(level), job_(jobOf(level)), budget_(budget), maxAttempts_(maxAttempts) {}

bool Operator::act(gw::Engine& e, std::vector<std::string>& lines) {
    const double now = e.time().time;
    if (!begun_) {
        begun_ = true;
        startTime_ = now;
        startUnscaled_ = e.time().unscaledTime;
    }
    gameTime_ = now - startTime_;
    if (gw::GameObject* complete = shownUnique(e, "GameCompleteDialoge")) {
        won_ = true;
        stars_ = 0;
        if (gw::GameObject* row = complete->findChild("ResultStars"))
            for (gw::GameObject* star : row->children())
                if (auto* image = star->getComponent<gw::Image>();
                    image && image->color == LevelResults::kLit)
                    ++stars_;
        resultTime_ = shownTime(*complete);
        return false;
    }
    if (gameTime_ > budget_) {
        why_ = "not done within " + number(static_cast<float>(budget_)) + " s of game time";
        return false;
    }
    // Game time that stands still (a dialog nobody answers) ends the run too.
    if (e.time().unscaledTime - startUnscaled_ > budget_ + 120) {
        why_ = "game time stood still";
        return false;
    }
    if (dialogs(e, lines)) return true;
    play(e, lines);
    return true;
}

bool Operator::dialogs(gw::Engine& e, std::vector<std::string>& lines) {
    if (shownUnique(e, "GameFailDialoge") || shownUnique(e, "TimeUpDialoge")) {
        liftEverything(e, lines);
        if (attempts_ >= maxAttempts_) {
            why_ = "failed " + std::to_string(attempts_) + " times";
            // Nothing more to do: the next act ends the run.
            budget_ = -1;
            return true;
        }
        lines.push_back("click name:Retry");
        ++attempts_;
        newAttempt();
        return true;
    }
    // The dialogs that stand between the player and the level, and the answer a player gives.
    static const char* const kAnswers[][2] = {
        {"ObjectiveDialoge", "ObjectiveOk"}, {"HowToPlayDialoge", "ButtonsSteer"},
        {"helpScreen", "HelpClose"},         {"adbreak", "AdBreakClose"},
        {"PauseDialoge", "Resume"},          {"RateUsDialoge", "RateLater"},
    };
    for (const auto& a : kAnswers)
        if (shownUnique(e, a[0]) && shownUnique(e, a[1])) {
            lines.push_back(std::string("click name:") + a[1]);
            return true;
        }
    return false;
}

gw::GameObject* Operator::unique(gw::Engine& e, const std::string& name) {
    gw::Ref<gw::GameObject>& known = seen_[name];
    if (!known) known = gw::Ref<gw::GameObject>(e.findIncludingInactive(name));
    return known.get();
}

gw::GameObject* Operator::shownUnique(gw::Engine& e, const std::string& name) {
    gw::GameObject* o = unique(e, name);
    return visible(o) ? o : nullptr;
}

gw::GameObject* Operator::vehicle(gw::Engine& e) const {
    if (gw::GameObject* v = e.findWithTag("NewPlayer")) return v;
    for (const char* name : {"NewDumper", "Mixer"})
        if (gw::GameObject* v = shown(e, name)) return v;
    return nullptr;
}

gw::GameObject* Operator::site(gw::Engine& e) {
    gw::GameObject* levels = shownUnique(e, "Levels");
    if (!levels || level_ < 1 || static_cast<std::size_t>(level_) > levels->childCount())
        return nullptr;
    return levels->child(static_cast<std::size_t>(level_ - 1));
}

gw::GameObject* Operator::nextTarget(gw::Engine& e) {
    gw::GameObject* s = site(e);
    if (!s) return nullptr;
    if (gw::GameObject* route = s->findChild("CheckPoints"))
        for (std::size_t i = 0; i < route->childCount(); ++i)
            if (route->child(i)->activeSelf()) return route->child(i);
    gw::GameObject* zone = s->findChild("ParkingZone");
    return visible(zone) ? zone : nullptr;
}

void Operator::play(gw::Engine& e, std::vector<std::string>& lines) {
    switch (job_) {
        case Job::Dig:
            dig(e, lines);
            break;
        case Job::Stone:
            stone(e, lines);
            break;
        case Job::Haul:
            // Parked on the drop point: the bed's stick replaces the pedals.
            if (shownUnique(e, "DumperBedControl")) {
                phase_ = Phase::Tip;
                stick(lines, "Vertical1", 1);
                break;
            }
            [[fallthrough]];
        case Job::Drive:
            if (gw::GameObject* v = vehicle(e)) drive(e, lines, *v);
            break;
    }
    // A finger stays on the screen while a stick is held, as on a phone.
    bool anyStick = std::any_of(axes_.begin(), axes_.end(), [](auto& a) { return a.second != 0; });
    int want = anyStick ? 1 : 0;
    if (want != touches_) {
        lines.push_back("touches " + std::to_string(want));
        touches_ = want;
    }
}

void Operator::drive(gw::Engine& e, std::vector<std::string>& lines, gw::GameObject& vehicle) {
    gw::GameObject* target = nextTarget(e);
    if (!target) {
        hold(e, lines, "RaceButton", false);
        return;
    }
    phase_ = Phase::Travel;
    const bool tracked = vehicle.name() == "Excavator";
    const gw::Vec3 here = vehicle.transform().position();
    if (legTarget_.get() != target) {
        legStart_ = legTarget_ ? legTarget_->transform().position() : here;
        legTarget_ = target;
    }
    // Along the leg's road, not across whatever lies beside it: aim at a point a little ahead
    // on the line from the leg's start to its target.
    gw::Vec3 to = aimAlong(legStart_, target->transform().position(), here) - here;
    gw::Vec3 f = vehicle.transform().forward();
    float side = f.z * to.x - f.x * to.z;  // > 0: the target lies to the right
    float ahead = f.x * to.x + f.z * to.z;
    const float aimed = flat(to);
    int turn = 0;
    if (aimed > 0.01f && (std::fabs(side) / aimed > 0.12f || ahead < 0)) turn = side > 0 ? 1 : -1;
    // A careful driver's pace, slower while turning (the tracks have one pace).
    // A heavy truck is braked down to that pace before it is turned hard.
    bool race = true, slow = false;
    const double now = e.time().time;
    if (!tracked)
        if (auto* body = vehicle.getComponent<gw::Rigidbody>()) {
            race = body->speed() < (turn != 0 ? 4.0f : 8.0f);
            slow = turn != 0 && body->speed() > 4.5f;
            // Against a fence or a wall the pedal does nothing: back away a little, steering the
            // other way, and try again.
            const bool pushing = held_["RaceButton"] && body->speed() < 0.3f;
            stuckFor_ = pushing ? stuckFor_ + e.time().deltaTime : 0;
            if (stuckFor_ > 1.5) {
                backUntil_ = now + 2.0;
                stuckFor_ = 0;
            }
        }
    if (now < backUntil_) {
        hold(e, lines, "RaceButton", false);
        hold(e, lines, "BrakeButton", false);
        hold(e, lines, "ReverseButton", true);
        turn = -turn;
    } else {
        hold(e, lines, "ReverseButton", false);
        hold(e, lines, "RaceButton", race);
        hold(e, lines, "BrakeButton", slow);
    }
    if (turn != turn_) {
        hold(e, lines, "LeftButton", false);
        hold(e, lines, "RightButton", false);
        if (turn < 0) hold(e, lines, "LeftButton", true);
        if (turn > 0) hold(e, lines, "RightButton", true);
        turn_ = turn;
    }
}

bool Operator::swingTowards(gw::Engine& e, std::vector<std::string>& lines, gw::Vec3 target,
                            float tolerance, const gw::Vec3* held, float most) {
    gw::GameObject* upper = shownUnique(e, "UpperBody");
    gw::GameObject* probe = shownUnique(e, "DiggingProbe");
    if (!upper || !probe) return false;
    gw::Vec3 centre = upper->transform().position();
    gw::Vec3 b = (held ? *held : probe->transform().position()) - centre;
    gw::Vec3 t = target - centre;
    // The swing stick to the right turns the arm clockwise, seen from above.
    float cross = b.z * t.x - b.x * t.z;
    float dot = b.x * t.x + b.z * t.z;
    float err = std::atan2(cross, dot);
    if (std::fabs(err) <= tolerance) {
        stick(lines, "Horizontal1", 0);
        return true;
    }
    // Half a deflection moves at half speed: slow down near the target.
    float amount = std::min(most, 0.5f + std::fabs(err) * 2.5f);
    stick(lines, "Horizontal1", err > 0 ? amount : -amount);
    return false;
}

void Operator::dig(gw::Engine& e, std::vector<std::string>& lines) {
    gw::GameObject* probe = shownUnique(e, "DiggingProbe");
    gw::GameObject* zone = shownUnique(e, "UperCollider");
    gw::GameObject* excavator = shownUnique(e, "Excavator");
    if (!probe || !zone || !excavator) return;
    const double now = e.time().time;
    auto enter = [&](Phase p) {
        phase_ = p;
        phaseSince_ = now;
    };
    const double inPhase = now - phaseSince_;
    gw::GameObject* bucketLoad = probe->findChild("BucketSand");
    const bool loaded = bucketLoad && bucketLoad->activeSelf();
    gw::GameObject* dumperLoad = shown(e, "DumperSand");
    gw::Vec3 p = probe->transform().position();
    gw::Vec3 zoneCentre = zone->transform().position();

    switch (phase_) {
        case Phase::Start:
        case Phase::Travel:
            enter(Phase::Lower);
            [[fallthrough]];
        case Phase::Lower: {
            // In front of the machine: point the arm ahead, then down into the ground.
            gw::Vec3 ahead =
                excavator->transform().position() + excavator->transform().forward() * 7;
            if (!swingTowards(e, lines, ahead, 0.05f)) return;
            stick(lines, "Vertical1", 1);
            if (loaded || inPhase > 5) {
                stick(lines, "Vertical1", 0);
                enter(Phase::Raise);
            }
            return;
        }
        case Phase::Raise:
            stick(lines, "Vertical1", -1);
            if (p.y >= boxTop(*zone) - kUnderZoneTop || inPhase > 3) {
                stick(lines, "Vertical1", 0);
                enter(Phase::Swing);
            }
            return;
        case Phase::Swing: {
            if (!swingTowards(e, lines, zoneCentre, 0.03f)) return;
            if (insideBox(*zone, p, 0.2f)) {
                stick(lines, "Vertical", 0);
                stick(lines, "Vertical1", 0);
                enter(Phase::Pour);
                return;
            }
            // Not over the bed yet: reach out or draw in with the stick, lift with the big arm.
            float reach = flat(p - excavator->transform().position());
            float want = flat(zoneCentre - excavator->transform().position());
            if (p.y < boxTop(*zone) - kUnderZoneTop)
                stick(lines, "Vertical1", -0.6f);
            else
                stick(lines, "Vertical1", 0);
            stick(lines, "Vertical", reach > want + 0.3f ? 0.6f : reach < want - 0.3f ? -0.6f : 0);
            if (inPhase > 10) enter(Phase::Pour);
            return;
        }
        case Phase::Pour:
            // Open the bucket over the bed until the load has gone in.
            stick(lines, "Horizontal", 1);
            if (visible(dumperLoad)) {
                enter(Phase::Done);
                return;
            }
            if (!loaded && inPhase > 1) {
                // Poured beside the bed: close the bucket and dig again.
                stick(lines, "Horizontal", -1);
                enter(Phase::Grab);
            }
            return;
        case Phase::Grab:
            stick(lines, "Horizontal", -1);
            if (inPhase > 5.5) {
                stick(lines, "Horizontal", 0);
                enter(Phase::Lower);
            }
            return;
        default:
            stick(lines, "Horizontal", 0);
            return;
    }
}

void Operator::stone(gw::Engine& e, std::vector<std::string>& lines) {
    gw::GameObject* probe = shownUnique(e, "DiggingProbe");
    gw::GameObject* excavator = shownUnique(e, "Excavator");
    gw::GameObject* zone = shownUnique(e, "StoneLoadingZone");
    gw::GameObject* s = site(e);
    if (!probe || !excavator || !zone || !s) return;
    // The arm answers only on the tool controls: a player switches to them first.
    if (!shownUnique(e, "ExcavatorArmControl")) {
        if (shownUnique(e, "SwitchToTools")) lines.push_back("click name:SwitchToTools");
        return;
    }
    const double now = e.time().time;
    auto enter = [&](Phase p) {
        phase_ = p;
        phaseSince_ = now;
    };
    const double inPhase = now - phaseSince_;
    const gw::Vec3 p = probe->transform().position();
    const gw::Vec3 base = excavator->transform().position();
    // The stone nearest the bucket, kept until it is gone.
    if (!stone_ || !visible(stone_.get())) {
        stone_ = nullptr;
        float best = 0;
        for (gw::GameObject* c : s->children())
            if (visible(c) && c->compareTag("stone")) {
                float d = flat(c->transform().position() - p);
                if (!stone_ || d < best) {
                    best = d;
                    stone_ = c;
                }
            }
    }
    gw::GameObject* stone = stone_.get();
    if (!stone) return;
    const gw::Vec3 sp = stone->transform().position();

    switch (phase_) {
        case Phase::Start:
        case Phase::Travel:
            enter(Phase::Swing);
            [[fallthrough]];
        case Phase::Swing:
            stick(lines, "Vertical1", 0);
            stick(lines, "Vertical", 0);
            // The bucket curled again after a tip (125 degrees at 25 a second).
            stick(lines, "Horizontal", now < curlUntil_ ? -1.0f : 0.0f);
            if (swingTowards(e, lines, sp, 0.02f) && now >= curlUntil_) {
                lowest_ = p.y;
                lowestSince_ = now;
                enter(Phase::Lower);
            }
            return;
        case Phase::Lower: {
            // Dig in just short of the stone: the pit dug under the bucket's mouth takes the
            // ground from under the stone, and it rolls down into the bucket.
            float reach = flat(p - base), want = flat(sp - base) - kDigShortOfStone;
            stick(lines, "Vertical",
                  reach > want + 0.15f   ? 0.6f
                  : reach < want - 0.15f ? -0.6f
                                         : 0);
            stick(lines, "Vertical1", 1);
            // The arm at its lowest (the stone sank into a deep pit): take it from there.
            if (p.y < lowest_ - 0.01f) {
                lowest_ = p.y;
                lowestSince_ = now;
            }
            if (p.y <= sp.y - kDigBelowStone || now - lowestSince_ > kArmStuckSeconds) {
                stick(lines, "Vertical1", 0);
                stick(lines, "Vertical", 0);
                settled_ = sp;
                stillSince_ = now;
                enter(Phase::Grab);
            }
            return;
        }
        case Phase::Grab:
            highest_ = p.y;
            highestSince_ = now;
            // Wait until the stone lies still in the pit.
            if (std::fabs(sp.x - settled_.x) + std::fabs(sp.y - settled_.y) +
                    std::fabs(sp.z - settled_.z) >
                0.01f) {
                settled_ = sp;
                stillSince_ = now;
            }
            if (inPhase > 1.0 && now - stillSince_ > 0.5) enter(Phase::Lift);
            return;
        case Phase::Lift:
            // Up as high as the arm goes, the stick out: the bucket clears the bed's walls, which
            // stop it.
            stick(lines, "Vertical1", -0.6f);
            // Out of the pit first, then the stick out as well.
            if (p.y > boxTop(*zone) + 0.5f) stick(lines, "Vertical", -0.6f);
            if (p.y > highest_ + 0.01f) {
                highest_ = p.y;
                highestSince_ = now;
            }
            if (now - highestSince_ > kArmStuckSeconds || inPhase > 8) {
                stick(lines, "Vertical1", 0);
                stick(lines, "Vertical", 0);
                // Carried when the stone came up with the bucket; else dig for it again.
                enter(carried(p, sp) ? Phase::Carry : Phase::Swing);
            }
            return;
        case Phase::Carry:
            if (!carried(p, sp)) {
                // It fell out on the way: dig for it again where it lies now.
                stick(lines, "Horizontal1", 0);
                enter(Phase::Swing);
                return;
            }
            // Gently, so that the stone stays in the cup, until the stone points at the bed.
            if (swingTowards(e, lines, zone->transform().position(), 0.02f, &sp, kCarrySwing)) {
                settled_ = sp;
                stillSince_ = now;
                enter(Phase::Drop);
            }
            return;
        case Phase::Drop:
            // Over the bed, as high as the arm goes: the bucket opened all the way (the stone
            // stays in its cup, whose mouth faces up out there), then the stick drawn in until
            // the cup's mouth turns down and the stone tips out into the bed.
            if (std::fabs(sp.x - settled_.x) + std::fabs(sp.y - settled_.y) +
                    std::fabs(sp.z - settled_.z) >
                0.01f) {
                settled_ = sp;
                stillSince_ = now;
            }
            stick(lines, "Horizontal", 1);
            // 125 degrees at 25 a second.
            if (inPhase > 5.2) stick(lines, "Vertical", carried(p, sp) ? 0.6f : 0.0f);
            // It came to rest outside the bed: dig for it again.
            if (!carried(p, sp) && now - stillSince_ > 0.5 && !insideBox(*zone, sp)) {
                stick(lines, "Vertical", 0);
                curlUntil_ = now + 5.2;
                enter(Phase::Swing);
            }
            return;
        default:
            return;
    }
}

void Operator::hold(gw::Engine& e, std::vector<std::string>& lines, const std::string& button,
                    bool down) {
    bool& held = held_[button];
    if (held == down) return;
    // A control that is not on screen cannot be touched; a finger on a vanished one is off it.
    if (!shown(e, button)) {
        held = false;
        return;
    }
    lines.push_back((down ? "press name:" : "release name:") + button);
    held = down;
}

void Operator::stick(std::vector<std::string>& lines, const std::string& axis, float value) {
    auto it = axes_.find(axis);
    float was = it == axes_.end() ? 0 : it->second;
    if (was == value) return;
    lines.push_back("axis " + axis + " " + number(value));
    axes_[axis] = value;
}

void Operator::liftEverything(gw::Engine& e, std::vector<std::string>& lines) {
    for (auto& [name, down] : held_)
        if (down) hold(e, lines, name, false);
    for (auto& [name, value] : axes_)
        if (value != 0) lines.push_back("axis " + name + " 0");
    axes_.clear();
    if (touches_ != 0) lines.push_back("touches 0");
    touches_ = 0;
}

void Operator::newAttempt() {
    phase_ = Phase::Start;
    phaseSince_ = 0;
    held_.clear();
    axes_.clear();
    turn_ = 0;
    stone_ = nullptr;
    curlUntil_ = 0;
}

}  // namespace autopilot
