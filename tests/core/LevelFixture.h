// A small gameplay scene built in code: a level root with its level children and routes, the
// two player vehicles under the vehicle manager, the extra vehicles, sites and markers, and the
// objects the level setup shows and hides. Every raise is recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/Game_EndStatus_Manager.h"
#include "core/LevelManager.h"
#include "core/VehicleManager.h"
#include "kit/vehicle_kit.h"
#include "platform/physics/physics.h"
#include "platform/store.h"
#include "sitework/DumperToolWorking.h"
#include "tests/support/engine_test.h"
#include "tests/support/recording.h"

namespace levelfixture {

struct SiteOptions {
    int levelChildren = 15;
    int routeLength = 3;
    // Lists shorter than the table needs, as a careless scene might give them.
    bool emptyLists = false;
    // Built before and after the level objects (listener order decides what they see).
    std::function<void(gw::Engine&)> before;
    std::function<void(gw::Engine&)> after;
};

struct Site {
    LevelManager* lm = nullptr;
    VehicleManager* vm = nullptr;
    gw::GameObject* root = nullptr;
    gw::GameObject* vehicles = nullptr;
    gw::GameObject* dumper = nullptr;
    gw::GameObject* excavator = nullptr;
    gw::GameObject* terain = nullptr;
    gw::GameObject* postion = nullptr;
    gw::GameObject* audio = nullptr;
    std::vector<gw::GameObject*> levels, routes;
    // Everything the setup may show or hide, by name.
    std::vector<gw::GameObject*> tracked;

    std::set<std::string> shown() const {
        std::set<std::string> out;
        for (auto* o : tracked)
            if (o->activeSelf()) out.insert(o->name());
        return out;
    }
    gw::GameObject* byName(const std::string& n) const {
        for (auto* o : tracked)
            if (o->name() == n) return o;
        return nullptr;
    }
};

inline gw::Vec3 levelOrigin(int level) {
    return {0, 0, 10.0f * static_cast<float>(level)};
}

inline void buildSite(gw::Engine& e, Site& s, const SiteOptions& opt) {
    if (opt.before) opt.before(e);
    auto hidden = [&](const std::string& name,
                      gw::GameObject* parent = nullptr) -> gw::GameObject& {
        auto& o = e.createObject(name, parent);
        o.setActive(false);
        s.tracked.push_back(&o);
        return o;
    };

    s.vehicles = &e.createObject("Vehicles");
    s.vehicles->transform().setPosition({100, 0, 0});
    s.vm = &s.vehicles->addComponent<VehicleManager>();
    s.dumper = &hidden("Dumper", s.vehicles);
    s.dumper->transform().setLocalPosition({1, 0, 0});
    s.dumper->addComponent<gw::Rigidbody>();
    s.dumper->addComponent<DumperToolWorking>();
    s.excavator = &hidden("Excavator", s.vehicles);
    s.excavator->transform().setLocalPosition({2, 0, 0});
    s.excavator->addComponent<gw::Rigidbody>();
    s.terain = &e.createObject("Terain");
    s.postion = &e.createObject("Postion");
    s.postion->transform().setPosition({-40, 1, 7});
    s.vm->Terain = s.terain;
    s.vm->Postion = s.postion;

    auto& cam = hidden("Follow_Cam");
    cam.addComponent<gw::FollowCamera>();
    s.audio = &e.createObject("All Audio Sources");

    s.root = &e.createObject("Levels");
    s.root->transform().setPosition({0, 0, 0});
    s.lm = &s.root->addComponent<LevelManager>();
    LevelManager& lm = *s.lm;
    for (int i = 1; i <= opt.levelChildren; ++i) {
        auto& level = hidden("Level" + std::to_string(i), s.root);
        level.transform().setLocalPosition(levelOrigin(i));
        level.transform().setLocalEulerAngles({0, 90, 0});
        auto& vp = e.createObject("vehiclepos", &level);
        vp.transform().setLocalPosition({1, 0.5f, 2});
        vp.transform().setLocalEulerAngles({0, 15.0f * static_cast<float>(i), 0});
        if (i == 3 || i == 7) {
            auto& dp = e.createObject("dumperpos", &level);
            dp.transform().setLocalPosition({3, 0, 4});
            dp.transform().setLocalEulerAngles({0, 45, 0});
        }
        s.levels.push_back(&level);
    }
    auto& routes = e.createObject("Routes");
    for (int i = 1; i <= 15; ++i) {
        auto& r = e.createObject("Route" + std::to_string(i), &routes);
        for (int k = 0; k < opt.routeLength; ++k) {
            auto& cp = e.createObject("CP" + std::to_string(k), &r);
            cp.setTag("CheckPoint");
            // The first starts hidden, the others shown: a reset has to do both.
            cp.setActive(k != 0);
        }
        s.routes.push_back(&r);
        lm.checkPointParents.push_back({&r});
    }

    lm.Player = {s.dumper, s.excavator};
    lm.Follow_Cam = &cam;
    if (!opt.emptyLists) {
        for (int i = 0; i < 3; ++i)
            lm.NewDumper.push_back(&hidden("NewDumper" + std::to_string(i)));
        for (int i = 0; i < 5; ++i)
            lm.NewLevels.push_back(&hidden("NewLevels" + std::to_string(i)));
        for (int i = 0; i < 5; ++i) {
            auto& m = hidden("NewLevelsPos" + std::to_string(i));
            m.transform().setPosition({50.0f + static_cast<float>(i), 0, -5});
            m.transform().setEulerAngles({0, 30.0f * static_cast<float>(i + 1), 0});
            lm.NewLevelsPos.push_back(&m);
        }
        // The marker of level 11 starts shown so that hiding it shows.
        lm.NewLevelsPos[0]->setActive(true);
    }
    lm.Stones = &hidden("Stones");
    lm.Dumpar_Control = &hidden("Dumpar_Control");
    lm.Dummy_Dumper = &hidden("Dummy_Dumper");
    lm.arrowEnd12 = &hidden("arrowEnd12");
    lm.Steering = &hidden("Steering");
    lm.Steering->setActive(true);
    lm.N_V_control = &hidden("N_V_control");
    lm.Rain = &hidden("Rain");
    lm.DimLight = &hidden("DimLight");
    lm.HightLight = &hidden("HightLight");
    lm.rainEnv = &hidden("rainEnv");
    lm.CarrierEnv = &hidden("CarrierEnv");
    auto& particle = e.createObject("chkPointParticle");
    lm.chkPointParticle = &particle.addComponent<gw::ParticleEffect>();
    if (opt.after) opt.after(e);
}

// Starts from the class-wide values of a fresh run (the task counters left over from "an earlier
// level", which the setup must zero) and records the raises as "Name payload".
struct LevelFlowTest : gwtest::EngineTest {
    Site site;
    gwtest::Recording bus;

    void SetUp() override {
        EngineTest::SetUp();
        LevelManager::dumperTasks = 7;
        LevelManager::excavatorTasks = 7;
        LevelManager::dumperTotalTasks = 7;
        LevelManager::excavatorTotalTasks = 7;
        LevelManager::totalTasks = 7;
        bus.attach(engine, gwtest::Recording::Sources::busOnly(""));
    }

    gw::Store& store() { return engine.store(); }

    int addScene(const SiteOptions& opt = {}) {
        return engine.scenes().add("Level" + std::to_string(engine.scenes().count()),
                                   [this, opt](gw::Engine& e) {
                                       site = Site{};
                                       buildSite(e, site, opt);
                                   });
    }
    // Loads a level scene and lets its setup run.
    void startLevel(int levelno, const SiteOptions& opt = {}) {
        store().setInt("levelno", levelno);
        int index = addScene(opt);
        engine.loadSceneNow(index);
        engine.runFrames(1);
    }
};

inline ::testing::AssertionResult samePose(const gw::GameObject& a, const gw::GameObject& b) {
    float d = gw::distance(a.transform().position(), b.transform().position());
    float angle = gw::angleBetween(a.transform().rotation(), b.transform().rotation());
    if (d < 1e-3f && angle < 0.05f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << a.name() << " is " << d << " m and " << angle << " degrees away from " << b.name();
}

}  // namespace levelfixture
