// A headless game as the command runs it: the real scene table and classes on an engine with the
// stand-in services and the physics world, the log kept quiet.
#pragma once

#include <string>
#include <string_view>

#include "content/GameScenes.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/objects.h"
#include "platform/physics/physics.h"
#include "services/game_services.h"
#include "services/settings.h"

struct GameWorld {
    gw::Engine engine;
    gw::GameServices services{engine, gw::Settings::defaults()};
    gw::PhysicsWorld physics{engine};

    GameWorld() {
        engine.log().setSink([](std::string_view) {});
        engine.device().setHeadless(true);
        registerGameScenes(engine);
        registerGameClasses(engine.registry());
    }

    // Loads a scene and runs its first frames, so every component has started.
    void load(int scene, int frames = 2) {
        engine.loadSceneNow(scene);
        engine.runFrames(frames);
    }

    // A top-level object by name, hidden ones included.
    gw::GameObject* root(const std::string& name) const {
        for (gw::GameObject* o : engine.roots())
            if (o->name() == name) return o;
        return nullptr;
    }
};
