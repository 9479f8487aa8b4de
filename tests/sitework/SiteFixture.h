// Shared pieces of the site-work tests: a recorder of the site events with their times, a route
// site, and the base fixture (the support kit's engine test with the log kept).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/objects.h"
#include "platform/visuals.h"
#include "tests/support/engine_test.h"
#include "tests/support/recording.h"

// Writes each raise it hears as "Event payload@seconds" (seconds of game time, 2 decimals).
class BusRecorder : public gw::Component {
    GW_COMPONENT(BusRecorder)
public:
    std::vector<std::string> heard;

    void OnEnable() override;
    void OnDisable() override;

    bool has(const std::string& prefix) const;
    int count(const std::string& prefix) const;
    // Game time of the first entry starting with prefix, or -1.
    double timeOf(const std::string& prefix) const;

private:
    void note(const std::string& what);
    void Complete() { note("GameCompleteEvent"); }
    void Fail() { note("GameFailEvent"); }
    void Fill() { note("fillUpDumperSandEvent"); }
    void Slider(bool v) { note(std::string("ShowSliderBar ") + (v ? "true" : "false")); }
    void SliderValue(int max, int value) {
        note("SliderFill " + std::to_string(max) + " " + std::to_string(value));
    }
    void CheckPointSound() { note("CheckPointSoundEvent"); }
    void AutoPark(gw::GameObject* v, gw::GameObject* z) {
        note("AutoParkEvent " + (v ? v->name() : std::string("null")) + " " +
             (z ? z->name() : std::string("null")));
    }
    void ToolControls(bool v) {
        note(std::string("SwitchToolControlsEvent ") + (v ? "true" : "false"));
    }
    void ToolSelect(int i) { note("ToolSelectEvent " + std::to_string(i)); }
    void Objective(bool v, std::string text) {
        note(std::string("ObjectiveDialogeEvent ") + (v ? "true " : "false ") + text);
    }
};

// A level manager for level 1 with one route of `checkpoints` checkpoints (tagged
// "CheckPoint", each with a trigger box) and its checkpoint effect. Built inside a scene.
struct RouteSite {
    LevelManager* level = nullptr;
    gw::ParticleEffect* effect = nullptr;
    std::vector<gw::GameObject*> checkPoints;
};
RouteSite buildRoute(gw::Engine& e, int checkpoints);

struct SiteTest : gwtest::EngineTest {
    gwtest::LogLines logLines{engine};
    bool logged(const std::string& line) const { return logLines.has(line); }
};
