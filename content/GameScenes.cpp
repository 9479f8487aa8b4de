// The scene table. Until the scene builders arrive each scene holds one root object named after
// the scene, so the front-end order can already be walked and scripted.
#include "content/GameScenes.h"

#include "core/EventManager.h"
#include "core/LevelManager.h"
#include "platform/engine.h"
#include "vehicle/Constants.h"
#include "vehicle/SteeringWheelScript.h"

namespace {

void placeholder(gw::Engine& engine, const char* name) {
    engine.scenes().add(name, [name](gw::Engine& e) { e.createObject(name); });
}

}  // namespace

void registerGameScenes(gw::Engine& engine) {
    placeholder(engine, "Splash");
    placeholder(engine, "MainMenu");
    placeholder(engine, "ModeSelection");
    placeholder(engine, "LevelSelection");
    placeholder(engine, "Gameplay");
}

void registerGameClasses(gw::Registry& registry) {
    registry.add<EventManager>();
    registry.add<LevelManager>();
    registry.add<Constants>();
    registry.add<SteeringWheelScript>();
}
