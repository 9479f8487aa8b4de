/*
 * Turns site events into timed text lines that tests can search, and builds a small checkpoint
 * route for level tests. While a BusRecorder is enabled, each event it hears passes through its
 * handler to note(), which adds the game time and appends the line. The queries then match those
 * lines by prefix, in order of arrival. buildRoute() stands apart from the recorder and returns
 * pointers to the objects it has just created.
 */
#include "SiteFixture.h"

#include <algorithm>
#include <cstdio>

#include "platform/physics/physics.h"
#include "platform/store.h"
#include "sitework/DumperToolWorking.h"

void BusRecorder::OnEnable() {
    EventManager::GameCompleteEvent.Subscribe(this, &BusRecorder::Complete);
    EventManager::GameFailEvent.Subscribe(this, &BusRecorder::Fail);
    EventManager::fillUpDumperSandEvent.Subscribe(this, &BusRecorder::Fill);
    EventManager::ShowSliderBar.Subscribe(this, &BusRecorder::Slider);
    EventManager::SliderFill.Subscribe(this, &BusRecorder::SliderValue);
    EventManager::CheckPointSoundEvent.Subscribe(this, &BusRecorder::CheckPointSound);
    EventManager::AutoParkEvent.Subscribe(this, &BusRecorder::AutoPark);
    EventManager::SwitchToolControlsEvent.Subscribe(this, &BusRecorder::ToolControls);
    EventManager::ToolSelectEvent.Subscribe(this, &BusRecorder::ToolSelect);
    EventManager::ObjectiveDialogeEvent.Subscribe(this, &BusRecorder::Objective);
}

// Mirrors OnEnable pair by pair. An event subscribed there but missing here would keep calling a
// recorder that is disabled or gone.
void BusRecorder::OnDisable() {
    EventManager::GameCompleteEvent.Unsubscribe(this, &BusRecorder::Complete);
    EventManager::GameFailEvent.Unsubscribe(this, &BusRecorder::Fail);
    EventManager::fillUpDumperSandEvent.Unsubscribe(this, &BusRecorder::Fill);
    EventManager::ShowSliderBar.Unsubscribe(this, &BusRecorder::Slider);
    EventManager::SliderFill.Unsubscribe(this, &BusRecorder::SliderValue);
    EventManager::CheckPointSoundEvent.Unsubscribe(this, &BusRecorder::CheckPointSound);
    EventManager::AutoParkEvent.Unsubscribe(this, &BusRecorder::AutoPark);
    EventManager::SwitchToolControlsEvent.Unsubscribe(this, &BusRecorder::ToolControls);
    EventManager::ToolSelectEvent.Unsubscribe(this, &BusRecorder::ToolSelect);
    EventManager::ObjectiveDialogeEvent.Unsubscribe(this, &BusRecorder::Objective);
}

void BusRecorder::note(const std::string& what) {
    char when[32];
    std::snprintf(when, sizeof when, "@%.2f", engine().time().time);
    heard.push_back(what + when);
}

bool BusRecorder::has(const std::string& prefix) const {
    return count(prefix) > 0;
}

// rfind with position 0 tests only the start of the string. A prefix may match more than meant:
// "ToolSelectEvent 1" also counts "ToolSelectEvent 12", unless the '@' is added to end the
// payload.
int BusRecorder::count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        heard.begin(), heard.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// Searches for the last '@' because a payload, such as an objective's text, may contain one
// itself. The result has the two decimals of the entry, not the full clock value.
double BusRecorder::timeOf(const std::string& prefix) const {
    for (auto& s : heard)
        if (s.rfind(prefix, 0) == 0) return std::stod(s.substr(s.rfind('@') + 1));
    return -1;
}

RouteSite buildRoute(gw::Engine& e, int checkpoints) {
    RouteSite site;
    // Stored before the LevelManager is added, so the manager cannot meet another level number
    // when it reads this key.
    e.store().setInt("levelno", 1);
    auto& root = e.createObject("Levels");
    site.level = &root.addComponent<LevelManager>();
    auto& fx = e.createObject("chkPointParticle");
    site.effect = &fx.addComponent<gw::ParticleEffect>();
    site.level->chkPointParticle = site.effect;
    auto& route = e.createObject("Route1");
    for (int k = 0; k < checkpoints; ++k) {
        auto& cp = e.createObject("CP" + std::to_string(k), &route);
        cp.setTag("CheckPoint");
        // Checkpoints lie 10 units apart along x, at -50, -60, -70 and so on. Their 1-unit boxes
        // therefore never overlap, and an object can be in one at a time.
        cp.transform().setPosition({-50.0f - 10.0f * static_cast<float>(k), 0, -50});
        cp.addComponent<gw::BoxCollider>(gw::BoxColliderDef{.size = {1, 1, 1}, .trigger = true});
        site.checkPoints.push_back(&cp);
    }
    // The route is registered even with no checkpoints, as a parent without children.
    site.level->checkPointParents.push_back({&route});
    return site;
}
