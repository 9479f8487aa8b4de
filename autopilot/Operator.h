// The operator: plays one level of the gameplay scene as a player does. It looks only at what
// the screen shows (the machines, the visible checkpoint, the parking zone, the drop site, the
// loads, the bucket, the bed, the dialogs) and answers with what a player touches (the HUD's
// buttons, the tool sticks' axes, the dialogs' buttons), written as scenario lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "harness/scenario_runner.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace gw {
class Engine;
class GameObject;
}  // namespace gw

namespace autopilot {

// What a level asks of the player.
enum class Job {
    Drive,  // through the checkpoints to the parking zone
    Dig,    // dig and pour the bucket into the parked dumper
    Haul,   // drive the loaded dumper to its drop point and tip the load there
    Stone,  // lift a stone with the bucket and lower it into the placed dumper
};

Job jobOf(int level);

class Operator : public gw::scenario::Driver {
public:
    // `budget`: the game time, in seconds, after which the operator gives up; `maxAttempts`: how
    // often it retries a failed level through the fail dialog's retry button.
    Operator(int level, double budget, int maxAttempts = 3);

    bool act(gw::Engine& e, std::vector<std::string>& lines) override;

    // Lets go of every button and stick it holds (a player takes over, or the level is done).
    void letGo(gw::Engine& e, std::vector<std::string>& lines) { liftEverything(e, lines); }

    bool won() const { return won_; }
    int attempts() const { return attempts_; }
    // Game time from the first frame to the result dialog, over every attempt.
    double gameTime() const { return gameTime_; }
    // The stars the result dialog shows lit (0 before it is shown).
    int stars() const { return stars_; }
    // The level's time as the result dialog shows it ("0:26.4"; empty before it is shown).
    const std::string& resultTime() const { return resultTime_; }
    // Why the run was lost; empty when it was won.
    const std::string& why() const { return why_; }

private:
    // The phase of the job within one attempt.
    enum class Phase {
        Start,
        Travel,
        Lower,
        Raise,
        Swing,
        Pour,
        Tip,
        Grab,
        Lift,
        Carry,
        Drop,
        Done
    };

    bool dialogs(gw::Engine& e, std::vector<std::string>& lines);
    void play(gw::Engine& e, std::vector<std::string>& lines);
    void drive(gw::Engine& e, std::vector<std::string>& lines, gw::GameObject& vehicle);
    void dig(gw::Engine& e, std::vector<std::string>& lines);
    // Lifts a stone out of a pit dug under it and lowers it onto the placed dumper's bed.
    void stone(gw::Engine& e, std::vector<std::string>& lines);
    // Steers the arm's swing towards `target`; true once the bucket (or what it carries, at
    // `held`) points at it. `most`: the largest deflection of the stick.
    bool swingTowards(gw::Engine& e, std::vector<std::string>& lines, gw::Vec3 target,
                      float tolerance, const gw::Vec3* held = nullptr, float most = 1);

    // An object of a name the scene gives once (a dialog, the bucket's probe), shown or not,
    // remembered until it is destroyed with its scene.
    gw::GameObject* unique(gw::Engine& e, const std::string& name);
    // The same when it is shown on screen, else null.
    gw::GameObject* shownUnique(gw::Engine& e, const std::string& name);

    gw::GameObject* vehicle(gw::Engine& e) const;
    gw::GameObject* site(gw::Engine& e);
    gw::GameObject* nextTarget(gw::Engine& e);

    // Touches, only where they change something: a button held or let go, a stick's axis.
    void hold(gw::Engine& e, std::vector<std::string>& lines, const std::string& button, bool down);
    void stick(std::vector<std::string>& lines, const std::string& axis, float value);
    void liftEverything(gw::Engine& e, std::vector<std::string>& lines);
    void newAttempt();

    int level_;
    Job job_;
    double budget_;
    int maxAttempts_;

    bool begun_ = false;
    double startTime_ = 0;
    double startUnscaled_ = 0;
    bool won_ = false;
    int attempts_ = 1;
    double gameTime_ = 0;
    int stars_ = 0;
    std::string resultTime_;
    std::string why_;

    Phase phase_ = Phase::Start;
    double phaseSince_ = 0;
    std::map<std::string, bool> held_;
    std::map<std::string, float> axes_;
    std::map<std::string, gw::Ref<gw::GameObject>> seen_;
    int touches_ = 0;
    int turn_ = 0;
    // A truck that ran into something: how long it has stood with the pedal down, and until when
    // it backs away from it.
    double stuckFor_ = 0;
    double backUntil_ = -1;
    // The leg being driven: from where the last target was reached to the current one.
    gw::Ref<gw::GameObject> legTarget_;
    gw::Vec3 legStart_;
    gw::Ref<gw::GameObject> stone_;  // the stone being lifted
    gw::Vec3 settled_;               // where it lay at the last look
    double stillSince_ = 0;          // since when it has lain there
    float lowest_ = 0;               // the bucket's lowest point while digging for it
    double lowestSince_ = 0;         // since when it has gone no lower
    float highest_ = 0;              // the bucket's highest point while lifting it
    double highestSince_ = 0;        // since when it has gone no higher
    double curlUntil_ = 0;           // the bucket is curled back after a tip until then
};

}  // namespace autopilot
