// Games on threads of their own: runs played at the same time, or with their frames taken in
// strict turn across two threads, each give the transcript and the outcome they give alone.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/Operator.h"
#include "hooks/game_hooks.h"
#include "platform/engine.h"

namespace {

using autopilot::Mode;
using AutoRun = autopilot::Run;

// Different levels and modes, machines and jobs: driving, digging, lifting stones, hauling.
const std::vector<AutoRun> kRuns = {
    {1, Mode::Career}, {7, Mode::Rain}, {12, Mode::Career}, {4, Mode::Rain}};

struct Alone {
    std::vector<autopilot::Played> played;
    Alone() {
        for (const AutoRun& r : kRuns) played.push_back(autopilot::play(r));
    }
};
const Alone& alone() {
    static const Alone a;
    return a;
}

TEST(GamesOnThreads, RunsPlayedAtOnceGiveTheTranscriptsTheyGiveAlone) {
    std::vector<autopilot::Played> together(kRuns.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kRuns.size(); ++i)
        threads.emplace_back([&, i] { together[i] = autopilot::play(kRuns[i]); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < kRuns.size(); ++i) {
        SCOPED_TRACE(autopilot::resultLine(kRuns[i], alone().played[i].outcome));
        EXPECT_TRUE(alone().played[i].outcome.won) << alone().played[i].outcome.why;
        EXPECT_EQ(together[i].transcript, alone().played[i].transcript);
        EXPECT_EQ(together[i].recording, alone().played[i].recording);
    }
}

// The result line with its wall time set aside, the one thing that differs from run to run.
std::string resultWithoutWallTime(const AutoRun& run, autopilot::Outcome o) {
    o.wallSeconds = 0;
    return autopilot::resultLine(run, o);
}

TEST(GamesOnThreads, PlayAllHandsOnTheOutcomesInTheOrderOfTheRuns) {
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kRuns.size(); ++i)
        expected.push_back(resultWithoutWallTime(kRuns[i], alone().played[i].outcome));
    for (int jobs : {1, 3, 8}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> got;
        std::vector<std::thread::id> reportedOn;
        autopilot::playAll(kRuns, jobs, [&](const AutoRun& r, const autopilot::Outcome& o) {
            got.push_back(resultWithoutWallTime(r, o));
            reportedOn.push_back(std::this_thread::get_id());
        });
        EXPECT_EQ(got, expected);
        for (const auto& id : reportedOn) EXPECT_EQ(id, std::this_thread::get_id());
    }
}

// Two runs on two threads whose frames go strictly in turn, first one then the other: each
// run's frame begins only when the other's has ended.
class Turns {
public:
    // Waits until it is `who`'s turn.
    void await(int who) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return turn_ == who || done_[1 - who]; });
    }
    void pass(int who) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            turn_ = 1 - who;
        }
        changed_.notify_all();
    }
    void finish(int who) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_[who] = true;
            turn_ = 1 - who;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int turn_ = 0;
    bool done_[2] = {false, false};
};

// Hands the turn on after every frame of its run.
class TurnTaker : public gw::scenario::RunView {
public:
    TurnTaker(Turns& turns, int who) : turns_(turns), who_(who) { turns_.await(who_); }
    void frameDone(gw::Engine&) override {
        turns_.pass(who_);
        turns_.await(who_);
    }
    bool screenshot(gw::Engine&, const std::string&, bool, std::string& error) override {
        error = "no pictures here";
        return false;
    }

private:
    Turns& turns_;
    int who_;
};

std::vector<std::string> playOperator(const AutoRun& run, gw::scenario::RunViewFactory view) {
    gw::scenario::GameHooks hooks = gameHooks();
    std::vector<gw::scenario::ScriptError> errors;
    gw::scenario::Script script =
        gw::scenario::loadScriptText(autopilot::prelude(run), "turns.scn", hooks, errors);
    EXPECT_TRUE(errors.empty());
    autopilot::Operator op(run.level, autopilot::budgetFor(run.level));
    gw::scenario::RunOptions options;
    options.view = std::move(view);
    return gw::scenario::runScript(script, hooks, options, {}, &op).lines;
}

TEST(GamesOnThreads, FramesTakenInTurnAcrossTwoThreadsGiveEachItsTranscriptAlone) {
    const AutoRun first = kRuns[0], second = kRuns[1];
    const std::vector<std::string> firstAlone = playOperator(first, {});
    const std::vector<std::string> secondAlone = playOperator(second, {});
    ASSERT_NE(firstAlone, secondAlone);

    Turns turns;
    std::vector<std::string> a, b;
    auto player = [&](const AutoRun& run, int who, std::vector<std::string>& out) {
        out = playOperator(
            run, [&turns, who](gw::Engine&) { return std::make_unique<TurnTaker>(turns, who); });
        turns.finish(who);
    };
    std::thread ta(player, first, 0, std::ref(a));
    std::thread tb(player, second, 1, std::ref(b));
    ta.join();
    tb.join();
    EXPECT_EQ(a, firstAlone);
    EXPECT_EQ(b, secondAlone);
}

}  // namespace
