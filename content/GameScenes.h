// The game's scene table and the classes scripts may name, in the order the game loads them.
#pragma once

namespace gw {
class Engine;
class Registry;
}  // namespace gw

// Scenes 0 to 4: "Splash", "MainMenu", "ModeSelection", "LevelSelection", "Gameplay"; 1 and 3 are
// loaded by name, the others by number.
void registerGameScenes(gw::Engine& engine);

// Describes every game component class up front, so that the scenario runner can check the
// classes, fields and operations a script names before it runs anything.
void registerGameClasses(gw::Registry& registry);
